# What the programs and their packages say of themselves, in one place (the
# version is the project's own, from project(... VERSION)), and how a
# release build makes the same bytes wherever and whenever it is built.
set(RB_PRODUCT_NAME "Kestrova Ringblocker")
set(RB_COMPANY "The Kestrova Ringblocker maintainers")
# The licence: MIT, LICENSE at the root; both programs' --version say so.
set(RB_COPYRIGHT_HOLDER "The Kestrova Ringblocker developers")
set(RB_COPYRIGHT "Copyright (C) 2026-2027 ${RB_COPYRIGHT_HOLDER}")
set(RB_LICENCE "MIT licence: free to use, copy, change and pass on (see LICENSE)")
set(RB_CONTACT "Kestrova Ringblocker maintainers <maintainers@kestrova-ringblocker.example>")
set(RB_SUMMARY "Places round office blocks on Kestrova race tracks")
# The class of the Windows thumbnail handler for .trk files: ours for good
# (Explorer and the installer find the handler by it).
set(RB_THUMBNAIL_CLSID AABDD4DD-92A7-47AD-A3C0-B2EFA57EC8DC)
# The Windows icon's sizes; resources/icons/ holds one PNG for each
# (tools/make-icon.py draws them), resources/ringblocker.png is the 128 px one.
set(RB_ICON_SIZES 16 20 24 32 40 48 64 256)

# Release builds (tools/package-linux.sh, tools/build-windows.sh) switch this
# on: the compiler writes paths relative to the source and build folders, so
# neither folder's name reaches the binaries (file names in assertions, the
# debugging information the build ID is taken over), and the Windows linker
# writes no time stamp into the PE header. Off for development builds,
# where a debugger wants the full paths.
option(RB_REPRODUCIBLE "Build binaries that do not depend on where or when they are built" OFF)
if(RB_REPRODUCIBLE)
    # The last matching map wins in GCC, so the build folder (which may lie
    # inside the source folder) comes last.
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    if(WIN32)
        add_link_options(LINKER:--no-insert-timestamp)
    endif()
endif()
