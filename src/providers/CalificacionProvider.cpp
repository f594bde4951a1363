#include "CalificacionProvider.h"

#include "Uuid.h"

namespace tavoru {

CalificacionProvider::CalificacionProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalCalificacionRepository>(store)) {}

void CalificacionProvider::hold(const Calificacion& calificacion) {
    auto evidence = m_calificaciones.find(calificacion.evidenciaId());
    if (evidence == m_calificaciones.end()) {
        evidence = m_calificaciones.insert(calificacion.evidenciaId(), {});
        m_evidenceOrder.append(calificacion.evidenciaId());
    }
    if (!evidence->contains(calificacion.alumnoId()))
        m_studentOrder[calificacion.evidenciaId()].append(calificacion.alumnoId());
    evidence->insert(calificacion.alumnoId(), calificacion);
}

void CalificacionProvider::loadCalificaciones(const QStringList& evidenciaIds) {
    loading([&] {
        const QList<Calificacion> stored = m_repository->getCalificacionesPorEvidencias(evidenciaIds);
        m_calificaciones.clear();
        m_evidenceOrder.clear();
        m_studentOrder.clear();
        for (const Calificacion& calificacion : stored)
            hold(calificacion);
    });
}

std::optional<Calificacion> CalificacionProvider::getCalificacion(const QString& evidenciaId,
                                                                  const QString& alumnoId) const {
    const auto evidence = m_calificaciones.constFind(evidenciaId);
    if (evidence == m_calificaciones.cend())
        return std::nullopt;
    const auto grade = evidence->constFind(alumnoId);
    if (grade == evidence->cend())
        return std::nullopt;
    return *grade;
}

void CalificacionProvider::setCalificacion(const QString& alumnoId, const QString& evidenciaId,
                                           double valor) {
    const auto held = getCalificacion(evidenciaId, alumnoId);
    const Calificacion calificacion(held ? held->id() : newUuid(), evidenciaId, alumnoId, valor);
    m_repository->saveCalificacion(calificacion);
    hold(calificacion);
    notify();
}

std::optional<double> CalificacionProvider::getPromedioEvidencia(const QString& evidenciaId) const {
    const auto evidence = m_calificaciones.constFind(evidenciaId);
    if (evidence == m_calificaciones.cend() || evidence->isEmpty())
        return std::nullopt;
    // Summed in the order the grades were first held, never in hash order: a different order can
    // change the last bit of the mean and flip a half-way rounding from one run to the next.
    double sum = 0;
    for (const QString& alumnoId : m_studentOrder.value(evidenciaId))
        sum += evidence->value(alumnoId).valor();
    return sum / double(evidence->size());
}

QList<Calificacion> CalificacionProvider::getAllLoadedCalificaciones() const {
    QList<Calificacion> all;
    for (const QString& evidenciaId : m_evidenceOrder) {
        const auto& grades = m_calificaciones[evidenciaId];
        for (const QString& alumnoId : m_studentOrder.value(evidenciaId))
            all.append(grades[alumnoId]);
    }
    return all;
}

} // namespace tavoru
