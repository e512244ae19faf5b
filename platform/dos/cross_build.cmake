# The DOS programs, built by GCC as 16-bit x86 code into dos/ of the build folder: platform/dos is a
# project of its own with its own compiler and flags, run from here so that `make test` builds and tests
# it too. Only where a GCC that makes 16-bit x86 code (and links it) is found: the host's g++ on x86, a
# cross g++ elsewhere. Clang is no substitute: it lacks -ffloat-store, which the program's exactness needs.
find_program(DOS_CXX NAMES x86_64-linux-gnu-g++ i686-linux-gnu-g++ g++)
find_program(DOS_OBJCOPY NAMES x86_64-linux-gnu-objcopy i686-linux-gnu-objcopy objcopy)
set(DOS_BUILD_DIR ${CMAKE_BINARY_DIR}/dos)

set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/dos_probe)
file(WRITE ${probe}.cpp "extern \"C\" void start() { asm volatile(\"int $0x21\" : : \"a\"(0x4C00)); }\n")
set(DOS_COMPILER_WORKS FALSE)
if(DOS_CXX AND DOS_OBJCOPY)
  execute_process(COMMAND ${DOS_CXX} -Werror -m16 -march=i386 -ffloat-store -ffreestanding -nostdlib -static -Wl,-e,start
                          ${probe}.cpp -o ${probe}.elf
                  RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
  if(probe_status EQUAL 0)
    set(DOS_COMPILER_WORKS TRUE)
  endif()
endif()
set(dos_missing "")
if(NOT DOS_COMPILER_WORKS)
  set(dos_missing "a GCC that makes 16-bit x86 code (Debian on x86: g++; elsewhere: g++-x86-64-linux-gnu)")
endif()
attractor_switch(ATTRACTOR_DOS "the DOS programs" ${dos_missing})
if(NOT ATTRACTOR_DOS_BUILT)
  return()
endif()

set(dos_outputs ATTRACT.COM DOSTEST.COM BREAKS.COM SEED.COM dosbox.conf)
list(TRANSFORM dos_outputs PREPEND ${DOS_BUILD_DIR}/)
include(ExternalProject)
ExternalProject_Add(dos
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/platform/dos
  BINARY_DIR ${DOS_BUILD_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/platform/dos/gcc-16bit.cmake
             -DDOS_CXX=${DOS_CXX} -DDOS_OBJCOPY=${DOS_OBJCOPY}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${dos_outputs}
  USES_TERMINAL_BUILD ON)
