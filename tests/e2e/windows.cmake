# The Windows build's end-to-end test: the real ringblocker.exe under Wine
# in the test prefix's Xvfb, driven by xdotool and read back with xwd,
# against ringblocker-cli.exe render and place of the same track. The
# prefix and the display come from tools/test-windows.sh (WINEPREFIX and
# DISPLAY); the script refuses to run without them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Reports a window's geometry, focus and a file dialog's name box, as the
# system sees them, for the script.
add_executable(win32probe win32probe.cpp)
target_compile_options(win32probe PRIVATE -municode)
target_link_options(win32probe PRIVATE -municode)
rb_target_defaults(win32probe)

# A script of the Windows build's end to end: the interpreter by its path
# (as a target, ctest would start it through the emulator as if it were a
# Windows program), the programs it drives, and its own arguments. The
# pointer, the keyboard focus and the screen belong to the whole display: no
# other test with a window may run meanwhile (the window tests take the same
# lock). Each script gives up by itself before the timeout and ends the tool
# on every way out.
function(rb_windows_script name script timeout)
    add_test(NAME ${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/${script}
            --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
            --app $<TARGET_FILE:ringblocker>
            --cli $<TARGET_FILE:ringblocker-cli>
            --probe $<TARGET_FILE:win32probe>
            --samples ${PROJECT_SOURCE_DIR}/samples
            --keep ${CMAKE_CURRENT_BINARY_DIR}
            ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} RESOURCE_LOCK wine_display)
endfunction()

rb_windows_script(WindowsDesktopEndToEnd windows_e2e.py 300
    --manual-shots ${CMAKE_CURRENT_BINARY_DIR}/manual-shots)

# Input that piles up while ringblocker.exe is stopped (SIGSTOP) comes out
# in the order it arrived, as on Linux (stalled_e2e.py).
rb_windows_script(WindowsDesktopStalledInput stalled_e2e.py 300)

# The window on laptop screens: Wine virtual desktops of 1366 x 768,
# 1920 x 1080 and 2560 x 1440 at LogPixels 96, 120, 144 and 192, the scale
# and place chosen against the work area, and the table of what was found
# (window-fit-table.md in the build folder).
rb_windows_script(WindowsWindowFit windows_fit.py 660
    --table ${CMAKE_CURRENT_BINARY_DIR}/window-fit-table.md)
