# The Windows release: a ZIP with both programs, a README for Windows users,
# the manual (manual.html and its pictures), LICENSE.txt and the sample tracks, named kestrova-ringblocker-<version>-windows-x64.zip,
# and an installer of the same files,
# kestrova-ringblocker-<version>-windows-x64.msi. tools/build-windows.sh
# makes the ZIP with `cpack` and the installer with tools/make-msi.py, from
# the .wxs this file writes.
install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README-windows.txt DESTINATION .
        RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
list(TRANSFORM RB_SHIPPED_SAMPLES PREPEND ${PROJECT_SOURCE_DIR}/samples/ OUTPUT_VARIABLE rb_sample_files)
install(FILES ${rb_sample_files} DESTINATION samples)
set(RB_MANUAL_SYSTEM windows)
set(RB_MANUAL_DESTINATION .)
include(${PROJECT_SOURCE_DIR}/cmake/manual.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrova-ringblocker)
set(CPACK_PACKAGE_VENDOR "${RB_COMPANY}")
set(CPACK_PACKAGE_FILE_NAME "kestrova-ringblocker-${PROJECT_VERSION}-windows-x64")
# Everything in one folder of the same name, so unzipping makes no mess.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The release carries no debugging information.
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installer's codes: the upgrade code names the product for good; the
# product code is new with each version (so a newer one replaces an older
# one), derived from the version.
set(RB_MSI_UPGRADE_CODE BCC1A006-C8FB-4941-B1E9-36FBFBA3375D)
string(UUID RB_MSI_PRODUCT_CODE NAMESPACE ${RB_MSI_UPGRADE_CODE} NAME ${PROJECT_VERSION}
       TYPE SHA1 UPPER)
set(RB_MSI_SAMPLE_FILES "")
foreach(sample ${RB_SHIPPED_SAMPLES})
    string(MAKE_C_IDENTIFIER "sample_${sample}" id)
    string(APPEND RB_MSI_SAMPLE_FILES
           "        <File Id=\"${id}\" Name=\"${sample}\" Source=\"$(var.StageDir)/samples/${sample}\"/>\n")
endforeach()
string(STRIP "${RB_MSI_SAMPLE_FILES}" RB_MSI_SAMPLE_FILES)
# The manual's pictures, as cmake/manual.cmake installs them into manual/.
set(RB_MSI_MANUAL_FILES "")
foreach(picture ${rb_manual_pictures})
    get_filename_component(name ${picture} NAME)
    string(MAKE_C_IDENTIFIER "manual_${name}" id)
    string(APPEND RB_MSI_MANUAL_FILES
           "        <File Id=\"${id}\" Name=\"${name}\" Source=\"$(var.StageDir)/manual/${name}\"/>\n")
endforeach()
string(STRIP "${RB_MSI_MANUAL_FILES}" RB_MSI_MANUAL_FILES)
set(RB_MSI_WXS ${PROJECT_BINARY_DIR}/packaging/ringblocker.wxs)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/ringblocker.wxs.in ${RB_MSI_WXS} @ONLY)
