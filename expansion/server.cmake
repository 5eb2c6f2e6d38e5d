target_sources(liblom PRIVATE ${CMAKE_CURRENT_LIST_DIR}/serverscript.cpp)
