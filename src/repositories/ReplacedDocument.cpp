#include "ReplacedDocument.h"

#include "Alumno.h"
#include "Asistencia.h"
#include "CalendarioEscolar.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "Evidencia.h"
#include "Grupo.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "RasgoEvaluacion.h"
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
    if (key == QLatin1String("centros_trabajo"))
        setAsideAs<CentroTrabajo>(store, batch, key);
    else if (key == QLatin1String("grupos"))
        setAsideAs<Grupo>(store, batch, key);
    else if (key == QLatin1String("alumnos"))
        setAsideAs<Alumno>(store, batch, key);
    else if (key == QLatin1String("asistencias"))
        setAsideAs<Asistencia>(store, batch, key);
    else if (key == QLatin1String("evidencias_data"))
        setAsideAs<Evidencia>(store, batch, key);
    else if (key == QLatin1String("calificaciones_data"))
        setAsideAs<Calificacion>(store, batch, key);
    else if (key == QLatin1String("calendarios_escolares"))
        setAsideAs<CalendarioEscolar>(store, batch, key);
    else if (LocalRasgoEvaluacionRepository::isDocumentKey(key))
        setAsideAs<RasgoEvaluacion>(store, batch, key);
}

} // namespace tavoru
