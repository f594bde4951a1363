#include "SettingsTexts.h"

#include "SpanishDates.h"

namespace tavoru {

const QStringList& estadosRepublica() {
    static const QStringList estados = {
        QStringLiteral("Aguascalientes"),
        QStringLiteral("Baja California"),
        QStringLiteral("Baja California Sur"),
        QStringLiteral("Campeche"),
        QStringLiteral("Chiapas"),
        QStringLiteral("Chihuahua"),
        QStringLiteral("Ciudad de México"),
        QStringLiteral("Coahuila"),
        QStringLiteral("Colima"),
        QStringLiteral("Durango"),
        QStringLiteral("Estado de México"),
        QStringLiteral("Guanajuato"),
        QStringLiteral("Guerrero"),
        QStringLiteral("Hidalgo"),
        QStringLiteral("Jalisco"),
        QStringLiteral("Michoacán"),
        QStringLiteral("Morelos"),
        QStringLiteral("Nayarit"),
        QStringLiteral("Nuevo León"),
        QStringLiteral("Oaxaca"),
        QStringLiteral("Puebla"),
        QStringLiteral("Querétaro"),
        QStringLiteral("Quintana Roo"),
        QStringLiteral("San Luis Potosí"),
        QStringLiteral("Sinaloa"),
        QStringLiteral("Sonora"),
        QStringLiteral("Tabasco"),
        QStringLiteral("Tamaulipas"),
        QStringLiteral("Tlaxcala"),
        QStringLiteral("Veracruz"),
        QStringLiteral("Yucatán"),
        QStringLiteral("Zacatecas"),
    };
    return estados;
}

QString trimesterRangeText(const QDate& start, const QDate& end) {
    return fechaConAnio(start) + QStringLiteral(" - ") + fechaConAnio(end);
}

QString momentText(const QDateTime& when) {
    return fechaConAnio(when.date()) + QStringLiteral(", ") + when.time().toString(QStringLiteral("HH:mm"));
}

QString lastUploadSentence(const std::optional<QDateTime>& last, const QDateTime& now) {
    if (!last || !last->isValid())
        return QStringLiteral("Desde esta computadora aún no se ha subido ninguna copia a la nube.");
    const QDateTime local = last->toLocalTime();
    const QString time = local.time().toString(QStringLiteral("HH:mm"));
    const qint64 days = local.date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return QStringLiteral("La última copia subida a la nube es de hoy a las %1.").arg(time);
    if (days == 1)
        return QStringLiteral("La última copia subida a la nube es de ayer a las %1.").arg(time);
    return QStringLiteral("La última copia subida a la nube es del %1.").arg(momentText(local));
}

QString recordCountsText(int escuelas, int grupos, int alumnos) {
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    return count(escuelas, "escuela", "escuelas") + QStringLiteral(", ") + count(grupos, "grupo", "grupos") +
           QStringLiteral(" y ") + count(alumnos, "alumno", "alumnos");
}

} // namespace tavoru
