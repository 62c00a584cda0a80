# The layer rule of ORVEN_FOLDERS as two tests: the real tree keeps it, and the check finds
# the breaches planted in a small fixture tree.
list(JOIN ORVEN_FOLDERS "," folders)
list(JOIN ORVEN_PEERS "," peers)
list(JOIN ORVEN_PEER_EDGES "," edges)
add_test(NAME LayerOrder
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDERS=${folders}
                 -DPEERS=${peers} -DPEER_EDGES=${edges} -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake)
add_test(NAME LayerOrderFixture
         COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake
                 -P ${PROJECT_SOURCE_DIR}/cmake/tests/LayerCheckFixture.cmake)
