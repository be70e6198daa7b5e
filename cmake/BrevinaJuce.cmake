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
