#pragma once

#include "CentroTrabajo.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Schools, stored as recordkinds::centros(). Deletion is soft; an unusable document reads as empty.
class LocalCentroTrabajoRepository {
public:
    explicit LocalCentroTrabajoRepository(KeyValueStore& store);

    QList<CentroTrabajo> getCentros() const;
    void addCentro(const CentroTrabajo& centro) const;
    void updateCentro(const CentroTrabajo& centro) const;
    void deleteCentro(const QString& id) const;

private:
    RecordRows<CentroTrabajo> m_records;
};

} // namespace tavoru
