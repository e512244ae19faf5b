# What every build of the project shares, the host's and the Windows cross-build's: the version (said
# once, in CHANGELOG.md), the language, the default build type and the warnings. Included before project(), so the
# build type is set in the cache, where project() finds it.
# The version is the newest entry's of CHANGELOG.md, where it is said once.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/CHANGELOG.md ATTRACTOR_VERSION REGEX "^## [0-9]" LIMIT_COUNT 1)
string(REGEX REPLACE "^## ([^ ]+) .*" "\\1" ATTRACTOR_VERSION "${ATTRACTOR_VERSION}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/CHANGELOG.md)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Debug, Release, RelWithDebInfo or MinSizeRel" FORCE)
endif()
set(WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
