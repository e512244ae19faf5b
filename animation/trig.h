// Sine and cosine for the map set. The core declares them and each build supplies them:
// the Linux and web builds from the C++ library, the DOS and Windows builds from the coprocessor.
#pragma once

double sine(double radians);
double cosine(double radians);
