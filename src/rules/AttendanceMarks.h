#pragma once

#include "Asistencia.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavoru {

// Student id → day of the month → that student's mark of the day, as the attendance holder gives it.
using MapaAsistencias = QHash<QString, QHash<int, Asistencia>>;

// One state the teacher chose for one student on one day.
struct MarkChange {
    QString alumnoId;
    QDate fecha;
    EstadoAsistencia estado;
};

// The marks to store for `changes`: each reuses the id of the student's stored mark of that very
// date, so a student keeps one mark per day; otherwise it gets a new id. A mark in `stored` dated in
// another month (the holder may hold another month) is never reused.
QList<Asistencia> marksToSave(const QString& grupoId, const QList<MarkChange>& changes,
                              const MapaAsistencias& stored, const std::function<QString()>& newId);

// The stored mark of a student on `fecha`, only when it is dated that very day.
const Asistencia* markOn(const MapaAsistencias& stored, const QString& alumnoId, const QDate& fecha);

// The state a typed letter sets: P, F, R or J, either case.
std::optional<EstadoAsistencia> estadoForKey(const QString& text);
// The name the attendance screens give a state: "Presente", "Falta", "Retardo", "Justificado".
QString estadoLabel(EstadoAsistencia estado);

} // namespace tavoru
