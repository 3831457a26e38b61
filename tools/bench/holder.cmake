# The model holder's process on host blocks, and its parts.
bh_add_benchmark(bench_holder SOURCES ${CMAKE_CURRENT_LIST_DIR}/HolderBenchmark.cpp LIBS circuit circuit_audio_buffer)
target_compile_definitions(bench_holder PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0)
