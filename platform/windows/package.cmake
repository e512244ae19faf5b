# The programs as Windows users take them: attractor-<version>-win64.zip, both programs and README.txt in
# a folder attractor-<version>/, and where makensis is found, the installer attractor-<version>-win64-setup.exe.
set(PACKAGE_NAME attractor-${ATTRACTOR_VERSION})
set(PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_CURRENT_BINARY_DIR}/${PACKAGE_NAME}-win64.zip)

# Kept with Unix line endings in the source, given Windows' to be read in Notepad.
set(README_TXT ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/README.txt.in ${README_TXT} @ONLY NEWLINE_STYLE CRLF)

# The folder is made anew each time, so that the zip holds these three files and nothing left over.
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/${PACKAGE_NAME}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:attractor> $<TARGET_FILE:attractor_saver> ${README_TXT}
          ${PACKAGE_DIR}/${PACKAGE_NAME}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PACKAGE_DIR} ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip ${PACKAGE_NAME}
  DEPENDS attractor attractor_saver ${README_TXT}
  COMMENT "Packing ${PACKAGE_NAME}-win64.zip"
  VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${PACKAGE_ZIP})

find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(STATUS "attractor: no makensis (install nsis): the Windows installer is not built")
  return()
endif()
set(INSTALLER ${CMAKE_CURRENT_BINARY_DIR}/${PACKAGE_NAME}-win64-setup.exe)
add_custom_command(OUTPUT ${INSTALLER}
  COMMAND ${MAKENSIS} -V2 -DVERSION=${ATTRACTOR_VERSION} -DFILES=${PACKAGE_DIR}/${PACKAGE_NAME} -DOUTFILE=${INSTALLER}
          ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi
  # The folder the zip is packed from, by its target: naming the zip's file here would have two targets
  # run its command at once in a parallel build.
  DEPENDS package_zip attractor attractor_saver ${README_TXT} ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi
  COMMENT "Making ${PACKAGE_NAME}-win64-setup.exe"
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${INSTALLER})
