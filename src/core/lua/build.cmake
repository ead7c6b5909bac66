# Lua 5.2 with lua-cjson and LuaBitOp, as Debian ships them (shared objects).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEK2_CORE_LUA REQUIRED GLOBAL IMPORTED_TARGET lua5.2 lua5.2-cjson lua5.2-bitop)
target_link_libraries(vek2_core PUBLIC PkgConfig::VEK2_CORE_LUA)
