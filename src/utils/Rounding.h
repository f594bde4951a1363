#pragma once

namespace tavoru {

// Rounds to one decimal, half away from zero, deciding on the exact binary value of `value`
// (0.35 is stored as 0.34999… and gives 0.3; 8.25 is exact and gives 8.3).
double roundToOneDecimal(double value);

} // namespace tavoru
