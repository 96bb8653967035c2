# The manual for a release: docs/manual.md as one HTML page, manual.html,
# with the pictures it names beside it in manual/ (made by
# tools/manual-html.py, no package needed), the parts of RB_MANUAL_SYSTEM
# (windows or linux) only, installed into RB_MANUAL_DESTINATION.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(rb_manual ${PROJECT_SOURCE_DIR}/docs/manual.md)
set(rb_manual_html ${PROJECT_BINARY_DIR}/manual.html)
# The pictures are read from the manual when CMake runs; a new one in it
# runs CMake again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rb_manual})
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/manual-html.py
                        ${rb_manual} --list-pictures --system ${RB_MANUAL_SYSTEM}
                OUTPUT_VARIABLE rb_manual_pictures OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" rb_manual_pictures "${rb_manual_pictures}")
list(TRANSFORM rb_manual_pictures PREPEND ${PROJECT_SOURCE_DIR}/docs/)
add_custom_command(OUTPUT ${rb_manual_html}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/manual-html.py
            ${rb_manual} ${rb_manual_html} --pictures manual --system ${RB_MANUAL_SYSTEM}
    DEPENDS ${rb_manual} ${PROJECT_SOURCE_DIR}/tools/manual-html.py
    COMMENT "Writing manual.html")
add_custom_target(manual_html ALL DEPENDS ${rb_manual_html})
install(FILES ${rb_manual_html} DESTINATION ${RB_MANUAL_DESTINATION})
install(FILES ${rb_manual_pictures} DESTINATION ${RB_MANUAL_DESTINATION}/manual)
