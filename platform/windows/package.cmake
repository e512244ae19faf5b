# The programs as Windows users take them: attractor-<version>-win64.zip, both programs and README.txt in
# a folder attractor-<version>/, and where makensis is found, the installer attractor-<version>-win64-setup.exe.
set(PACKAGE_NAME attractor-${ATTRACTOR_VERSION})
set(PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_CURRENT_BINARY_DIR}/${PACKAGE_NAME}-win64.zip)

# Kept with Unix line endings in the source, given Windows' to be read in Notepad.
set(README_TXT ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/README.txt.in ${README_TXT} @ONLY NEWLINE_STYLE CRLF)

find_program(ZIP_COMMAND zip REQUIRED DOC "Info-ZIP's zip, which packs the Windows programs (Debian: zip)")
set(PACKAGE_FILES $<TARGET_FILE:attractor> $<TARGET_FILE:attractor_saver> ${README_TXT})
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} "-DFILES=${PACKAGE_FILES}" -DFOLDER=${PACKAGE_DIR} -DNAME=${PACKAGE_NAME} -DZIP=${PACKAGE_ZIP}
          -DZIP_COMMAND=${ZIP_COMMAND} -DSOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH} -P ${CMAKE_CURRENT_SOURCE_DIR}/pack_zip.cmake
  DEPENDS attractor attractor_saver ${README_TXT} ${CMAKE_CURRENT_SOURCE_DIR}/pack_zip.cmake ${SOURCE_DATE_FILE}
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
  COMMAND ${MAKENSIS} -V2 -DVERSION=${ATTRACTOR_VERSION} "-DPUBLISHER=${AUTHORS}" -DFILES=${PACKAGE_DIR}/${PACKAGE_NAME} -DICON=${ICON_FILE}
          -DOUTFILE=${INSTALLER}
          ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi
  # The folder the zip is packed from, by its target: naming the zip's file here would have two targets
  # run its command at once in a parallel build.
  DEPENDS package_zip attractor attractor_saver ${README_TXT} ${CMAKE_CURRENT_SOURCE_DIR}/installer.nsi ${SOURCE_DATE_FILE}
          program_icon ${ICON_FILE}
  COMMENT "Making ${PACKAGE_NAME}-win64-setup.exe"
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${INSTALLER})
