target_sources(liblom PRIVATE ${CMAKE_CURRENT_LIST_DIR}/entities.cpp)
lom_add_test(entities_tests ${CMAKE_CURRENT_LIST_DIR}/entities_test.cpp)
