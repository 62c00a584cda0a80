# Shared build helpers for every folder of the tree.

function(orven_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ORVEN_WERROR}>:-Werror>)
endfunction()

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
endfunction()

# orven_program(<name> SOURCES ... DEPS ...): an installed executable.
function(orven_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  orven_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
