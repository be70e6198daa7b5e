# The side panels are part of the editor library: they and the editor call each other.
target_sources(brevina_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Section.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModRoutes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionDetailsMod.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionModSelect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionModSummary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionPanelNotifications.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionPanelQuickHelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuickHelpTopics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelCV.cpp)
target_link_libraries(brevina_editor PUBLIC brevina_cv)
