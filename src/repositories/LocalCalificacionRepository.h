#pragma once

#include "Calificacion.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <QStringList>

namespace tavoru {

// Grades, stored as recordkinds::calificaciones(). Never deleted; an unusable document is a failure.
class LocalCalificacionRepository {
public:
    explicit LocalCalificacionRepository(KeyValueStore& store);

    QList<Calificacion> getCalificacionesPorEvidencias(const QStringList& evidenciaIds) const;
    void saveCalificacion(const Calificacion& calificacion) const;

private:
    RecordRows<Calificacion> m_records;
};

} // namespace tavoru
