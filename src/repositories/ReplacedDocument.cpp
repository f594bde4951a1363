#include "ReplacedDocument.h"

#include "LocalAlumnoRepository.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCalendarioRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalGrupoRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "RecordDocument.h"

namespace tavoru {

namespace {

template <typename T> void setAsideAs(KeyValueStore& store, WriteBatch& batch, const QString& key) {
    // An empty text holds nothing worth keeping, whatever the kind's policy.
    const auto snapshot = RecordDocument<T>(store, key, UnreadableDocument::ReadsAsEmpty).load();
    if (snapshot.unreadable && !snapshot.unreadableText.isEmpty())
        detail::setAsideUnreadable(batch, key, snapshot.unreadableText, snapshot.reason);
}

} // namespace

void setAsideIfUnreadable(KeyValueStore& store, WriteBatch& batch, const QString& key) {
    if (key == LocalCentroTrabajoRepository::kKey)
        setAsideAs<CentroTrabajo>(store, batch, key);
    else if (key == LocalGrupoRepository::kKey)
        setAsideAs<Grupo>(store, batch, key);
    else if (key == LocalAlumnoRepository::kKey)
        setAsideAs<Alumno>(store, batch, key);
    else if (key == LocalAsistenciaRepository::kKey)
        setAsideAs<Asistencia>(store, batch, key);
    else if (key == LocalEvidenciaRepository::kKey)
        setAsideAs<Evidencia>(store, batch, key);
    else if (key == LocalCalificacionRepository::kKey)
        setAsideAs<Calificacion>(store, batch, key);
    else if (key == LocalCalendarioRepository::kKey)
        setAsideAs<CalendarioEscolar>(store, batch, key);
    else if (LocalRasgoEvaluacionRepository::isDocumentKey(key))
        setAsideAs<RasgoEvaluacion>(store, batch, key);
}

} // namespace tavoru
