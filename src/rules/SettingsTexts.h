#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// The 32 states of the republic, in the order of the settings' drop-down.
const QStringList& estadosRepublica();

// A trimester's range as the settings show it: "25 Ago 2025 - 28 Nov 2025".
QString trimesterRangeText(const QDate& start, const QDate& end);

// A moment as the backup screens name it: "14 Dic 2026, 22:31".
QString momentText(const QDateTime& when);

// The sentence the confirmations of operations that replace local records end with, so the teacher
// knows what the cloud copy holds: "La última copia subida a la nube es de hoy a las 10:31.",
// "… de ayer a las 18:05.", "… del 3 Dic 2026, 09:12.", or, without any,
// "Desde esta computadora aún no se ha subido ninguna copia a la nube."
QString lastUploadSentence(const std::optional<QDateTime>& last, const QDateTime& now);

// Its counterpart for the changes brought down from the cloud: "Los últimos cambios de la nube
// llegaron hoy a las 10:31.", "… ayer a las 18:05.", "… el 3 Dic 2026, 09:12.", or, without any,
// "Esta computadora aún no ha traído cambios de la nube."
QString lastPullSentence(const std::optional<QDateTime>& last, const QDateTime& now);

// What signing out with changes not yet in the cloud would lose, for the question before it:
// "Tienes 3 cambios que aún no están en la nube. Al cerrar sesión se borra de esta computadora todo
// lo tuyo, así que súbelos o guarda un respaldo antes."
QString signOutPendingText(qint64 pending);
// The second confirmation of signing out without them: "Se perderán 3 cambios que no están en la
// nube.", "Se perderá 1 cambio que no está en la nube."
QString signOutDiscardText(qint64 pending);

// "1 escuela, 2 grupos y 25 alumnos"; "0 escuelas, 0 grupos y 0 alumnos".
QString recordCountsText(int escuelas, int grupos, int alumnos);

} // namespace tavoru
