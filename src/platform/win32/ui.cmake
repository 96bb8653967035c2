# The desktop tool's window system over Win32: the main window and its
# controls, the event poll, the pointer, the file dialogs. Implements the
# shell's ShellPlatform and open_desktop. Included by this folder's
# CMakeLists.txt.
add_library(ringblocker_platform_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/win32controlfont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32currentdirectory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32dialogstart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32filedialogcalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32imagecontrol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32longpathguard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32mainwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32pathchooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32shellplatform.cpp
)
target_link_libraries(ringblocker_platform_ui
    PUBLIC ringblocker_shell ringblocker_platform_files ringblocker_platform_text
           user32 gdi32 comdlg32 comctl32 winmm)
rb_target_defaults(ringblocker_platform_ui)
