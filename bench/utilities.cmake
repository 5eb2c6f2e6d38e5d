# The title grabber and the picture sizer over directories of the sizes their limits allow.
find_package(benchmark REQUIRED)
add_executable(utilities_bench ${CMAKE_CURRENT_LIST_DIR}/utilities_bench.cpp)
target_link_libraries(utilities_bench PRIVATE liblom benchmark::benchmark)
target_compile_options(utilities_bench PRIVATE ${LOM_WARNINGS})
