# The whole VST 2 plug-in driven through the command-line host's library: cost per 512-frame block and
# the ratio to real time, stereo at 44.1 kHz, quality off and on.
bh_add_benchmark(bench_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginBench.cpp LIBS vsthost_lib)
target_compile_definitions(bench_plugin PRIVATE BH_PLUGIN_PATH="$<TARGET_FILE:plugin_core_VST>")
add_dependencies(bench_plugin plugin_core_VST)
