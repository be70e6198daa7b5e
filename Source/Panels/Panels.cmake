# The pages are part of the editor library: they and the editor call each other.
target_sources(brevina_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LayerPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControllersPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SynthPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutputPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScalePanel.cpp)
