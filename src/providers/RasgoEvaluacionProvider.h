#pragma once

#include "LocalRasgoEvaluacionRepository.h"
#include "RecordProvider.h"

#include <memory>

namespace tavoru {

// The evaluation traits of one group. A group without any trait gets the default ones on loading.
class RasgoEvaluacionProvider : public RecordProvider {
    Q_OBJECT
public:
    explicit RasgoEvaluacionProvider(KeyValueStore& store, QObject* parent = nullptr);

    // The traits that are not deleted, in loaded order.
    QList<RasgoEvaluacion> rasgos() const;
    QList<RasgoEvaluacion> getRasgosPorCampo(const QString& campoFormativo) const;
    // 64-bit: a percentage has no upper limit, so a few large ones must not overflow.
    qint64 sumPuntosCampo(const QString& campoFormativo) const;

    void loadRasgos(const QString& grupoId);
    RasgoEvaluacion addRasgo(const QString& grupoId, const QString& campoFormativo, const QString& nombre,
                             int porcentaje);
    void updateRasgo(const RasgoEvaluacion& rasgo);
    void deleteRasgo(const RasgoEvaluacion& rasgo);

private:
    static QList<RasgoEvaluacion> defaultRasgos(const QString& grupoId);

    std::unique_ptr<LocalRasgoEvaluacionRepository> m_repository;
    QList<RasgoEvaluacion> m_loaded; // deleted traits included
};

} // namespace tavoru
