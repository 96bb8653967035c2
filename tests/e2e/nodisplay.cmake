# The desktop tool started with no display to reach: one line of its own on
# stderr (naming DISPLAY and WAYLAND_DISPLAY, none of Qt's advice) and exit
# status 1, whether no display is set or the one set cannot be reached.
# Usage: cmake -DAPP=path/to/ringblocker -P nodisplay.cmake
function(expect_no_display line_pattern)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${ARGN}
                ${APP}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 60)
    if(NOT status STREQUAL "1")
        message(FATAL_ERROR "${ARGN}: exit status '${status}', expected 1\n${out}${err}")
    endif()
    if(NOT err MATCHES "^ringblocker: ${line_pattern}[^\n]*\n$")
        message(FATAL_ERROR "${ARGN}: not the one line 'ringblocker: ${line_pattern}...' "
                            "on stderr:\n${err}")
    endif()
endfunction()

expect_no_display("no display \\(neither DISPLAY nor WAYLAND_DISPLAY is set\\)"
                  --unset=DISPLAY)
expect_no_display("no display \\(neither DISPLAY nor WAYLAND_DISPLAY is set\\)" DISPLAY=)
# A display number no X server of this machine has.
expect_no_display("cannot open the main window: no display could be reached \\(DISPLAY ':64999'"
                  DISPLAY=:64999)
