# `cmake --install` puts both programs, the icon in its sizes, the desktop
# entry, the MIME type of tracks, the AppStream entry, the manual pages, the
# manual and the samples in place, and lists them all in its manifest. Usage: cmake -DBUILD=build-dir -DPREFIX=scratch-dir -P installlayout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "install failed:\n${out}${err}")
endif()
foreach(installed
        bin/ringblocker
        bin/ringblocker-cli
        share/applications/ringblocker.desktop
        share/icons/hicolor/scalable/apps/ringblocker.svg
        share/icons/hicolor/16x16/apps/ringblocker.png
        share/icons/hicolor/128x128/apps/ringblocker.png
        share/icons/hicolor/256x256/apps/ringblocker.png
        share/mime/packages/kestrova-ringblocker.xml
        share/thumbnailers/kestrova-ringblocker.thumbnailer
        share/man/man1/ringblocker.1.gz
        share/man/man1/ringblocker-cli.1.gz
        share/doc/kestrova-ringblocker/copyright
        share/doc/kestrova-ringblocker/manual.html
        share/doc/kestrova-ringblocker/manual/manual-linux-loaded.png
        share/kestrova-ringblocker/samples/alpine.trk
        share/metainfo/example.kestrova_ringblocker.ringblocker.metainfo.xml)
    if(NOT EXISTS ${PREFIX}/${installed})
        message(FATAL_ERROR "not installed: ${installed}")
    endif()
endforeach()
# The manifest lists every file installed, so that the manual's removal
# line (xargs rm < install_manifest.txt) removes them all.
file(STRINGS ${BUILD}/install_manifest.txt manifest)
file(GLOB_RECURSE installed_files LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT manifest)
list(SORT installed_files)
if(NOT manifest STREQUAL installed_files)
    message(FATAL_ERROR "install_manifest.txt lists\n${manifest}\nbut the install made\n${installed_files}")
endif()
file(READ ${PREFIX}/share/applications/ringblocker.desktop entry)
foreach(line "Exec=ringblocker %f" "Icon=ringblocker" "Name=Kestrova Ringblocker"
             "MimeType=application/x-kestrova-track;")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
