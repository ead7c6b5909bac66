# Configuration store: rapidxml and rapidjson, both header-only. (Lua comes
# with the core's script layer.)
find_path(VEK2_RAPIDXML_DIR rapidxml/rapidxml.hpp REQUIRED)
find_path(VEK2_RAPIDJSON_DIR rapidjson/document.h REQUIRED)
target_include_directories(vek2_core SYSTEM PUBLIC "${VEK2_RAPIDXML_DIR}" "${VEK2_RAPIDJSON_DIR}")

# Fuzz builds: coverage feedback from the readers themselves, not only from
# the fuzz entry points.
if(VEK2_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    file(GLOB VEK2_CONFIG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
    set_source_files_properties(${VEK2_CONFIG_SOURCES} PROPERTIES COMPILE_OPTIONS "-fsanitize=fuzzer-no-link")
endif()

# Files are read through the engine's file utilities (which the resource
# layer replaces with its own).
if(TARGET engine_platform)
    target_link_libraries(vek2_core PUBLIC engine_platform)
endif()
