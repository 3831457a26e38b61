# The AAX library's parameter machinery: host updates and packet posts, settings chunk write and restore.
bh_add_benchmark(bench_aax_parameters SOURCES ${CMAKE_CURRENT_LIST_DIR}/aax2/AaxParameterBench.cpp LIBS aax aax2_stubs)
