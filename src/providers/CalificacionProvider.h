#pragma once

#include "LocalCalificacionRepository.h"
#include "RecordProvider.h"

#include <QHash>
#include <memory>
#include <optional>

namespace tavoru {

// The grades of a set of evidences: evidence id → student id → grade.
class CalificacionProvider : public RecordProvider {
    Q_OBJECT
public:
    explicit CalificacionProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QHash<QString, QHash<QString, Calificacion>>& calificaciones() const { return m_calificaciones; }

    void loadCalificaciones(const QStringList& evidenciaIds);
    std::optional<Calificacion> getCalificacion(const QString& evidenciaId, const QString& alumnoId) const;
    // Stores the grade, reusing the id of the held grade of that evidence and student.
    void setCalificacion(const QString& alumnoId, const QString& evidenciaId, double valor);
    // Mean of the held grades of the evidence; nothing when it has none.
    std::optional<double> getPromedioEvidencia(const QString& evidenciaId) const;
    // Every held grade, evidence by evidence, in the order they were first held.
    QList<Calificacion> getAllLoadedCalificaciones() const;

private:
    void hold(const Calificacion& calificacion);

    std::unique_ptr<LocalCalificacionRepository> m_repository;
    QHash<QString, QHash<QString, Calificacion>> m_calificaciones;
    // Insertion order of evidences and of students within each, for getAllLoadedCalificaciones.
    QStringList m_evidenceOrder;
    QHash<QString, QStringList> m_studentOrder;
};

} // namespace tavoru
