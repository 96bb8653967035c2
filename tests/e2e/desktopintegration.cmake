# The desktop entry and the MIME type as a Linux desktop reads them:
# desktop-file-validate reports nothing, and update-mime-database takes the
# type and maps *.trk to it with our icon. Usage:
# cmake -DENTRY=ringblocker.desktop -DMIME=kestrova-ringblocker.xml -DWORK=scratch-dir -P desktopintegration.cmake
execute_process(COMMAND desktop-file-validate ${ENTRY}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: status ${status}\n${out}${err}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/packages)
configure_file(${MIME} ${WORK}/packages/ringblocker.xml COPYONLY)
execute_process(COMMAND update-mime-database -V ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR err MATCHES "[Ww]arning|[Ee]rror")
    message(FATAL_ERROR "update-mime-database: status ${status}\n${out}${err}")
endif()
file(READ ${WORK}/globs2 globs)
if(NOT globs MATCHES "[0-9]+:application/x-kestrova-track:\\*\\.trk")
    message(FATAL_ERROR "*.trk is not the track type:\n${globs}")
endif()
file(READ ${WORK}/icons icons)
if(NOT icons MATCHES "application/x-kestrova-track:ringblocker")
    message(FATAL_ERROR "the track type has not our icon:\n${icons}")
endif()
file(READ ${WORK}/application/x-kestrova-track.xml type)
if(NOT type MATCHES "<comment>Kestrova track</comment>")
    message(FATAL_ERROR "the track type has not its name:\n${type}")
endif()
file(REMOVE_RECURSE ${WORK})
