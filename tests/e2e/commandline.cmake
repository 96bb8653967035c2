# The desktop tool's command line without a window: --help and --version
# print and exit 0; a window system's own options, an unknown option and a
# second track are refused with a short message and exit status 2, before
# any window opens (no display is given, so a window would fail with 1).
# Usage: cmake -DAPP=path/to/ringblocker -DVERSION=x.y.z -P commandline.cmake
function(expect_run expected_status out_pattern err_pattern)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                QT_QPA_PLATFORM=xcb ${APP} ${ARGN}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 60)
    if(NOT status STREQUAL "${expected_status}")
        message(FATAL_ERROR "ringblocker ${ARGN}: exit status '${status}', expected "
                            "${expected_status}\nstdout: ${out}\nstderr: ${err}")
    endif()
    if(NOT out MATCHES "${out_pattern}")
        message(FATAL_ERROR "ringblocker ${ARGN}: stdout does not match '${out_pattern}':\n${out}")
    endif()
    if(NOT err MATCHES "${err_pattern}")
        message(FATAL_ERROR "ringblocker ${ARGN}: stderr does not match '${err_pattern}':\n${err}")
    endif()
endfunction()

expect_run(0 "^usage: ringblocker \\[TRACK.trk\\]" "^$" --help)
expect_run(0 "^usage: ringblocker" "^$" -h)
expect_run(0 "^ringblocker ${VERSION}\nCopyright \\(C\\) [-0-9]+ The Kestrova Ringblocker developers\nMIT licence[^\n]*\n$" "^$" --version)
expect_run(2 "^$" "^ringblocker: unknown option '-qwindowtitle'\nTry 'ringblocker --help'"
           -qwindowtitle Foo)
expect_run(2 "^$" "^ringblocker: unknown option '-stylesheet'" -stylesheet style.qss)
expect_run(2 "^$" "^ringblocker: unknown option '-x'" a.trk -x)
expect_run(2 "^$" "^ringblocker: one track at most, not 2" a.trk b.trk)
# A path alone reaches the window system, which has no display here.
expect_run(1 "^$" "^ringblocker: no display \\(neither DISPLAY nor WAYLAND_DISPLAY" a.trk)
