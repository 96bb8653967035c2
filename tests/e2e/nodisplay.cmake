# The desktop tool started with no display to reach: a clear message on
# stderr and exit status 1. Usage: cmake -DAPP=path/to/ringblocker -P nodisplay.cmake
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
            ${APP}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status '${status}', expected 1\n${out}${err}")
endif()
if(NOT err MATCHES "ringblocker: cannot open the main window")
    message(FATAL_ERROR "no clear message on stderr:\n${err}")
endif()
