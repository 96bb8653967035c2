# The Windows resources of an executable: our icon (packed from the PNGs of
# resources/icons/ by tools/make-ico.py), version information (the names and
# the version of cmake/release.cmake) and the manifest, compiled by windres
# from resources/windows/ringblocker.rc.in.
# Usage: rb_add_windows_resources(<target> "<file description>")
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(RB_RC_ICON ${PROJECT_BINARY_DIR}/resources/ringblocker.ico)
list(TRANSFORM RB_ICON_SIZES REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/resources/icons/ringblocker-\\1.png"
     OUTPUT_VARIABLE rb_icon_pngs)
add_custom_command(OUTPUT ${RB_RC_ICON}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/make-ico.py ${RB_RC_ICON} ${rb_icon_pngs}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make-ico.py ${PROJECT_SOURCE_DIR}/tools/pngread.py ${rb_icon_pngs}
    COMMENT "Making the Windows icon")
add_custom_target(ringblocker_windows_icon DEPENDS ${RB_RC_ICON})

set(RB_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(RB_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(RB_RC_MANIFEST ${PROJECT_BINARY_DIR}/resources/ringblocker.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/ringblocker.manifest ${RB_RC_MANIFEST} @ONLY)

function(rb_add_windows_resources target description)
    set(RB_RC_FILE_NAME "${target}.exe")
    set(RB_RC_DESCRIPTION "${description}")
    set(rc ${PROJECT_BINARY_DIR}/resources/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/windows/ringblocker.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${RB_RC_ICON};${RB_RC_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    add_dependencies(${target} ringblocker_windows_icon)
endfunction()
