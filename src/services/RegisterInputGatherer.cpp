/*
 * Collects into one XlsxRegisterInput what the register of a group and trimester needs, reading
 * through the state holders it is given. Loading is a side effect: the holders are left with this
 * group's records. The students come first, then the chosen sections, then the school, whose key
 * can also decide the state in the heading. The remaining functions give the defaults for the
 * period, the state and the folder.
 */
#include "RegisterInputGatherer.h"

#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "EvidenciaProvider.h"
#include "GrupoProvider.h"
#include "PreferencesService.h"
#include "RasgoEvaluacionProvider.h"
#include "SchoolClave.h"

#include <QStandardPaths>

namespace tavoru {

XlsxRegisterInput gatherRegisterInput(const RegisterHolders& holders, const QString& grupoId,
                                      const QString& grupoNombre, int trimestre, const ExportChoices& choices,
                                      const std::optional<RegisterPeriod>& rango, const QDate& today) {
    XlsxRegisterInput input;
    // A list that already belongs to this group is used as the holder has it, without loading it
    // again.
    if (holders.alumnos.grupoId() != grupoId)
        holders.alumnos.loadAlumnos(grupoId);
    input.alumnos = holders.alumnos.alumnos();
    // Without a range the marks stay empty, although the section's flag is still passed on below.
    if (choices.incluirAsistencias && rango)
        input.asistencias = holders.asistencias.getAsistenciasPorRango(grupoId, rango->first.startOfDay(),
                                                                       rango->last.startOfDay());
    if (choices.incluirEvaluacion) {
        holders.rasgos.loadRasgos(grupoId);
        input.rasgos = holders.rasgos.rasgos();
        holders.evidencias.loadEvidencias(grupoId, trimestre);
        input.evidencias = holders.evidencias.evidencias();
        // Grades are looked up by evidence id, so the evidences must be loaded first. With no
        // evidences the holder is not asked at all, and the grades stay empty instead of taking
        // what it held before.
        if (!input.evidencias.isEmpty()) {
            QStringList ids;
            for (const Evidencia& evidencia : input.evidencias)
                ids.append(evidencia.id());
            holders.calificaciones.loadCalificaciones(ids);
            input.calificaciones = holders.calificaciones.getAllLoadedCalificaciones();
        }
    }
    // Groups and schools are not loaded here; the lists are used as their holders have them.
    const RegisterSchool school =
        resolveRegisterSchool(grupoId, holders.grupos.grupos(), holders.centros.centros());

    input.formato = choices.formato;
    input.formatoNombreAlumnos = choices.formatoNombreAlumnos;
    input.formatoNombreAsistencias = choices.formatoNombreAsistencias;
    input.formatoNombreEvaluacion = choices.formatoNombreEvaluacion;
    input.trimestre = trimestre;
    input.rango = rango;
    // The active calendar is read only after the check. The fallback is built from the same
    // `today` that goes into `hoy`, so the two agree.
    input.calendario = holders.calendario.hasActiveCalendario() ? holders.calendario.activeCalendario()
                                                                : CalendarioEscolar::fallback(today);
    input.hoy = today;
    input.incluirAlumnos = choices.incluirAlumnos;
    input.incluirCurp = choices.incluirCurp;
    input.incluirAsistencias = choices.incluirAsistencias;
    input.incluirEvaluacion = choices.incluirEvaluacion;
    input.incluirConcentrado = choices.incluirConcentrado;
    input.nivelDetalle = choices.nivelDetalle;
    input.resumido = choices.resumido;
    input.grupoNombre = grupoNombre;
    input.cicloEscolar = school.cicloEscolar;
    input.escuelaNombre = school.nombre;
    input.escuelaClave = school.clave;
    input.escuelaZona = school.zona;
    input.escuelaSector = school.sector;
    input.docente = holders.preferences.getMaestroName();
    input.estado = registerEstado(holders.preferences, school.clave);
    return input;
}

// An empty optional tells defaultPeriod that no calendar is active; the choice of a substitute is
// left to it.
DefaultPeriod defaultRegisterPeriod(const CalendarioProvider& calendario, int trimestre, const QDate& today) {
    std::optional<CalendarioEscolar> active;
    if (calendario.hasActiveCalendario())
        active = calendario.activeCalendario();
    return defaultPeriod(active, trimestre, today);
}

QString registerEstado(PreferencesService& preferences, const QString& escuelaClave) {
    // The chosen state is asked for, not getEstadoMexico, because that getter's default would hide
    // that nothing was chosen. If the teacher chose "Yucatán", that wins whatever the key says;
    // with no choice and a key that gives no state, the result is "Quintana Roo".
    return preferences.getChosenEstadoMexico().value_or(
        estadoDeClave(escuelaClave).value_or(QString(PreferencesService::kDefaultEstado)));
}

QString defaultRegisterFolder() {
    // Qt returns an empty text when it cannot determine a location, so the result is empty too if
    // both folders are unknown.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty())
        return downloads;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace tavoru
