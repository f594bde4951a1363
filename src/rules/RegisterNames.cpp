#include "RegisterNames.h"

#include <algorithm>

namespace tavoru {

QString nameFormatName(NameFormat formato) {
    return formato == NameFormat::tipoOracion ? QStringLiteral("tipoOracion") : QStringLiteral("mayusculas");
}

NameFormat nameFormatFromName(QStringView name) {
    return name == u"tipoOracion" ? NameFormat::tipoOracion : NameFormat::mayusculas;
}

QString nameFormatLabel(NameFormat formato) {
    return formato == NameFormat::tipoOracion ? QStringLiteral("Tipo oración") : QStringLiteral("MAYÚSCULAS");
}

namespace {

// The first letter may lie outside the BMP; never split its surrogate pair.
qsizetype firstCharacterLength(const QString& piece) {
    if (piece.size() > 1 && piece.at(0).isHighSurrogate() && piece.at(1).isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

QString applyNameFormat(const QString& nombreCompleto, NameFormat formato) {
    if (formato != NameFormat::tipoOracion)
        return nombreCompleto.toUpper();
    QStringList pieces = nombreCompleto.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        const qsizetype first = firstCharacterLength(piece);
        piece = piece.left(first).toUpper() + piece.mid(first).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

QList<Alumno> sortedForRegister(QList<Alumno> alumnos) {
    std::stable_sort(alumnos.begin(), alumnos.end(), [](const Alumno& a, const Alumno& b) {
        return QString::compare(a.apellidoPaterno(), b.apellidoPaterno(), Qt::CaseSensitive) < 0;
    });
    return alumnos;
}

} // namespace tavoru
