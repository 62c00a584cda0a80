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

# orven_precompile(<target> [headers...]): the shared headers (and the given ones) as the
# target's precompiled header, where the target has enough sources to pay for it.
function(orven_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(ORVEN_PRECOMPILED_HEADERS AND count GREATER 2)
    target_precompile_headers(${target} PRIVATE ${ORVEN_PRECOMPILED} ${ARGN})
  endif()
endfunction()

# The tests' own sources are mostly assertion macros, whose optimisation is most of their
# compile time and little of their run time; the code under test keeps the build's level.
set(ORVEN_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation flag for the tests' own sources (such as -O0); empty keeps the build's")

# A test executable's sources compile in batches: each test file instantiates the same
# GoogleTest and standard templates again, which is most of what it costs.
option(ORVEN_UNITY_TESTS "Compile the sources of each test executable in batches" ON)
set(ORVEN_UNITY_BATCH 8 CACHE STRING "Test sources per batch")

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
  orven_precompile(${target} <gtest/gtest.h>)
  if(ORVEN_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${ORVEN_TEST_OPTIMIZATION})
  endif()
  if(ORVEN_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${ORVEN_UNITY_BATCH})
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
