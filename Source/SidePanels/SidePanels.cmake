# The side panels are part of the editor library: they and the editor call each other.
target_sources(brevina_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Section.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModRoutes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionDetailsMod.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionModSelect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionModSummary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionPanelNotifications.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectionPanelQuickHelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPanelCV.cpp)
target_link_libraries(brevina_editor PUBLIC brevina_cv brevina_quickhelp_topics)

# The quick-help texts on their own: the picture generator prints their captions on the pages.
add_library(brevina_quickhelp_topics STATIC ${CMAKE_CURRENT_LIST_DIR}/QuickHelpTopics.cpp)
target_include_directories(brevina_quickhelp_topics PUBLIC ${CMAKE_CURRENT_LIST_DIR})
brevina_set_warnings(brevina_quickhelp_topics)
