find_package(benchmark REQUIRED)
add_executable(build_bench ${CMAKE_CURRENT_LIST_DIR}/build_bench.cpp)
target_link_libraries(build_bench PRIVATE liblom benchmark::benchmark)
target_compile_options(build_bench PRIVATE ${LOM_WARNINGS})
# The crash-safe floor as a command, timed beside lom build and lom group by bench/writers.sh.
find_package(Threads REQUIRED)
add_executable(safe_floor ${CMAKE_CURRENT_LIST_DIR}/safe_floor.cpp)
target_compile_options(safe_floor PRIVATE ${LOM_WARNINGS})
target_link_libraries(safe_floor PRIVATE Threads::Threads)
