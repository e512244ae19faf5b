// Sine and cosine for the map set. The core declares them and each build supplies them:
// the hosted builds from the C++ library, the DOS build from the coprocessor.
#pragma once

double sine(double radians);
double cosine(double radians);
