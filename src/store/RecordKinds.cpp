#include "RecordKinds.h"

#include "Alumno.h"
#include "Asistencia.h"
#include "CalendarioEscolar.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "Evidencia.h"
#include "Grupo.h"
#include "IsoDate.h"
#include "JsonReader.h"
#include "ObservacionTrimestre.h"
#include "RasgoEvaluacion.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <optional>

namespace tavoru {

namespace {

const QString kSetAsideMarker = QStringLiteral(".unreadable.");

// Parsing the whole record proves it readable, so a stored row never fails its repository.
template <typename T> RecordColumns idOnly(const JsonObject& object) {
    return {T::fromJson(object).id(), {}, {}, {}};
}

RecordColumns alumnoColumns(const JsonObject& object) {
    const Alumno alumno = Alumno::fromJson(object);
    return {alumno.id(), alumno.grupoId(), {}, {}};
}

RecordColumns asistenciaColumns(const JsonObject& object) {
    const Asistencia mark = Asistencia::fromJson(object);
    return {mark.id(), mark.grupoId(), {}, formatIsoDate(mark.fecha())};
}

RecordColumns evidenciaColumns(const JsonObject& object) {
    const Evidencia evidencia = Evidencia::fromJson(object);
    return {evidencia.id(), evidencia.grupoId(), {}, {}};
}

RecordColumns calificacionColumns(const JsonObject& object) {
    const Calificacion grade = Calificacion::fromJson(object);
    return {grade.id(), {}, grade.evidenciaId(), {}};
}

RecordColumns observacionColumns(const JsonObject& object) {
    const ObservacionTrimestre nota = ObservacionTrimestre::fromJson(object);
    return {nota.id(), nota.grupoId(), {}, {}};
}

// Places in kKinds, for the named accessors.
enum KindAt : std::size_t {
    kCentrosAt,
    kGruposAt,
    kAlumnosAt,
    kAsistenciasAt,
    kEvidenciasAt,
    kCalificacionesAt,
    kCalendariosAt,
    kRasgosAt,
    kObservacionesAt,
    kKindCount,
};

// The list of kinds. The smallest kinds go up first (schools, groups, students, calendars, traits,
// evidences, grades, the students' trimester notes) and the many attendance marks last, so a slow
// connection sends what is quick to send before what takes long; a download reads the calendars, the
// notes and the traits last.
constexpr std::array<RecordKind, kKindCount> kKinds = {{
    {.key = QLatin1String("centros_trabajo"),
     .perGroup = false,
     .table = "centros_trabajo",
     .uploadOrder = 0,
     .downloadOrder = 0,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = nullptr,
     .columnsOf = idOnly<CentroTrabajo>},
    {.key = QLatin1String("grupos"),
     .perGroup = false,
     .table = "grupos",
     .uploadOrder = 1,
     .downloadOrder = 1,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = nullptr,
     .columnsOf = idOnly<Grupo>},
    {.key = QLatin1String("alumnos"),
     .perGroup = false,
     .table = "alumnos",
     .uploadOrder = 2,
     .downloadOrder = 2,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = "grupo",
     .columnsOf = alumnoColumns},
    {.key = QLatin1String("asistencias"),
     .perGroup = false,
     .table = "asistencias",
     .uploadOrder = 8,
     .downloadOrder = 3,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = "grupo, fecha",
     .columnsOf = asistenciaColumns},
    {.key = QLatin1String("evidencias_data"),
     .perGroup = false,
     .table = "evidencias",
     .uploadOrder = 5,
     .downloadOrder = 4,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = "grupo",
     .columnsOf = evidenciaColumns},
    {.key = QLatin1String("calificaciones_data"),
     .perGroup = false,
     .table = "calificaciones",
     .uploadOrder = 6,
     .downloadOrder = 5,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = "evidencia",
     .columnsOf = calificacionColumns},
    // The calendars stay when local data is cleared: they describe the schools' year, not the teacher.
    {.key = QLatin1String("calendarios_escolares"),
     .perGroup = false,
     .table = "calendarios_escolares",
     .uploadOrder = 3,
     .downloadOrder = 6,
     .sync = SyncRule::SchoolCalendars,
     .clearedWithLocalData = false,
     .index = nullptr,
     .columnsOf = idOnly<CalendarioEscolar>},
    {.key = QLatin1String("rasgos_evaluacion_"),
     .perGroup = true,
     .table = "rasgos_evaluacion",
     .uploadOrder = 4,
     .downloadOrder = 8,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = nullptr,
     .columnsOf = idOnly<RasgoEvaluacion>},
    {.key = QLatin1String("observaciones_trimestre"),
     .perGroup = false,
     .table = "observaciones_trimestre",
     .uploadOrder = 7,
     .downloadOrder = 7,
     .sync = SyncRule::CopyAll,
     .clearedWithLocalData = true,
     .index = "grupo",
     .columnsOf = observacionColumns},
}};

// Each order names every kind once.
constexpr bool isPermutation(int RecordKind::*place) {
    std::array<bool, kKindCount> taken{};
    for (const RecordKind& kind : kKinds) {
        const int at = kind.*place;
        if (at < 0 || at >= int(kKindCount) || taken[std::size_t(at)])
            return false;
        taken[std::size_t(at)] = true;
    }
    return true;
}
static_assert(isPermutation(&RecordKind::uploadOrder), "each kind needs its own place in the upload");
static_assert(isPermutation(&RecordKind::downloadOrder), "each kind needs its own place in the download");

} // namespace

QString RecordKind::documentKey(const QString& grupoId) const {
    return perGroup ? key + grupoId : QString(key);
}

bool forEachRecordElement(const RecordKind& kind, const QByteArray& text,
                          const std::function<void(const RecordElement&)>& each) {
    return forEachArrayElement(text, [&](qsizetype index, TextSpan span, const JsonObject* object) {
        RecordElement element{index, span, nullptr, {}};
        std::optional<RecordColumns> columns;
        if (!object) {
            element.problem = QStringLiteral("no es un objeto JSON");
        } else {
            try {
                columns = kind.columnsOf(*object);
                element.columns = &*columns;
            } catch (const RecordFormatError& error) {
                element.problem = QString::fromUtf8(error.what());
            }
        }
        each(element);
    });
}

bool isSetAsideKey(const QString& key) {
    return key.contains(kSetAsideMarker);
}

QString setAsideKeyFor(const QString& key, const QString& part) {
    const QString moment =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    return key + kSetAsideMarker + moment + (part.isEmpty() ? QString() : QLatin1Char('.') + part);
}

std::span<const RecordKind> allRecordKinds() {
    return kKinds;
}

QList<const RecordKind*> recordKindsInOrder(int RecordKind::*place) {
    QList<const RecordKind*> kinds;
    for (const RecordKind& kind : kKinds)
        kinds.append(&kind);
    std::sort(kinds.begin(), kinds.end(),
              [place](const RecordKind* a, const RecordKind* b) { return a->*place < b->*place; });
    return kinds;
}

const RecordKind* recordKindOf(const QString& key) {
    for (const RecordKind& kind : kKinds) {
        if (key == kind.key)
            return &kind;
    }
    for (const RecordKind& kind : kKinds) {
        if (kind.perGroup && key.startsWith(kind.key) && !isSetAsideKey(key))
            return &kind;
    }
    return nullptr;
}

QString documentNameOf(const QString& key) {
    const RecordKind* kind = recordKindOf(key);
    return kind && kind->perGroup ? key.mid(kind->key.size()) : QString();
}

namespace recordkinds {
const RecordKind& centros() {
    return kKinds[kCentrosAt];
}
const RecordKind& grupos() {
    return kKinds[kGruposAt];
}
const RecordKind& alumnos() {
    return kKinds[kAlumnosAt];
}
const RecordKind& asistencias() {
    return kKinds[kAsistenciasAt];
}
const RecordKind& evidencias() {
    return kKinds[kEvidenciasAt];
}
const RecordKind& calificaciones() {
    return kKinds[kCalificacionesAt];
}
const RecordKind& calendarios() {
    return kKinds[kCalendariosAt];
}
const RecordKind& rasgos() {
    return kKinds[kRasgosAt];
}
const RecordKind& observaciones() {
    return kKinds[kObservacionesAt];
}
} // namespace recordkinds

} // namespace tavoru
