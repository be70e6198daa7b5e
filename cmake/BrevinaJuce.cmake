# JUCE 7.0.5 as Debian installs it. The config only accepts its exact version.
find_package(JUCE 7.0.5 EXACT CONFIG REQUIRED)

# Settings every target that compiles JUCE modules shares.
add_library(brevina_juce_settings INTERFACE)
target_compile_definitions(brevina_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# The one JUCE library of the build is the plug-in's shared code (Source/Processor/Plugin): tools and
# tests link brevina_juce, which resolves to it, so JUCE is compiled once. Consumers get the
# modules' include paths and definitions, never their sources again. (CMake allows the cycle
# of static libraries this makes with our libraries that use JUCE.)
add_library(brevina_juce INTERFACE)
target_link_libraries(brevina_juce INTERFACE Brevina brevina_juce_settings juce::juce_recommended_config_flags)
target_compile_definitions(brevina_juce INTERFACE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
target_include_directories(brevina_juce INTERFACE $<TARGET_PROPERTY:Brevina,INCLUDE_DIRECTORIES>)
target_compile_options(brevina_juce INTERFACE -Wno-dangling-pointer)
