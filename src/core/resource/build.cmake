# Resource files: streams, the LZMA container, the pack, the script XML
# module. The LZMA SDK comes as C sources with Debian's lzma-dev.
find_path(VEK2_LZMA_SDK_DIR LzmaDec.c PATHS /usr/include/lzma NO_DEFAULT_PATH REQUIRED)
add_library(vek2_lzma_sdk STATIC
    "${VEK2_LZMA_SDK_DIR}/LzmaDec.c"
    "${VEK2_LZMA_SDK_DIR}/LzmaEnc.c"
    "${VEK2_LZMA_SDK_DIR}/LzFind.c")
target_compile_definitions(vek2_lzma_sdk PUBLIC _7ZIP_ST)
target_include_directories(vek2_lzma_sdk SYSTEM PUBLIC "${VEK2_LZMA_SDK_DIR}")
# Third-party sources: build them quietly, with the project's sanitizers.
target_compile_options(vek2_lzma_sdk PRIVATE -w)
if(VEK2_SANITIZE)
    target_compile_options(vek2_lzma_sdk PRIVATE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()

find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEK2_RESOURCE_LIBS REQUIRED GLOBAL IMPORTED_TARGET tinyxml2 minizip lua5.2)

target_link_libraries(vek2_core PUBLIC
    vek2_lzma_sdk OpenSSL::Crypto ZLIB::ZLIB PkgConfig::VEK2_RESOURCE_LIBS)
if(TARGET engine_platform)
    target_link_libraries(vek2_core PUBLIC engine_platform)
endif()

# Fuzz builds: instrument these sources (and the SDK) for coverage and
# check them with the sanitizers, so the fuzz targets see inside them.
if(VEK2_BUILD_FUZZ)
    file(GLOB VEK2_RESOURCE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
    set_source_files_properties(${VEK2_RESOURCE_SOURCES} PROPERTIES
        COMPILE_OPTIONS "-fsanitize=fuzzer-no-link,address,undefined")
    target_compile_options(vek2_lzma_sdk PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()

# The engine's file utilities read zip packages with minizip.
if(TARGET engine_platform)
    target_link_libraries(engine_platform PUBLIC PkgConfig::VEK2_RESOURCE_LIBS)
endif()
