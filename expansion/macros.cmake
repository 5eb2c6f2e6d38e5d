target_sources(liblom PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/macros.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userstrings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/showhide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splitline.cpp)
lom_add_test(macros_tests
  ${CMAKE_CURRENT_LIST_DIR}/macros_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userstrings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/links_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/showhide_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splitline_test.cpp)
