// How the matrices panel prints a number with four decimals: one that rounds to zero prints as 0,
// not as -0.0000, whose sign tells the reader nothing.
#pragma once

#include <cmath>

inline double panelValue(float value) {
    return std::fabs(value) < 0.00005f ? 0.0 : static_cast<double>(value);
}
