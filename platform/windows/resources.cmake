# The resources of attractor.exe and attractor.scr: the icon, made here from packaging/icons/ by
# ico_container.cpp, compiled for the build machine; the version information from CHANGELOG.md's version and
# the copyright of debian/copyright; and the manifest. windres makes an object of them for each program.
find_program(HOST_CXX NAMES c++ g++ clang++ REQUIRED DOC "the build machine's C++ compiler, for the tool that makes the icon")
set(ICO_CONTAINER ${CMAKE_CURRENT_BINARY_DIR}/ico_container)
add_custom_command(OUTPUT ${ICO_CONTAINER}
  COMMAND ${HOST_CXX} -std=c++20 -O2 ${WARNINGS} -o ${ICO_CONTAINER} ${CMAKE_CURRENT_SOURCE_DIR}/ico_container.cpp
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ico_container.cpp
  COMMENT "Building the icon's tool ico_container for the build machine"
  VERBATIM)

# Every size the desktop's icon comes in, smallest first.
set(ICON_SIZES 16 22 24 32 48 64 128 256)
set(ICON_IMAGES ${ICON_SIZES})
list(TRANSFORM ICON_IMAGES REPLACE "^(.+)$" "${TOP}/packaging/icons/attractor-\\1.png")
set(ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/attractor.ico)
add_custom_command(OUTPUT ${ICON_FILE}
  COMMAND ${ICO_CONTAINER} ${ICON_FILE} ${ICON_IMAGES}
  DEPENDS ${ICO_CONTAINER} ${ICON_IMAGES}
  COMMENT "Making attractor.ico"
  VERBATIM)
# Made once for both programs: their targets wait for this one, so that a parallel build does not make it twice at once.
add_custom_target(program_icon DEPENDS ${ICON_FILE})

# Windows numbers a version with four parts; a version's suffix (~rc1, say) has no place among them.
if(NOT ATTRACTOR_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)")
  message(FATAL_ERROR "attractor: the version ${ATTRACTOR_VERSION} does not start with three numbers")
endif()
set(VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
set(VERSION_DOTS "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.0")
file(STRINGS ${TOP}/debian/copyright COPYRIGHT REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "" COPYRIGHT "${COPYRIGHT}")
string(REGEX REPLACE "^[0-9, -]+ " "" AUTHORS "${COPYRIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOP}/debian/copyright)

set(MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/attractor.manifest)
configure_file(attractor.manifest.in ${MANIFEST_FILE} @ONLY)

# One program's resources: its target's name, its file's name and what Explorer says it is.
function(program_resources target file_name description)
  set(ORIGINAL_FILENAME ${file_name})
  set(FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.o)
  configure_file(resources.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${object}
    DEPENDS ${rc} ${ICON_FILE} ${MANIFEST_FILE}
    COMMENT "Compiling the resources of ${file_name}"
    VERBATIM)
endfunction()
program_resources(attractor attractor.exe "attractor, an animation of an iterated function system's attractor")
program_resources(attractor_saver attractor.scr "attractor screen saver")
