#pragma once

#include "Calificacion.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <QStringList>

namespace tavoru {

// Grades, stored under "calificaciones_data". Never deleted; an unusable document is a failure.
class LocalCalificacionRepository {
public:
    // The store key of the document.
    static constexpr QLatin1String kKey = recordkeys::kCalificaciones;

    explicit LocalCalificacionRepository(KeyValueStore& store);

    QList<Calificacion> getCalificacionesPorEvidencias(const QStringList& evidenciaIds) const;
    void saveCalificacion(const Calificacion& calificacion) const;

private:
    RecordRows<Calificacion> m_records;
};

} // namespace tavoru
