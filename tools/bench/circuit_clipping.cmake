# The clipping stage: one model sample, one knob change, one rate change (the whole curve bank).
bh_add_benchmark(bench_clipping_stage SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_clipping_stage.cpp LIBS circuit)
