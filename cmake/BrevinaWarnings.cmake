# Warnings for our own targets only; JUCE and third-party code keep their own settings.
function(brevina_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-dangling-pointer)
    if(BREVINA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

option(BREVINA_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)

# A sanitizer for every target of the build folder: "address" (with undefined behaviour) or
# "thread"; empty for none.
function(brevina_apply_sanitizer sanitizer)
    if(sanitizer STREQUAL "address")
        set(flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    elseif(sanitizer STREQUAL "thread")
        set(flags -fsanitize=thread -fno-omit-frame-pointer)
    elseif(NOT sanitizer STREQUAL "")
        message(FATAL_ERROR "BREVINA_SANITIZER must be empty, address or thread, not ${sanitizer}")
    endif()
    if(flags)
        add_compile_options(${flags})
        add_link_options(${flags})
    endif()
endfunction()

# Flags of the few JUCE-based suites that a release folder also builds sanitized on a
# sanitized JUCE core of their own (the pack reader's hostile cases).
set(BREVINA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
