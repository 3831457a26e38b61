# Cost of turns and transactions on a graph shaped like the model holder's.
bh_add_benchmark(bench_reactive SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReactiveBench.cpp LIBS reactive)
target_include_directories(bench_reactive PRIVATE ${PROJECT_SOURCE_DIR}/tests/reactive)
