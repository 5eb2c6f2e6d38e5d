# Measuring camera-sized pictures on disk against a program that reads the first 64 KB of each.
find_package(benchmark REQUIRED)
add_executable(picsize_bench ${CMAKE_CURRENT_LIST_DIR}/picsize_bench.cpp)
target_link_libraries(picsize_bench PRIVATE liblom benchmark::benchmark)
target_compile_options(picsize_bench PRIVATE ${LOM_WARNINGS})
