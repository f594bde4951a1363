#pragma once

#include "Evidencia.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Evidences, stored as recordkinds::evidencias(). Deletion is soft; an unusable document is a failure.
class LocalEvidenciaRepository {
public:
    explicit LocalEvidenciaRepository(KeyValueStore& store);

    QList<Evidencia> getEvidenciasPorGrupoTrimestre(const QString& grupoId, int trimestre) const;
    void saveEvidencia(const Evidencia& evidencia) const;
    // Stores the given value with isDeleted set (it replaces the stored one as it is).
    void deleteEvidencia(const Evidencia& evidencia) const;

private:
    RecordRows<Evidencia> m_records;
};

} // namespace tavoru
