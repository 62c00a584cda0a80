# Shared build helpers for every folder of the tree.

function(orven_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ORVEN_WERROR}>:-Werror>)
endfunction()

# orven_library(<name> [USES_DISPLAY] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# One static library from the folder's *.cpp; tests/*.cpp become <name>_tests.
# USES_DISPLAY: its tests put windows on the shared X server, so they run one at a time
# with the other tests that do.
function(orven_library name)
  cmake_parse_arguments(ARG "USES_DISPLAY" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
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
  set(display_flag)
  if(ARG_USES_DISPLAY)
    set(display_flag USES_DISPLAY)
  endif()
  orven_tests(${name} ${display_flag} DEPS ${name} ${ARG_TEST_DEPS})
endfunction()

# orven_tests(<name> DEPS ...): tests/*.cpp of the current folder as <name>_tests.
function(orven_tests name)
  cmake_parse_arguments(ARG "USES_DISPLAY" "" "DEPS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE
    ORVEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVEN_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
  orven_warnings(${name}_tests)
  set(lock)
  if(ARG_USES_DISPLAY)
    set(lock RESOURCE_LOCK x-display)
  endif()
  gtest_discover_tests(${name}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ORVEN_DATA_DIR=${ORVEN_STAGE_DIR}" ${lock})
endfunction()

# orven_program(<name> SOURCES ... DEPS ...): an installed executable.
function(orven_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  orven_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
