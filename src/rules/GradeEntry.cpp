#include "GradeEntry.h"

#include <charconv>
#include <cmath>

namespace tavoru {

std::optional<double> parseCalificacion(const QString& texto) {
    bool ok = false;
    // QString::toDouble reads the C locale's point and refuses group separators such as "8,5".
    const double value = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > 10.0)
        return std::nullopt;
    // "-0" is 0: store no negative zero.
    return value + 0.0;
}

QString mensajeCalificacionInvalida() {
    return QStringLiteral("Ingresa una calificación válida entre 0 y 10");
}

QString textoCalificacion(std::optional<double> valor) {
    if (!valor || !std::isfinite(*valor))
        return {};
    char buffer[400];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, *valor, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, printed.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace tavoru
