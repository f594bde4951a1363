#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tavoru {

// What the sync indicator says is waiting: "1 cambio por subir", "3 cambios por subir"; nothing at 0.
std::optional<QString> pendingChangesText(qint64 count);

// Counts by backend table in words, in the register's order: "2 asistencias, 1 calificación".
QString countsByTableText(const QHash<QString, qsizetype>& countsByTable);

// The report of records edited on both computers, settled by the later edit, by backend table:
// "Se conservó el cambio más reciente de 2 calificaciones y 1 alumno editados en las dos
// computadoras; la otra versión quedó en un punto de restauración." Nothing when there were none.
std::optional<QString> conflictSentence(const QHash<QString, qsizetype>& conflictsByTable);

// The question a restore asks when the restored data lacks records the cloud has.
QString restoreRemovalsQuestion(qint64 count);
// What happens to those records when the teacher answers no.
QString restoreRemovalsStayText();

} // namespace tavoru
