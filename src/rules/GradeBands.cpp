#include "GradeBands.h"

#include "Rounding.h"

namespace tavoru {

GradeBand gradeBand(std::optional<double> value) {
    if (!value)
        return GradeBand::Missing;
    if (*value >= 8.0)
        return GradeBand::High;
    if (*value >= 6.0)
        return GradeBand::Medium;
    return GradeBand::Low;
}

QString unDecimal(double value) {
    // Adding +0.0 turns a rounded -0.0 into 0.0.
    return QString::number(roundToOneDecimal(value) + 0.0, 'f', 1);
}

QString unDecimal(std::optional<double> value, const QString& sinValor) {
    return value ? unDecimal(*value) : sinValor;
}

} // namespace tavoru
