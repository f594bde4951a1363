#include "RasgoEvaluacionProvider.h"

#include "FormativeFields.h"
#include "RecordListOps.h"
#include "TraitPercentages.h"
#include "Uuid.h"

namespace tavoru {

RasgoEvaluacionProvider::RasgoEvaluacionProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalRasgoEvaluacionRepository>(store)) {}

QList<RasgoEvaluacion> RasgoEvaluacionProvider::rasgos() const {
    return filtered<RasgoEvaluacion>(m_loaded, [](const RasgoEvaluacion& r) { return !r.deletedAt(); });
}

QList<RasgoEvaluacion> RasgoEvaluacionProvider::getRasgosPorCampo(const QString& campoFormativo) const {
    return filtered<RasgoEvaluacion>(m_loaded, [&](const RasgoEvaluacion& r) {
        return !r.deletedAt() && r.campoFormativo() == campoFormativo;
    });
}

qint64 RasgoEvaluacionProvider::sumPuntosCampo(const QString& campoFormativo) const {
    return sumaPorcentajesCampo(campoFormativo, m_loaded);
}

QList<RasgoEvaluacion> RasgoEvaluacionProvider::defaultRasgos(const QString& grupoId) {
    QList<RasgoEvaluacion> rasgos;
    for (const QString& campo : camposFormativos()) {
        for (const QString& nombre : nombresRasgosPorDefecto())
            rasgos.append(RasgoEvaluacion(newUuid(), grupoId, campo, nombre, 50, std::nullopt));
    }
    return rasgos;
}

void RasgoEvaluacionProvider::loadRasgos(const QString& grupoId) {
    loading([&] {
        QList<RasgoEvaluacion> loaded = m_repository->getRasgos(grupoId);
        if (loaded.isEmpty()) {
            loaded = defaultRasgos(grupoId);
            m_repository->saveRasgos(loaded);
        }
        m_loaded = loaded;
    });
}

RasgoEvaluacion RasgoEvaluacionProvider::addRasgo(const QString& grupoId, const QString& campoFormativo,
                                                  const QString& nombre, int porcentaje) {
    const RasgoEvaluacion rasgo(newUuid(), grupoId, campoFormativo, nombre, porcentaje, std::nullopt);
    m_repository->saveRasgo(rasgo);
    m_loaded.append(rasgo);
    notify();
    return rasgo;
}

void RasgoEvaluacionProvider::updateRasgo(const RasgoEvaluacion& rasgo) {
    m_repository->saveRasgo(rasgo);
    if (replaceFirst(m_loaded, rasgo))
        notify();
}

void RasgoEvaluacionProvider::deleteRasgo(const RasgoEvaluacion& rasgo) {
    m_repository->deleteRasgo(rasgo);
    if (replaceFirst(m_loaded, rasgo.markAsDeleted()))
        notify();
}

} // namespace tavoru
