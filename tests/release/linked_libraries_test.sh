#!/bin/bash
# The programs load neither SDL nor OpenGL's libraries: the window and the screen saver draw with Xlib
# (and libXrandr) alone. Usage: linked_libraries_test.sh PROGRAM...; exit status 77 without ldd.
command -v ldd > /dev/null || { echo "ldd is not installed"; exit 77; }
status=0
for program in "$@"; do
    found=$(ldd "$program" | grep -E 'libSDL|libGL\.|libGL[XU]?[.-]|libEGL|libgbm|libOpenGL')
    if [ -n "$found" ]; then
        echo "$program loads: $found"
        status=1
    fi
done
exit $status
