#pragma once

#include "Calificacion.h"
#include "RecordDocument.h"

#include <QStringList>

namespace tavoru {

// Grades, stored under "calificaciones_data". Never deleted; an unusable document is a failure.
class LocalCalificacionRepository {
public:
    // The store key of the document.
    static constexpr QLatin1String kKey{"calificaciones_data"};

    explicit LocalCalificacionRepository(KeyValueStore& store);

    QList<Calificacion> getCalificacionesPorEvidencias(const QStringList& evidenciaIds) const;
    void saveCalificacion(const Calificacion& calificacion) const;

private:
    RecordDocument<Calificacion> m_document;
};

} // namespace tavoru
