#pragma once

#include "CalendarioEscolar.h"
#include "ParentsReport.h"
#include "StudentRecord.h"

#include <QString>

#include <optional>

namespace tavoru {

class KeyValueStore;
class PreferencesService;

// Where a student's record and the parents' report read from: the store itself (so opening a record
// never changes what the screens' holders hold), the teacher's name and state, and the calendar in
// force for the group's school.
struct StudentReportSources {
    KeyValueStore& store;
    PreferencesService& preferences;
    CalendarioEscolar calendario;
};

// The parents' report of a group's trimester, or of one of its students: the heading of the group's
// school and the trimester's records. An unknown group gives a report without heading data; an unknown
// or deleted student, one without pages. Store failures go on to the caller.
ParentsReport gatherParentsReport(const StudentReportSources& sources, const QString& grupoId,
                                  const QString& grupoNombre, int trimestre,
                                  const std::optional<QString>& alumnoId = std::nullopt);

// One student's record over the school year; none when the group holds no such active student.
// Store failures go on to the caller.
std::optional<StudentRecordData> gatherStudentRecord(const StudentReportSources& sources,
                                                     const QString& grupoId, const QString& alumnoId);

} // namespace tavoru
