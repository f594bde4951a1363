#pragma once

#include "CentroTrabajo.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Schools, stored under "centros_trabajo". Deletion is soft; an unusable document reads as empty.
class LocalCentroTrabajoRepository {
public:
    // The store key of the document.
    static constexpr QLatin1String kKey = recordkeys::kCentros;

    explicit LocalCentroTrabajoRepository(KeyValueStore& store);

    QList<CentroTrabajo> getCentros() const;
    void addCentro(const CentroTrabajo& centro) const;
    void updateCentro(const CentroTrabajo& centro) const;
    void deleteCentro(const QString& id) const;

private:
    RecordRows<CentroTrabajo> m_records;
};

} // namespace tavoru
