# Runs the layer check on the small tree in layers/, which plants one breach of each kind
# among includes that the rule allows: the check must fail and name exactly those breaches.
#   cmake -DCHECK=<LayerCheck.cmake> -P LayerCheckFixture.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${here}/layers
          "-DFOLDERS=platform/window,core/base,core/engine,ui,dialogs,dialogs/properties,tools/editor,tools/export,online,shell"
          -DPEERS=dialogs,tools,online -DPEER_EDGES=tools:dialogs -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with breaches:\n${output}")
endif()
string(REGEX MATCHALL "[^\n]+\\.(h|cpp): [^\n]+" found "${output}")
list(JOIN found "\n" found)
file(READ ${here}/LayerCheckFixture.expected expected)
string(STRIP "${expected}" expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "The check named\n${found}\ninstead of\n${expected}")
endif()
