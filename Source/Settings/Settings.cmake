# The settings overlay and its pages are part of the editor library: they and the editor call
# each other.
target_sources(brevina_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelAdvanced.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelMIDI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelMIDIControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelShare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelManual.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelAbout.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SettingsPanelAbout.cpp PROPERTIES
    COMPILE_DEFINITIONS "BREVINA_VERSION_TEXT=\"${PROJECT_VERSION}\"")
