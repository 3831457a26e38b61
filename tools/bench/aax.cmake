# The AAX deliverable's process callback against the VST 2 plug-in on the same input.
bh_add_benchmark(bench_aax_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/aax/AaxPluginBench.cpp LIBS bh_aax_host vsthost_lib)
target_compile_definitions(bench_aax_plugin PRIVATE BH_AAX_DELIVERABLE="$<TARGET_FILE:BrineHammerAAX>"
                           BH_PLUGIN_PATH="$<TARGET_FILE:plugin_core_VST>")
add_dependencies(bench_aax_plugin BrineHammerAAX plugin_core_VST)
