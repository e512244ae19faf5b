# Compiling for DOS: GCC's 16-bit x86 code (-m16), freestanding, for .COM files that no operating
# system CMake knows will run. DOS_CXX is the compiler the host's build found and probed
# (platform/dos/cross_build.cmake); without it, the machine's g++.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
if(NOT DOS_CXX)
  set(DOS_CXX g++)
endif()
set(CMAKE_CXX_COMPILER ${DOS_CXX})
set(CMAKE_ASM_COMPILER ${DOS_CXX})
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DOS_CXX)
# CMake's compiler checks would link a hosted program; the DOS programs have no C library to link with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# The host's flags in the environment (Debian's build flags, say) are for hosted 32- and 64-bit code,
# which freestanding 16-bit code cannot take: CMake would take them in as its first flags.
foreach(variable CFLAGS CXXFLAGS CPPFLAGS LDFLAGS ASMFLAGS)
  unset(ENV{${variable}})
endforeach()
