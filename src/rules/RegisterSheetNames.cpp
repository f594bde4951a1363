#include "RegisterSheetNames.h"

namespace tavoru {

QString alumnosSheetName() {
    return QStringLiteral("ALUMNOS");
}

QString asistenciasSheetName() {
    return QStringLiteral("ASISTENCIAS");
}

QString porCamposSheetName() {
    return QStringLiteral("POR CAMPOS");
}

QString concentradoSheetName(int trimestre) {
    return QStringLiteral("CONCENTRADO T") + QString::number(trimestre);
}

namespace {

// The first `length` UTF-16 units, one less when that would split a surrogate pair.
QString leftWhole(const QString& text, qsizetype length) {
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

bool containsIgnoringCase(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString getShortenedCampoName(const QString& campoFormativo) {
    const QString upper = campoFormativo.trimmed().toUpper();
    if (upper.contains(u"SABERES Y PENSAMIENTO"))
        return QStringLiteral("SABERES Y PENSAMIENTO");
    if (upper.contains(u"ÉTICA") || upper.contains(u"ETICA"))
        return QStringLiteral("ÉTICA, NAT. Y SOCIEDADES");
    if (upper.contains(u"HUMANO"))
        return QStringLiteral("HUMANO Y COMUNITARIO");
    QString cleaned;
    cleaned.reserve(upper.size());
    for (const QChar c : upper) {
        if (!QStringView(u"\\/:*?[]").contains(c))
            cleaned.append(c);
    }
    return leftWhole(cleaned.trimmed(), 28);
}

QStringList fieldSheetNames(const QStringList& campos, const QStringList& taken) {
    QStringList used = taken;
    QStringList names;
    names.reserve(campos.size());
    for (const QString& campo : campos) {
        QString base = getShortenedCampoName(campo);
        while (base.startsWith(QLatin1Char('\'')))
            base.remove(0, 1);
        while (base.endsWith(QLatin1Char('\'')))
            base.chop(1);
        base = base.trimmed();
        if (base.isEmpty())
            base = QStringLiteral("CAMPO");
        QString name = base;
        for (int counter = 2; containsIgnoringCase(used, name); ++counter) {
            const QString suffix = QStringLiteral(" (%1)").arg(counter);
            name = leftWhole(base, kMaxSheetNameLength - suffix.size()).trimmed() + suffix;
        }
        used.append(name);
        names.append(name);
    }
    return names;
}

QStringList reservedSheetNames(int trimestre) {
    return {alumnosSheetName(), asistenciasSheetName(), porCamposSheetName(),
            concentradoSheetName(trimestre)};
}

} // namespace tavoru
