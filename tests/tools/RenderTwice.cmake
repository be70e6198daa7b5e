# Renders the same command twice, each in its own process, and requires identical files.
foreach(take a b)
    execute_process(COMMAND ${RENDER} --note 36 --seconds 0.5 --tail 0.25 --seed 1 --out ${OUT}/seed-one-${take}.wav
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "brevina-render failed: ${rc}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/seed-one-a.wav ${OUT}/seed-one-b.wav RESULT_VARIABLE same)
file(REMOVE ${OUT}/seed-one-a.wav ${OUT}/seed-one-b.wav)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "two renders with --seed 1 differ")
endif()
