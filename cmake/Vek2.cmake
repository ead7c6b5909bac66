# Shared build settings and helpers for every target of the project.

set(VEK2_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

add_library(vek2_options INTERFACE)
target_compile_options(vek2_options INTERFACE
    -Wall -Wextra -Wno-unused-parameter
    # Battle results must not depend on fused multiply-add.
    -ffp-contract=off)
if(VEK2_SANITIZE)
    target_compile_options(vek2_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(vek2_options INTERFACE -fsanitize=address,undefined)
    # Every executable gets the sanitizer's defaults for its runs.
    target_sources(vek2_options INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp>")
endif()

if(VEK2_BUILD_FUZZ)
    # The fuzz build instruments everything, so that the fuzz targets get
    # coverage from the code they drive and every target links.
    target_compile_options(vek2_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        "-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz-ignorelist.txt")
    target_link_options(vek2_options INTERFACE -fsanitize=address,undefined)
endif()

# vek2_library(NAME [SHARED] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(vek2_library name)
    cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC "${VEK2_ROOT}")
    target_link_libraries(${name} PUBLIC vek2_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vek2_test(NAME SOURCES ... DEPS ...): one GoogleTest executable, its cases
# registered with ctest when the tests run.
function(vek2_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vek2_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE VEK2_SOURCE_DIR="${VEK2_ROOT}")
    # Each test case runs with a temporary folder of its own.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VEK2_ROOT}/cmake/isolated-tmp.sh")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "VEK2_SOURCE_DIR=${VEK2_ROOT}")
endfunction()

# vek2_bench(NAME SOURCES ... DEPS ...): a benchmark program that `./run bench` runs.
function(vek2_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vek2_options ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY VEK2_BENCHES ${name})
endfunction()

# vek2_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target that `./run fuzz`
# runs over its seed corpus fuzz/corpus/NAME. In the test builds the same
# entry becomes the test NAME_corpus_smoke, run over the seeds and
# mutations of them.
function(vek2_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(VEK2_BUILD_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE vek2_options ${ARG_DEPS})
    elseif(VEK2_BUILD_TESTS)
        vek2_test(${name}_corpus_smoke SOURCES "${VEK2_ROOT}/tests/fuzz/FuzzCorpusSmoke.cpp" ${ARG_SOURCES}
            DEPS ${ARG_DEPS})
        target_compile_definitions(${name}_corpus_smoke PRIVATE VEK2_FUZZ_TARGET="${name}" VEK2_FUZZ_SUITE=${name})
    endif()
endfunction()
