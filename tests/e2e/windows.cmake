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

# The interpreter by its path: as a target, ctest would start it through
# the emulator as if it were a Windows program.
add_test(NAME WindowsDesktopEndToEnd
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows_e2e.py
        --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
        --app $<TARGET_FILE:ringblocker>
        --cli $<TARGET_FILE:ringblocker-cli>
        --probe $<TARGET_FILE:win32probe>
        --samples ${PROJECT_SOURCE_DIR}/samples
        --keep ${CMAKE_CURRENT_BINARY_DIR}
        --manual-shots ${CMAKE_CURRENT_BINARY_DIR}/manual-shots)
# The pointer, the keyboard focus and the screen belong to the whole
# display: no other test with a window may run meanwhile (the window tests
# take the same lock). The script gives up by itself before the timeout and
# ends the tool on every way out.
set_tests_properties(WindowsDesktopEndToEnd PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine_display)

# Input that piles up while ringblocker.exe is stopped (SIGSTOP) comes out
# in the order it arrived, as on Linux (stalled_e2e.py).
add_test(NAME WindowsDesktopStalledInput
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/stalled_e2e.py
        --wine ${CMAKE_CROSSCOMPILING_EMULATOR}
        --app $<TARGET_FILE:ringblocker>
        --cli $<TARGET_FILE:ringblocker-cli>
        --probe $<TARGET_FILE:win32probe>
        --samples ${PROJECT_SOURCE_DIR}/samples
        --keep ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(WindowsDesktopStalledInput PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine_display)
