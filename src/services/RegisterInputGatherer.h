#pragma once

#include "ExportDialogRules.h"
#include "XlsxRegisterWriter.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tavoru {

class AlumnoProvider;
class AsistenciaProvider;
class CalendarioProvider;
class CalificacionProvider;
class CentroTrabajoProvider;
class EvidenciaProvider;
class GrupoProvider;
class PreferencesService;
class RasgoEvaluacionProvider;

// The state holders a register is gathered from. The export dialog hands in the ones of its scope;
// tavoru-cli makes its own on the store.
struct RegisterHolders {
    AlumnoProvider& alumnos;
    AsistenciaProvider& asistencias;
    RasgoEvaluacionProvider& rasgos;
    EvidenciaProvider& evidencias;
    CalificacionProvider& calificaciones;
    GrupoProvider& grupos;          // must hold the group for its school year and school
    CentroTrabajoProvider& centros; // must hold the group's school
    PreferencesService& preferences;
    const CalendarioProvider& calendario; // the calendar in force for the group's school
};

// Everything the register of one group and trimester shows, with the chosen options. The students are
// the holder's list, loaded first when it holds another group's. Attendance is read only when that
// section is chosen and a period is given; traits, evidences and grades only for the evaluation
// section (loading traits gives a group without any the default ones, as the trimester page does).
// The attendance sheet tells the days without classes by the holder's calendar (the built-in one of
// `today` when none is active) and leaves the days after `today` empty. Store failures go on to the
// caller.
XlsxRegisterInput gatherRegisterInput(const RegisterHolders& holders, const QString& grupoId,
                                      const QString& grupoNombre, int trimestre, const ExportChoices& choices,
                                      const std::optional<RegisterPeriod>& rango,
                                      const QDate& today = QDate::currentDate());

// The trimester's range of the holder's active calendar, or of the built-in one when none is active,
// ending today while the trimester is under way.
DefaultPeriod defaultRegisterPeriod(const CalendarioProvider& calendario, int trimestre,
                                    const QDate& today = QDate::currentDate());

// The state the register's heading names: the teacher's chosen one; until the teacher chooses, the one
// the school's key names (the default is one state among 32), else the default.
QString registerEstado(PreferencesService& preferences, const QString& escuelaClave);

// Where a register goes when no folder is chosen: the user's downloads folder, else the documents
// folder.
QString defaultRegisterFolder();

} // namespace tavoru
