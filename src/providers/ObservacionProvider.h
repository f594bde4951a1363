#pragma once

#include "LocalObservacionRepository.h"
#include "RecordProvider.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace tavoru {

// The teacher's trimester notes, one per student and trimester. Holds nothing: a note is read when a
// screen shows it, and every save notifies so the screens that show notes read again.
class ObservacionProvider : public RecordProvider {
    Q_OBJECT

public:
    explicit ObservacionProvider(KeyValueStore& store, QObject* parent = nullptr);

    // The note's text, empty without one.
    QString texto(const QString& grupoId, const QString& alumnoId, int trimestre) const;
    // Saves `texto` as the note (a blank text removes it). False, writing nothing, for a text longer
    // than ObservacionTrimestre::kMaxTexto characters. Store failures go on to the caller.
    [[nodiscard]] bool saveTexto(const QString& grupoId, const QString& alumnoId, int trimestre,
                                 const QString& texto,
                                 const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    std::unique_ptr<LocalObservacionRepository> m_repository;
};

} // namespace tavoru
