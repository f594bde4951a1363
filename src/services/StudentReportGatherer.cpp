/*
 * Gathers the records for the parents' report and for one student's record, then hands them to the
 * builders that work out the result. Everything is read from the store through repositories made
 * for the call, while the calendar comes ready in the sources and sets the attendance dates.
 * Evidences are read before grades in both paths, because their ids select the grades.
 */
#include "StudentReportGatherer.h"

#include "ExportDialogRules.h"
#include "LocalAlumnoRepository.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalGrupoRepository.h"
#include "LocalObservacionRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "PreferencesService.h"
#include "RegisterInputGatherer.h"

namespace tavoru {

namespace {

// Evidence → student → grade, the later of two grades of one student winning, as the grade holder
// keeps them for the trimester page.
MapaCalificaciones gradesOf(KeyValueStore& store, const QList<Evidencia>& evidencias) {
    QStringList ids;
    for (const Evidencia& evidencia : evidencias)
        ids.append(evidencia.id());
    MapaCalificaciones map;
    // With no evidences there is nothing to look up, so the repository is not asked.
    if (ids.isEmpty())
        return map;
    // "Later" means later in the order the repository returns: a 7 followed by a 9 for the same
    // evidence and student leaves the 9.
    for (const Calificacion& calificacion :
         LocalCalificacionRepository(store).getCalificacionesPorEvidencias(ids))
        map[calificacion.evidenciaId()].insert(calificacion.alumnoId(), calificacion);
    return map;
}

QList<Asistencia> marksBetween(KeyValueStore& store, const QString& grupoId, const QDate& first,
                               const QDate& last) {
    // An unset or reversed range gives no marks and reads nothing. Equal dates pass, as a range of
    // one day.
    if (!first.isValid() || !last.isValid() || last < first)
        return {};
    return LocalAsistenciaRepository(store).getAsistenciasPorGrupoRango(grupoId, first.startOfDay(),
                                                                        last.startOfDay());
}

} // namespace

ParentsReport gatherParentsReport(const StudentReportSources& sources, const QString& grupoId,
                                  const QString& grupoNombre, int trimestre,
                                  const std::optional<QString>& alumnoId) {
    KeyValueStore& store = sources.store;
    // The school is resolved first because its key is needed for the state in the heading.
    const RegisterSchool school =
        resolveRegisterSchool(grupoId, LocalGrupoRepository(store).getAllGruposActive(),
                              LocalCentroTrabajoRepository(store).getCentros());
    ParentsReportInput input;
    input.encabezado.escuelaNombre = school.nombre;
    input.encabezado.escuelaClave = school.clave;
    input.encabezado.escuelaZona = school.zona;
    input.encabezado.escuelaSector = school.sector;
    input.encabezado.cicloEscolar = school.cicloEscolar;
    input.encabezado.grupoNombre = grupoNombre;
    input.encabezado.docente = sources.preferences.getMaestroName();
    input.encabezado.estado = registerEstado(sources.preferences, school.clave);
    input.encabezado.trimestre = trimestre;
    input.grupoNombre = grupoNombre;
    // Only the builder applies this choice; the records below are read for the whole group even
    // when one student is asked for.
    input.soloAlumnoId = alumnoId;
    input.alumnos = LocalAlumnoRepository(store).getAlumnos(grupoId);
    // Both dates must be set before the marks are read, since they bound that query.
    std::tie(input.desde, input.hasta) = sources.calendario.getTrimesterRange(trimestre);
    input.asistencias = marksBetween(store, grupoId, input.desde, input.hasta);
    input.rasgos = LocalRasgoEvaluacionRepository(store).getRasgos(grupoId);
    input.evidencias = LocalEvidenciaRepository(store).getEvidenciasPorGrupoTrimestre(grupoId, trimestre);
    input.calificaciones = gradesOf(store, input.evidencias);
    const auto notas = LocalObservacionRepository(store).getObservacionesDelTrimestre(grupoId, trimestre);
    // Only the text of each note is passed on, under the key the repository gave it.
    for (auto it = notas.cbegin(); it != notas.cend(); ++it)
        input.observaciones.insert(it.key(), it->texto());
    return buildParentsReport(input);
}

std::optional<StudentRecordData> gatherStudentRecord(const StudentReportSources& sources,
                                                     const QString& grupoId, const QString& alumnoId) {
    KeyValueStore& store = sources.store;
    StudentRecordInput input;
    // The flag is needed because a default Alumno in the input would not show that the search
    // failed.
    bool found = false;
    for (const Alumno& alumno : LocalAlumnoRepository(store).getAlumnos(grupoId)) {
        if (alumno.id() == alumnoId) {
            input.alumno = alumno;
            found = true;
            break;
        }
    }
    // Leaving here spares all the later reads for a student the group does not have.
    if (!found)
        return std::nullopt;
    input.calendario = sources.calendario;
    // One range runs from the start of the first trimester to the end of the third, so days
    // between trimesters are covered too.
    input.asistencias = marksBetween(store, grupoId, input.calendario.t1Inicio(), input.calendario.t3Fin());
    input.rasgos = LocalRasgoEvaluacionRepository(store).getRasgos(grupoId);
    const LocalEvidenciaRepository evidencias(store);
    QList<Evidencia> todas;
    // Trimesters count from 1 and the array from 0, so trimester 2 goes into slot 1. The evidences
    // are also joined in one list so that a single lookup brings the grades of the whole year.
    for (int t = 1; t <= 3; ++t) {
        input.evidencias[size_t(t - 1)] = evidencias.getEvidenciasPorGrupoTrimestre(grupoId, t);
        todas += input.evidencias[size_t(t - 1)];
    }
    input.calificaciones = gradesOf(store, todas);
    const LocalObservacionRepository notas(store);
    for (int t = 1; t <= 3; ++t) {
        const std::optional<ObservacionTrimestre> nota = notas.getObservacion(grupoId, alumnoId, t);
        // A trimester without a note gets an empty text, so all three slots are set.
        input.observaciones[size_t(t - 1)] = nota ? nota->texto() : QString();
    }
    return buildStudentRecord(input);
}

} // namespace tavoru
