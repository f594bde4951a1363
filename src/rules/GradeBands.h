#pragma once

#include <QString>

#include <optional>

namespace tavoru {

// Colour band of a grade or an average, decided on the unrounded value: High (green) from 8, Medium
// (orange) from 6, Low (red) below; Missing (grey) without a value.
enum class GradeBand { High, Medium, Low, Missing };
GradeBand gradeBand(std::optional<double> value);

// The value rounded to one decimal, half away from zero on the exact double, always with one decimal:
// "8.0", "7.5". Never "-0.0".
QString unDecimal(double value);
// As unDecimal, or `sinValor` without a value.
QString unDecimal(std::optional<double> value, const QString& sinValor);

} // namespace tavoru
