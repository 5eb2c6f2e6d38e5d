find_package(benchmark REQUIRED)
add_executable(build_bench ${CMAKE_CURRENT_LIST_DIR}/build_bench.cpp)
target_link_libraries(build_bench PRIVATE liblom benchmark::benchmark)
target_compile_options(build_bench PRIVATE ${LOM_WARNINGS})
