#pragma once

#include "LocalAsistenciaRepository.h"
#include "RecordProvider.h"

#include <QHash>
#include <memory>

namespace tavoru {

// The attendance marks of one group in one month.
class AsistenciaProvider : public RecordProvider {
    Q_OBJECT
public:
    explicit AsistenciaProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QList<Asistencia>& asistencias() const { return m_asistencias; }

    void loadAsistencias(const QString& grupoId, int year, int month);
    // Reads a range without touching the held state.
    QList<Asistencia> getAsistenciasPorRango(const QString& grupoId, const QDateTime& start,
                                             const QDateTime& end) const;
    // Student id → day of the month → mark; of two marks of one student and day the later one wins.
    QHash<QString, QHash<int, Asistencia>> getMapaAsistencias() const;
    void saveAsistenciasChanges(const QList<Asistencia>& marks, const QString& grupoId, int year, int month);

private:
    std::unique_ptr<LocalAsistenciaRepository> m_repository;
    QList<Asistencia> m_asistencias;
};

} // namespace tavoru
