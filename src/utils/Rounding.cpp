#include "Rounding.h"

#include <charconv>
#include <cmath>

namespace tavoru {

double roundToOneDecimal(double value) {
    if (!std::isfinite(value))
        return value;
    // A value exactly halfway between two tenths has an exact product value * 20 that is an odd integer.
    const double twenty = value * 20.0;
    const bool productExact = std::fma(value, 20.0, -twenty) == 0.0;
    if (productExact && std::floor(twenty) == twenty && std::fmod(twenty, 2.0) != 0.0) {
        const double tenths = std::ceil(std::fabs(value) * 10.0);
        return std::copysign(tenths / 10.0, value);
    }
    // Otherwise the value is not a tie, so correctly rounded printing of the exact value decides.
    char buffer[400];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    double result = 0.0;
    std::from_chars(buffer, printed.ptr, result);
    return result;
}

} // namespace tavoru
