# The library and store views are part of the editor library: the editor builds the panel.
target_sources(brevina_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LibrarianComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorLibraryContext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorePackDetail.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreCreatePackComponent.cpp)
