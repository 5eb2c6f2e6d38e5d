target_sources(liblom PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/redirect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/singlepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group.cpp)
lom_add_test(lists_tests
  ${CMAKE_CURRENT_LIST_DIR}/lists_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/redirect_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/singlepage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group_test.cpp)
