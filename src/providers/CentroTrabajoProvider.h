#pragma once

#include "LocalCentroTrabajoRepository.h"
#include "RecordProvider.h"

#include <memory>

namespace tavoru {

// The teacher's schools that are not deleted, in stored order.
class CentroTrabajoProvider : public RecordProvider {
    Q_OBJECT
public:
    // Loads the schools at once.
    explicit CentroTrabajoProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QList<CentroTrabajo>& centros() const { return m_centros; }

    void loadCentros();
    void addCentro(const CentroTrabajo& centro);
    void updateCentro(const CentroTrabajo& centro);
    void deleteCentro(const QString& id);

private:
    std::unique_ptr<LocalCentroTrabajoRepository> m_repository;
    QList<CentroTrabajo> m_centros;
};

} // namespace tavoru
