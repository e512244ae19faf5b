// Sine and cosine for the DOS and Windows builds: the coprocessor's fsin and fcos. Each result is stored as a double
// before it is returned, so the core gets the double it asks for, not the 80-bit value in the register.
#include "animation/trig.h"

double sine(double radians)
{
    double result;
    asm("fldl %1\n\t"
        "fsin\n\t"
        "fstpl %0"
        : "=m"(result)
        : "m"(radians));
    return result;
}

double cosine(double radians)
{
    double result;
    asm("fldl %1\n\t"
        "fcos\n\t"
        "fstpl %0"
        : "=m"(result)
        : "m"(radians));
    return result;
}
