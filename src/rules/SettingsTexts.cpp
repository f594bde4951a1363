#include "SettingsTexts.h"

#include "CountText.h"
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

namespace {

enum class Day { Today, Yesterday, Other };

// Today and yesterday are named as such; a moment in the future (a clock set back) by its date.
Day dayOf(const QDateTime& local, const QDateTime& now) {
    const qint64 days = local.date().daysTo(now.toLocalTime().date());
    return days == 0 ? Day::Today : days == 1 ? Day::Yesterday : Day::Other;
}

QString hourText(const QDateTime& local) {
    return local.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

namespace {

// A moment said relative to today: `never` without one, otherwise `sentence` with `before` + "hoy a las
// HH:mm", `before` + "ayer a las HH:mm", or `onDay` + the date and hour.
QString momentSentence(const std::optional<QDateTime>& last, const QDateTime& now, const QString& never,
                       const QString& sentence, const QString& before, const QString& onDay) {
    if (!last || !last->isValid())
        return never;
    const QDateTime local = last->toLocalTime();
    switch (dayOf(local, now)) {
    case Day::Today:
        return sentence.arg(before + QStringLiteral("hoy a las ") + hourText(local));
    case Day::Yesterday:
        return sentence.arg(before + QStringLiteral("ayer a las ") + hourText(local));
    case Day::Other:
        break;
    }
    return sentence.arg(onDay + momentText(local));
}

} // namespace

QString lastUploadSentence(const std::optional<QDateTime>& last, const QDateTime& now) {
    return momentSentence(
        last, now, QStringLiteral("Desde esta computadora aún no se ha subido ninguna copia a la nube."),
        QStringLiteral("La última copia subida a la nube es %1."), QStringLiteral("de "),
        QStringLiteral("del "));
}

QString lastPullSentence(const std::optional<QDateTime>& last, const QDateTime& now) {
    return momentSentence(last, now, QStringLiteral("Esta computadora aún no ha traído cambios de la nube."),
                          QStringLiteral("Los últimos cambios de la nube llegaron %1."), QString(),
                          QStringLiteral("el "));
}

QString signOutPendingText(qint64 pending) {
    return QStringLiteral("Tienes %1 que aún no %2 en la nube. Al cerrar sesión se borra de esta computadora "
                          "todo lo tuyo, así que súbelos o guarda un respaldo antes.")
        .arg(countText(pending, QStringLiteral("cambio"), QStringLiteral("cambios")),
             pending == 1 ? QStringLiteral("está") : QStringLiteral("están"));
}

QString signOutDiscardText(qint64 pending) {
    if (pending == 1)
        return QStringLiteral("Se perderá 1 cambio que no está en la nube.");
    return QStringLiteral("Se perderán %1 cambios que no están en la nube.").arg(pending);
}

QString recordCountsText(int escuelas, int grupos, int alumnos) {
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    return count(escuelas, "escuela", "escuelas") + QStringLiteral(", ") + count(grupos, "grupo", "grupos") +
           QStringLiteral(" y ") + count(alumnos, "alumno", "alumnos");
}

} // namespace tavoru
