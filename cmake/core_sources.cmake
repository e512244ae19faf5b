# The portable core's sources (animation/), listed once for every build that compiles it: the host's,
# the web page's, the Windows and the DOS projects. Paths are relative to the top folder; a build
# whose folder is another prepends its own path to the top.
set(CORE_SOURCES
  animation/animation.cpp
  animation/map_set.cpp
  animation/plotter.cpp
)
