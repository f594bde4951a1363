#pragma once

#include "LocalEvidenciaRepository.h"
#include "RecordProvider.h"

#include <memory>

namespace tavoru {

// The evidences of one group and trimester.
class EvidenciaProvider : public RecordProvider {
    Q_OBJECT
public:
    explicit EvidenciaProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QList<Evidencia>& evidencias() const { return m_evidencias; }

    void loadEvidencias(const QString& grupoId, int trimestre);
    Evidencia addEvidencia(const QString& grupoId, int trimestre, const QString& nombre,
                           const QString& rasgoId, const QDateTime& fechaCreacion);
    void updateEvidencia(const Evidencia& evidencia);
    void deleteEvidencia(const Evidencia& evidencia);

private:
    std::unique_ptr<LocalEvidenciaRepository> m_repository;
    QList<Evidencia> m_evidencias;
};

} // namespace tavoru
