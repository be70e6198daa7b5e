# JUCE 7.0.5 as Debian installs it. The config only accepts its exact version.
find_package(JUCE 7.0.5 EXACT CONFIG REQUIRED)

# Settings every target that compiles JUCE modules shares.
add_library(brevina_juce_settings INTERFACE)
target_compile_definitions(brevina_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# The JUCE modules that tools and tests use, compiled once into one static library.
# Consumers get the modules' include paths and definitions, never their sources again.
add_library(brevina_juce STATIC ${CMAKE_CURRENT_LIST_DIR}/juce/BrevinaJuce.cpp)
target_link_libraries(brevina_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_graphics
        juce::juce_gui_basics
        brevina_juce_settings
        juce::juce_recommended_warning_flags
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(brevina_juce PUBLIC JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
target_include_directories(brevina_juce INTERFACE $<TARGET_PROPERTY:brevina_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(brevina_juce INTERFACE $<TARGET_PROPERTY:brevina_juce,COMPILE_DEFINITIONS>)
target_compile_options(brevina_juce PUBLIC -Wno-dangling-pointer)
