# The Windows release: a ZIP with both programs, a README for Windows users
# and the sample tracks, named kestrova-ringblocker-<version>-windows-x64.zip.
# tools/build-windows.sh makes it with `cpack`.
install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README-windows.txt DESTINATION .
        RENAME README.txt)
list(TRANSFORM RB_SHIPPED_SAMPLES PREPEND ${PROJECT_SOURCE_DIR}/samples/ OUTPUT_VARIABLE rb_sample_files)
install(FILES ${rb_sample_files} DESTINATION samples)
include(${PROJECT_SOURCE_DIR}/cmake/manual.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrova-ringblocker)
set(CPACK_PACKAGE_VENDOR "Kestrova Ringblocker")
set(CPACK_PACKAGE_FILE_NAME "kestrova-ringblocker-${PROJECT_VERSION}-windows-x64")
# Everything in one folder of the same name, so unzipping makes no mess.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The release carries no debugging information.
set(CPACK_STRIP_FILES ON)
include(CPack)
