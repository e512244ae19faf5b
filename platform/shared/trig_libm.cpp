// Sine and cosine for the Linux and web builds: the C++ library's double-precision functions.
#include <cmath>
#include "animation/trig.h"

double sine(double radians)
{
    return std::sin(radians);
}

double cosine(double radians)
{
    return std::cos(radians);
}
