# The network input stage: ns per model sample of processSample.
bh_add_benchmark(bench_input_stage SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_input_stage.cpp LIBS circuit)
