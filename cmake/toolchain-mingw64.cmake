# Cross-compiling both programs and the core test suites for 64-bit
# Windows with Debian's mingw-w64 (the POSIX-threads flavour, which has
# std::thread). Everything is linked statically, so the .exe files need no
# DLL beyond those Windows itself ships. Executables run under Wine through
# tools/wine-run.sh, which ctest and gtest_discover_tests use as emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RB_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RB_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RB_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

get_filename_component(RB_TOOLCHAIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RB_TOOLCHAIN_ROOT}/tools/wine-run.sh")
