# Shared compile settings for every target of the project.
#
# The baseline is x86-64-v3 (AVX2, FMA, F16C): the oldest CPU we support. Wider kernels are
# compiled per function with target attributes and chosen at run time.
function(vendra_configure_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -march=x86-64-v3)
    if(VENDRA_SANITIZE)
        # -O1 -g1, as sanitizer builds usually are: the checks need no more, and the build
        # takes half the time of -O2 -g.
        target_compile_options(${target} PRIVATE -O1 -g1 -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(VENDRA_FUZZ)
        # clang does not know some of GCC's warning names that the sources silence.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
                                                 -Wno-unknown-warning-option)
    endif()
endfunction()

# A library made of every source below the calling folder (sub-folders included), with the
# source root as its public include folder.
function(vendra_library target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE;LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    add_library(${target} STATIC ${sources})
    vendra_configure_target(${target})
    # Parsed once per library instead of once per file.
    target_precompile_headers(${target} PRIVATE <filesystem> <functional> <map> <memory>
                              <optional> <string> <vector> <nlohmann/json.hpp>)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# One GoogleTest executable made of every source below the calling folder (sub-folders with
# test targets of their own left out by EXCLUDE), registered with CTest. Test helpers include
# each other by their path below that folder.
function(vendra_test target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE;LIBS;LABELS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    add_executable(${target} ${sources})
    vendra_configure_target(${target})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # Test code runs briefly and spends its time in the libraries, which keep the full
    # optimisation; at -O1 the tests compile in about half the time of -O3. At -O1, GCC 12 warns
    # falsely of out-of-bounds copies inside std::string's concatenation (its known false positive
    # after partial inlining), so those two warnings are off for test code only.
    target_compile_options(${target} PRIVATE
                           $<$<CONFIG:Release>:-O1 -Wno-array-bounds -Wno-stringop-overflow>)
    # GoogleTest's and GoogleMock's headers are most of what a test file parses.
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem>
                              <functional> <map> <memory> <optional> <string> <vector>
                              <nlohmann/json.hpp>)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} vendra_test_scratch GTest::gtest GTest::gmock
                          GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        VENDRA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        VENDRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VENDRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(properties TIMEOUT 900)
    if(ARG_LABELS)
        list(APPEND properties LABELS ${ARG_LABELS})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ${properties})
endfunction()
