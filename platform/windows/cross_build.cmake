# The Windows programs, cross-built by mingw-w64 into windows/ of the build folder: platform/windows is a
# project of its own with its own compiler, run from here so that `make test` builds and tests it too.
find_program(MINGW_CXX x86_64-w64-mingw32-g++)
# Info-ZIP's zip packs the programs (platform/windows/pack_zip.cmake).
find_program(ZIP_COMMAND zip)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(windows_missing "")
if(NOT EXISTS "${MINGW_CXX}")
  list(APPEND windows_missing "x86_64-w64-mingw32-g++ (Debian: g++-mingw-w64-x86-64)")
endif()
if(NOT EXISTS "${ZIP_COMMAND}")
  list(APPEND windows_missing "zip (Debian: zip)")
endif()
attractor_switch(ATTRACTOR_WINDOWS "the Windows programs" ${windows_missing})
if(NOT ATTRACTOR_WINDOWS_BUILT)
  return()
endif()

include(ExternalProject)
ExternalProject_Add(windows
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/platform/windows
  BINARY_DIR ${WINDOWS_BUILD_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/platform/windows/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DHOST_CXX=${CMAKE_CXX_COMPILER}
             -DZIP_COMMAND=${ZIP_COMMAND}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
