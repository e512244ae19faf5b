# The switches that say which parts are built: each a cache variable AUTO (built when what it needs is
# found, the default), ON (what it needs must be found: configuring fails with one line naming what is
# missing) or OFF (neither built nor installed), so that a package says what it holds whatever the
# machine it is built on has installed.

# attractor_switch(NAME WHAT MISSING...): sets NAME_BUILT to whether WHAT (the part, in words) is built,
# from the switch NAME and MISSING, what the part needs and this machine lacks, each as "tool (Debian: package)".
function(attractor_switch name what)
  set(${name} AUTO CACHE STRING "Build ${what}: AUTO, ON or OFF")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  set(choice ${${name}})
  if(NOT choice MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR " attractor: ${name} is ${choice}; it takes AUTO, ON or OFF")
  endif()
  list(JOIN ARGN ", " missing)
  if(choice STREQUAL "OFF")
    message(STATUS "attractor: ${name} is OFF: ${what} is not built")
    set(${name}_BUILT OFF PARENT_SCOPE)
  elseif(missing STREQUAL "")
    set(${name}_BUILT ON PARENT_SCOPE)
  elseif(choice STREQUAL "ON")
    # Indented, CMake prints the message as it is, on one line.
    message(FATAL_ERROR " attractor: ${name} is ON, but ${what} cannot be built without ${missing}")
  else()
    message(STATUS "attractor: ${what} is not built, for want of ${missing}")
    set(${name}_BUILT OFF PARENT_SCOPE)
  endif()
endfunction()
