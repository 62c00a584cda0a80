# Shared build helpers for every folder of the tree.

function(orven_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ORVEN_WERROR}>:-Werror>)
endfunction()

# Most of a compile is parsing the standard library (four fifths of the lines of a typical
# source) and, in tests, GoogleTest: each target parses them once into a precompiled header.
option(ORVEN_PRECOMPILED_HEADERS "Precompile the standard library and test headers" ON)
set(ORVEN_PRECOMPILED
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
    <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <iterator>
    <limits> <map> <memory> <mutex> <numbers> <optional> <set> <sstream> <string>
    <system_error> <thread> <utility> <vector>)

# orven_precompile(<target>): the shared headers as the target's precompiled header, where
# the target has enough sources to pay for it. Every library takes the one header built for
# orven_pch_library, and every test executable (orven_precompile_tests) the one of
# orven_pch_tests: each is about 100 MB, and a copy per target filled the disk of a small
# machine. Their flags are those of the targets that reuse them; with -Winvalid-pch and
# -Werror a header that does not fit fails the build instead of being skipped.
function(orven_precompile target)
  orven_reuse_precompiled(${target} orven_pch_library)
endfunction()

function(orven_precompile_tests target)
  orven_reuse_precompiled(${target} orven_pch_tests)
endfunction()

function(orven_reuse_precompiled target donor)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(ORVEN_PRECOMPILED_HEADERS AND count GREATER 2)
    orven_precompiled_donor(${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

function(orven_precompiled_donor donor)
  if(TARGET ${donor})
    return()
  endif()
  # Of the kind of its users, so that it is compiled as position-independent as theirs.
  set(source ${PROJECT_BINARY_DIR}/${donor}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only the precompiled header of this target is used.\nint main() {}\n")
  endif()
  if(donor STREQUAL "orven_pch_tests")
    add_executable(${donor} ${source})
  else()
    add_library(${donor} STATIC ${source})
  endif()
  orven_warnings(${donor})
  if(donor STREQUAL "orven_pch_tests")
    target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
    orven_test_flags(${donor})
    target_precompile_headers(${donor} PRIVATE ${ORVEN_PRECOMPILED} <gtest/gtest.h>)
  else()
    target_precompile_headers(${donor} PRIVATE ${ORVEN_PRECOMPILED})
  endif()
endfunction()

# The tests' own sources are mostly assertion macros, whose optimisation is most of their
# compile time and little of their run time; the code under test keeps the build's level.
set(ORVEN_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation flag for the tests' own sources (such as -O0); empty keeps the build's")

# A test executable's sources compile in batches: each test file instantiates the same
# GoogleTest and standard templates again, which is most of what it costs.
option(ORVEN_UNITY_TESTS "Compile the sources of each test executable in batches" ON)
set(ORVEN_UNITY_BATCH 8 CACHE STRING "Sources per batch")
# The same for the libraries: with the shared precompiled header, a source still spends most
# of its compile on the inline and template code it instantiates again, once per batch now.
option(ORVEN_UNITY_LIBRARIES "Compile the sources of each library in batches" ON)

# orven_library(<name> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# One static library from the folder's *.cpp, with its tests (orven_tests).
function(orven_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    orven_warnings(${name})
    orven_precompile(${name})
    if(ORVEN_UNITY_LIBRARIES)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${ORVEN_UNITY_BATCH})
      target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  else()
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
  orven_tests(${name} DEPS ${name} ${ARG_TEST_DEPS})
endfunction()

# orven_tests(<name> DEPS ...): tests/*.cpp of the current folder as <name>_tests, run in
# parallel; tests/display/*.cpp, which put windows on the shared X server, as
# <name>_display_tests, run one at a time with the other tests that do.
function(orven_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  orven_test_executable(${name}_tests tests DEPS ${ARG_DEPS})
  orven_test_executable(${name}_display_tests tests/display DEPS ${ARG_DEPS}
                        PROPERTIES RESOURCE_LOCK x-display)
endfunction()

function(orven_test_executable target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT tests)
    return()
  endif()
  orven_test_binary(${target} SOURCES ${tests} DEPS ${ARG_DEPS})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ORVEN_DATA_DIR=${ORVEN_STAGE_DIR}" ${ARG_PROPERTIES})
endfunction()

# orven_test_binary(<target> SOURCES ... DEPS ... [EXCLUDE_FROM_ALL]): a GoogleTest
# executable, not yet registered with ctest.
function(orven_test_binary target)
  cmake_parse_arguments(ARG "EXCLUDE_FROM_ALL" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_EXCLUDE_FROM_ALL)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  else()
    add_executable(${target} ${ARG_SOURCES})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} orven_testsupport GTest::gtest_main
                                          GTest::gmock)
  target_compile_definitions(${target} PRIVATE ORVEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  orven_warnings(${target})
  orven_test_flags(${target})
  orven_precompile_tests(${target})
  # Every test runs in a process of its own, and a position-independent test executable
  # spends a third of its start relocating itself (over a million relocations under the
  # sanitizers). Its objects stay position-independent, as those of the libraries.
  target_link_options(${target} PRIVATE -no-pie)
  if(ORVEN_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${ORVEN_UNITY_BATCH})
  endif()
endfunction()

# What every test source is compiled with, the shared precompiled header included.
function(orven_test_flags target)
  if(ORVEN_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${ORVEN_TEST_OPTIMIZATION})
  endif()
  if(ORVEN_UNITY_TESTS)
    # A batch includes its files, so GCC takes their fixtures in anonymous namespaces, the
    # bases of their tests, for types of another file.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# orven_program(<name> SOURCES ... DEPS ...): an installed executable.
function(orven_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  orven_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
