// The x87 coprocessor's precision, which the map coefficients' long double products depend on.
#pragma once

// Sets the x87 precision control to 64-bit mantissas (extended precision), rounding to nearest.
// Called first in main: 64-bit Windows starts programs with 53-bit precision, mingw's start-up code
// happens to set 64 bits, and some system DLLs (Direct3D's, printer drivers) set 53 again when loaded;
// at 53 bits the products round differently and the frames part from every other build's.
void use_full_precision();
