# Warnings for our own targets only; JUCE and third-party code keep their own settings.
function(brevina_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-dangling-pointer)
    if(BREVINA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

option(BREVINA_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)

# Flags of the sanitized engine build (address and undefined behaviour).
set(BREVINA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
