target_sources(liblom PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/serverblock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serverdb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servermail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serverscript.cpp)

if(LOM_BUILD_TESTS)
  lom_add_test(server_tests
    ${CMAKE_CURRENT_LIST_DIR}/serverdb_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/servermail_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/serverscript_test.cpp)
  # The statements are run on a real SQL engine; only the test links it. Debian has no
  # SQLite built for Windows, and the statements' text is the same there.
  if(NOT CMAKE_CROSSCOMPILING)
    target_sources(server_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/serversql_test.cpp)
    find_package(SQLite3 REQUIRED)
    target_link_libraries(server_tests PRIVATE SQLite::SQLite3)
  endif()
endif()
