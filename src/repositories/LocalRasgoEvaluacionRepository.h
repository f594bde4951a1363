#pragma once

#include "RasgoEvaluacion.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Evaluation traits, stored as recordkinds::rasgos(): one document per group. Deletion is soft
// (deletedAt); an unusable document is a failure.
class LocalRasgoEvaluacionRepository {
public:
    explicit LocalRasgoEvaluacionRepository(KeyValueStore& store)
        : m_store(store) {}

    // Every trait of the group, deleted ones included.
    QList<RasgoEvaluacion> getRasgos(const QString& grupoId) const;
    // Writes the list as the whole document of its first trait's group; an empty list writes nothing.
    void saveRasgos(const QList<RasgoEvaluacion>& rasgos) const;
    void saveRasgo(const RasgoEvaluacion& rasgo) const;
    void deleteRasgo(const RasgoEvaluacion& rasgo) const;

private:
    RecordRows<RasgoEvaluacion> documentOf(const QString& grupoId) const;

    KeyValueStore& m_store;
};

} // namespace tavoru
