# The Linux package: a .deb with both programs (installed by app/ and cli/),
# the icon in its sizes, the desktop entry, the MIME type of tracks, the
# file managers' thumbnailer entry, the AppStream metainfo, a manual page
# for each program, the manual (HTML, with its pictures), the sample tracks
# and the Debian copyright and changelog, named
# kestrova-ringblocker_<version>_amd64.deb. tools/package-linux.sh makes it
# with `cpack`.
include(GNUInstallDirs)
set(rb_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(rb_doc ${CMAKE_INSTALL_DATADIR}/doc/kestrova-ringblocker)

# The changelog is the release history a person writes; its newest entry
# must be the version this build carries.
file(STRINGS ${rb_linux}/changelog rb_changelog_top LIMIT_COUNT 1)
if(NOT rb_changelog_top MATCHES "^kestrova-ringblocker \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "resources/linux/changelog starts with '${rb_changelog_top}', "
                        "not with version ${PROJECT_VERSION}: add its entry")
endif()

# Manual pages and the changelog go in gzipped, as Debian wants them: at the
# highest level, with no name or time in the gzip header.
set(rb_gzipped)
function(rb_gzip_for_install source name destination)
    set(out ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND gzip -9n -c ${source} > ${out}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    set(rb_gzipped ${rb_gzipped} ${out} PARENT_SCOPE)
    install(FILES ${out} DESTINATION ${destination})
endfunction()
foreach(page ringblocker.1 ringblocker-cli.1)
    configure_file(${rb_linux}/${page} ${PROJECT_BINARY_DIR}/packaging/${page} @ONLY)
    rb_gzip_for_install(${PROJECT_BINARY_DIR}/packaging/${page} ${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# A version without a Debian revision makes a native package, whose
# changelog Debian calls changelog.gz.
rb_gzip_for_install(${rb_linux}/changelog changelog ${rb_doc})
add_custom_target(ringblocker_packaging_files ALL DEPENDS ${rb_gzipped})

install(FILES ${rb_linux}/copyright DESTINATION ${rb_doc})
# The manual of the Linux parts, with its pictures, beside the copyright.
set(RB_MANUAL_SYSTEM linux)
set(RB_MANUAL_DESTINATION ${rb_doc})
include(${PROJECT_SOURCE_DIR}/cmake/manual.cmake)
list(TRANSFORM RB_SHIPPED_SAMPLES PREPEND ${PROJECT_SOURCE_DIR}/samples/ OUTPUT_VARIABLE rb_sample_files)
install(FILES ${rb_sample_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrova-ringblocker/samples)
# What software centres list (AppStream), under its component id.
set(rb_metainfo_id example.kestrova_ringblocker.ringblocker)
configure_file(${rb_linux}/ringblocker.metainfo.xml
               ${PROJECT_BINARY_DIR}/packaging/${rb_metainfo_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${rb_metainfo_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${rb_linux}/kestrova-ringblocker.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The file managers' thumbnailer entry: tracks show their preview.
install(FILES ${rb_linux}/kestrova-ringblocker.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
# The sizes of the hicolor theme that the icon has (the 128 px one and the
# SVG install with the program, in app/).
foreach(size 16 24 32 48 64 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ringblocker-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ringblocker.png)
endforeach()

# Everything the install rules above and in app/ and cli/ install, built:
# tools/run.sh builds this, so `cmake --install` of its build works.
add_custom_target(ringblocker_installed_files)
add_dependencies(ringblocker_installed_files ringblocker ringblocker-cli
                 ringblocker_packaging_files manual_html)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova-ringblocker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${RB_COMPANY}")
set(CPACK_PACKAGE_CONTACT "${RB_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The section of the desktop entry's category (Utility): a tool for the
# game's files, not a game (Debian's games section wants its programs in
# /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${RB_SUMMARY}
A desktop tool for the track files (.trk) of the racing game Kestrova: it
draws a preview of a track, shows the footprint of a round office block
under the pointer and places one with a click, leaving every other byte of
the track as it was. ringblocker-cli shows what a track holds, renders
previews as PNG or BMP and places blocks in batch.")
# dpkg-shlibdeps finds the libraries the programs need (Qt, the C++ library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
include(CPack)
