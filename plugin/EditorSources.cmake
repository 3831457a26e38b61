# The editor, its film-strip controls and look-and-feel classes, compiled into plugin_core.
target_sources(plugin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FilmStrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FilmStripKnob.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobLF_quality_sw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobQSOnoff.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SliderLF.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToggleLF.cpp)
