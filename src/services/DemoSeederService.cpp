/*
 * Creates and removes a demonstration school in the store: one school with a calendar and a group,
 * 25 students, 20 traits, 120 evidences and 3000 grades. Both operations work on a
 * PendingDocuments, which reads documents from the store, keeps the changed ones in memory and
 * turns them into a single batch. Seeding first clears any earlier demo school in that same set of
 * changes and then appends the new records. The school is recognised by kClaveDemo, and what
 * belongs to it is found by following ids from school to group, from group to evidence and from
 * evidence to grade.
 */
#include "DemoSeederService.h"

#include "Alumno.h"
#include "BuiltInCalendarios.h"
#include "CalendarioEscolar.h"
#include "Calificacion.h"
#include "CentroTrabajo.h"
#include "Evidencia.h"
#include "FormativeFields.h"
#include "Grupo.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "RasgoEvaluacion.h"
#include "RecordJson.h"
#include "RecordKinds.h"
#include "RestorePointService.h"
#include "Uuid.h"

#include <QDebug>
#include <QSet>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace tavoru {

namespace {

// Documents shared by all schools. Traits are not among them: they have one document per group, so
// their key is built from the group's id where it is needed.
const QString kCentrosKey = recordkinds::centros().documentKey();
const QString kGruposKey = recordkinds::grupos().documentKey();
const QString kAlumnosKey = recordkinds::alumnos().documentKey();
const QString kEvidenciasKey = recordkinds::evidencias().documentKey();
const QString kCalificacionesKey = recordkinds::calificaciones().documentKey();
const QString kCalendariosKey = recordkinds::calendarios().documentKey();

// Plain pointers to UTF-8 literals, so the table can be constexpr; utf8() converts them when the
// records are built.
struct DemoStudent {
    const char* nombres;
    const char* paterno;
    const char* materno;
    const char* genero;
};

// A student's position goes into the enrolment number and the CURP built in seedInto(), so
// reordering rows changes both. The array size must match the rows: too few would leave null
// pointers at the end, too many do not compile.
constexpr std::array<DemoStudent, 25> kStudents = {{
    {"Mateo", "González", "Torres", "Masculino"},    {"Sofía", "Rodríguez", "López", "Femenino"},
    {"Santiago", "Hernández", "Gómez", "Masculino"}, {"Valentina", "López", "Flores", "Femenino"},
    {"Sebastián", "Pérez", "Martínez", "Masculino"}, {"Camila", "Martínez", "Sánchez", "Femenino"},
    {"Alexander", "García", "Ramírez", "Masculino"}, {"Isabella", "Sánchez", "González", "Femenino"},
    {"Daniel", "Flores", "Díaz", "Masculino"},       {"Mariana", "Ramírez", "Cruz", "Femenino"},
    {"Leonardo", "Cruz", "Morales", "Masculino"},    {"Valeria", "Gómez", "Ortiz", "Femenino"},
    {"Emmanuel", "Morales", "Vázquez", "Masculino"}, {"Luciana", "Vázquez", "Ruiz", "Femenino"},
    {"Emiliano", "Ruiz", "Castillo", "Masculino"},   {"Jimena", "Castillo", "Jiménez", "Femenino"},
    {"Diego", "Jiménez", "Muñoz", "Masculino"},      {"Regina", "Muñoz", "Salazar", "Femenino"},
    {"Gabriel", "Salazar", "Ortega", "Masculino"},   {"Renata", "Ortega", "Rojas", "Femenino"},
    {"Samuel", "Rojas", "Castro", "Masculino"},      {"Victoria", "Castro", "Romero", "Femenino"},
    {"Gael", "Romero", "Vargas", "Masculino"},       {"Natalia", "Vargas", "Herrera", "Femenino"},
    {"Joaquín", "Herrera", "Méndez", "Masculino"},
}};

// Four traits per formative field, in the order of camposFormativos().
constexpr std::array<std::array<const char*, 4>, 5> kTraits = {{
    {"Comprensión Lectora", "Producción de Textos", "Ortografía y Redacción", "Expresión Oral"},
    {"Resolución de Problemas", "Pensamiento Lógico", "Indagación y Experimentos", "Cálculo Mental"},
    {"Historia y Cultura", "Geografía y Entorno", "Derechos y Ciudadanía", "Conciencia Ecológica"},
    {"Educación Socioemocional", "Hábitos de Vida Activa", "Expresión Artística", "Proyectos Comunitarios"},
    {"Comprensión Auditiva (Inglés)", "Lectura y Vocabulario (Inglés)", "Escritura y Gramática (Inglés)",
     "Conversación y Expresión (Inglés)"},
}};
// The four traits of a field share the weight equally: 4 x 25 = 100.
constexpr int kTraitPercent = 25;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The records of one document, each its JSON object text, in list order.
using Rows = QList<QByteArray>;

// The stored record documents as they will be once the pending changes are written, so that removing
// an earlier demo school and writing the new one can go to the store as one transaction.
class PendingDocuments {
public:
    // Keeps only a reference, so the store must outlive this object.
    explicit PendingDocuments(const KeyValueStore& store)
        : m_store(store) {}

    // The records of `key`, none when absent. Throws when the key holds anything but records or an
    // empty text: that stays for its repository to set aside, never overwritten here.
    Rows records(const QString& key) const {
        // A pending change hides what is stored, so seedInto() sees the documents as
        // clearDemoSchoolInto() left them. A document marked for removal reads as having no
        // records.
        if (const auto it = m_changes.find(key); it != m_changes.end())
            return it->second.value_or(Rows());
        switch (m_store.content(key)) {
        case KeyContent::Missing:
            return {};
        case KeyContent::Records: {
            Rows rows;
            for (const StoredRecord& record : m_store.records(key))
                rows.append(record.json);
            return rows;
        }
        case KeyContent::Value:
            break;
        }
        // A blank text counts as no records; batch() then removes it before writing records under
        // the same key.
        if (const std::optional<QByteArray> text = m_store.text(key); text && text->trimmed().isEmpty())
            return {};
        // Both users of this class write only after their last read, so throwing here leaves the
        // store untouched.
        throw std::runtime_error(
            QStringLiteral("\"%1\" no guarda una lista de registros").arg(key).toStdString());
    }

    // Replaces the whole document; to add to one, pass records() plus the new rows. The last set()
    // or remove() for a key wins.
    void set(const QString& key, Rows rows) { m_changes[key] = std::move(rows); }
    void remove(const QString& key) { m_changes[key] = std::nullopt; }

    // True when no document was changed, which lets clearDemoSchool() skip the write when there is
    // no demo school.
    bool isEmpty() const { return m_changes.empty(); }
    WriteBatch batch() const {
        WriteBatch batch;
        for (const auto& [key, rows] : m_changes) {
            // An empty text under the key (all that records() lets through) gives way to the records.
            if (!rows || m_store.content(key) == KeyContent::Value)
                batch.remove(key);
            // A removed document gets only the removal above and a changed list only this
            // replacement. An empty list is still a list: it is written as a document without
            // records, not removed.
            if (rows)
                batch.replaceRecords(key, *rows);
        }
        return batch;
    }

private:
    const KeyValueStore& m_store;
    // Three states per key: absent means leave the stored document alone, nullopt means remove it,
    // and a list, even an empty one, means replace it. Nothing reaches the store from here until
    // the caller writes batch().
    std::map<QString, std::optional<Rows>> m_changes;
};

// Calls `each` for every record of `rows`, in order, with its place. Throws RecordFormatError for a
// record that is not a JSON object.
void forEachObject(const Rows& rows, const std::function<void(qsizetype, const JsonObject&)>& each) {
    // Joins the rows into one array so that a single parse covers them all: {"a":1} and {"b":2}
    // become [{"a":1},{"b":2}]. The size is above 1 once a row follows the bracket, which is when
    // a comma is due.
    QByteArray array("[");
    for (const QByteArray& row : rows) {
        if (array.size() > 1)
            array.append(',');
        array.append(row);
    }
    const JsonDocument document = JsonDocument::parse(array.append(']'));
    // Counts along with the array, so the index is also the place in `rows`; filterRows() uses it
    // to copy the original bytes instead of writing the parsed object again.
    qsizetype index = 0;
    document.forEachObject([&](const JsonObject& object) { each(index++, object); });
}

// The records of `rows` that `keep` accepts, byte for byte as they were, or nothing when every one was
// kept (the stored document then stays as it is).
std::optional<Rows> filterRows(const Rows& rows, const std::function<bool(const JsonObject&)>& keep) {
    Rows kept;
    forEachObject(rows, [&](qsizetype index, const JsonObject& object) {
        if (keep(object))
            kept.append(rows.at(index));
    });
    // Rows are only dropped, never added or altered, so equal counts prove that nothing changed.
    // With 3 rows, dropping one returns the other 2, while keeping all 3 returns nullopt and the
    // caller records no change.
    if (kept.size() == rows.size())
        return std::nullopt;
    return kept;
}

// Matching records without a readable id are passed over, and repeated ids collapse into one.
QSet<QString> idsWhere(const Rows& rows, const std::function<bool(const JsonObject&)>& matches) {
    QSet<QString> ids;
    forEachObject(rows, [&](qsizetype, const JsonObject& object) {
        if (matches(object)) {
            if (const auto id = textIfAny(object, "id"))
                ids.insert(*id);
        }
    });
    return ids;
}

// False when the field has no text, so a record without that link never counts as part of the demo
// school and the filters keep it.
bool inSet(const JsonObject& object, std::string_view key, const QSet<QString>& set) {
    const auto value = textIfAny(object, key);
    return value && set.contains(*value);
}

// Works down from the schools: ids gathered at one level select the records of the next. Each list
// is a local copy, so replacing a document with set() does not disturb ids still to be read from
// it. Without a demo school it returns before recording any change.
void clearDemoSchoolInto(PendingDocuments& documents) {
    const Rows centros = documents.records(kCentrosKey);
    if (centros.isEmpty())
        return;
    // A set rather than one id: if several schools carry the demo key, all of them are removed
    // together with their groups and calendars.
    const QSet<QString> demoSchools = idsWhere(centros, [](const JsonObject& centro) {
        return textIfAny(centro, "clave") == QString(DemoSeederService::kClaveDemo);
    });
    if (demoSchools.isEmpty())
        return;
    const auto isDemoSchool = [&](const JsonObject& centro) {
        return textIfAny(centro, "clave") == QString(DemoSeederService::kClaveDemo);
    };
    if (auto kept = filterRows(centros, [&](const JsonObject& centro) { return !isDemoSchool(centro); }))
        documents.set(kCentrosKey, *kept);

    const Rows grupos = documents.records(kGruposKey);
    if (!grupos.isEmpty()) {
        // Collected because students and evidences name only their group, not the school.
        const QSet<QString> demoGroups = idsWhere(
            grupos, [&](const JsonObject& grupo) { return inSet(grupo, "centroTrabajoId", demoSchools); });
        if (auto kept = filterRows(grupos, [&](const JsonObject& grupo) {
                return !inSet(grupo, "centroTrabajoId", demoSchools);
            }))
            documents.set(kGruposKey, *kept);

        if (!demoGroups.isEmpty()) {
            // All the traits of a group sit under its own key, so the whole document goes and
            // needs no filtering.
            for (const QString& grupoId : demoGroups)
                documents.remove(recordkinds::rasgos().documentKey(grupoId));

            const Rows alumnos = documents.records(kAlumnosKey);
            if (!alumnos.isEmpty()) {
                if (auto kept = filterRows(alumnos, [&](const JsonObject& alumno) {
                        return !inSet(alumno, "grupoId", demoGroups);
                    }))
                    documents.set(kAlumnosKey, *kept);
            }

            // Grades are found through the evidences: with no evidences stored they stay.
            const Rows evidencias = documents.records(kEvidenciasKey);
            if (!evidencias.isEmpty()) {
                // Grades carry no group id, only that of their evidence, so these ids are the only
                // way from the demo groups to their grades.
                const QSet<QString> demoEvidences = idsWhere(evidencias, [&](const JsonObject& evidencia) {
                    return inSet(evidencia, "grupoId", demoGroups);
                });
                if (auto kept = filterRows(evidencias, [&](const JsonObject& evidencia) {
                        return !inSet(evidencia, "grupoId", demoGroups);
                    }))
                    documents.set(kEvidenciasKey, *kept);
                // The grades are read only when demo evidences exist. Otherwise there is nothing
                // to remove, and a grades document that records() would refuse does not stop the
                // rest.
                const Rows calificaciones =
                    demoEvidences.isEmpty() ? Rows() : documents.records(kCalificacionesKey);
                if (!calificaciones.isEmpty()) {
                    if (auto kept = filterRows(calificaciones, [&](const JsonObject& calificacion) {
                            return !inSet(calificacion, "evidenciaId", demoEvidences);
                        }))
                        documents.set(kCalificacionesKey, *kept);
                }
            }
        }
    }

    // Calendars hang from the school, not from a group, so this stands outside the group block and
    // also runs for a demo school without groups.
    const Rows calendarios = documents.records(kCalendariosKey);
    if (!calendarios.isEmpty()) {
        // Calendars are written with snake_case keys; older entries may carry the camelCase one.
        const auto ofDemoSchool = [&](const JsonObject& calendario) {
            return inSet(calendario, "centro_trabajo_id", demoSchools) ||
                   inSet(calendario, "centroTrabajoId", demoSchools);
        };
        if (auto kept = filterRows(calendarios, [&](const JsonObject& c) { return !ofDemoSchool(c); }))
            documents.set(kCalendariosKey, *kept);
    }
}

// Builds each record before those that refer to it, because the later ones take its new id:
// school, group, students and traits, evidences, grades. Dates follow from `now` and grades from
// `random`, while ids are new on each run. It changes only `documents`; the caller does the
// writing.
void seedInto(PendingDocuments& documents, const QDateTime& now, QRandomGenerator& random) {
    const int year = DemoSeederService::schoolYearStart(now.date());
    const QString ciclo = DemoSeederService::cicloEscolar(year);

    const CentroTrabajo centro(newUuid(), QStringLiteral("Plan de Ayutla"),
                               QString(DemoSeederService::kClaveDemo), QStringLiteral("03"),
                               QStringLiteral("084"), QStringLiteral("Puebla de Zaragoza"));
    const Grupo grupo(newUuid(), centro.id(), QStringLiteral("1º"), QStringLiteral("A"), ciclo);
    // Like any school's first own calendar, it starts from the events of the national calendar of its
    // year (holidays, council days, breaks), so the demo register never counts a holiday as attended.
    const CalendarioEscolar calendario(
        newUuid(), centro.id(), QStringLiteral("Puebla"), ciclo, QDate(year, 8, 28), QDate(year, 11, 30),
        QDate(year, 12, 1), QDate(year + 1, 3, 31), QDate(year + 1, 4, 1), QDate(year + 1, 7, 15),
        BuiltInCalendarios::federal(QDate(year, 9, 1), now).eventosEspeciales(), true, now);

    QList<Alumno> alumnos;
    for (int i = 0; i < int(kStudents.size()); ++i) {
        const DemoStudent& s = kStudents[std::size_t(i)];
        const QString paterno = utf8(s.paterno);
        const QString materno = utf8(s.materno);
        const QString nombres = utf8(s.nombres);
        // Made from the name, a birth year 12 years before the school year, to agree with the age
        // of 12 given below, and the position. For the first student and 2025: DEMO + GO + T + M +
        // 2013 + 0101HMXXS0 + 0. The part before the position has a fixed length, so the ending
        // keeps the codes of one group distinct.
        const QString curp = QStringLiteral("DEMO") + paterno.left(2).toUpper() + materno.left(1).toUpper() +
                             nombres.left(1).toUpper() + QString::number(year - 12) +
                             QStringLiteral("0101HMXXS0") + QString::number(i);
        // The numbers run from TS-2025000 to TS-2025024 whatever the school year, since the base
        // is a constant and not `year`.
        alumnos.append(Alumno(newUuid(), grupo.id(), QStringLiteral("TS-") + QString::number(2025000 + i),
                              paterno, materno, nombres, utf8(s.genero), 12,
                              QStringLiteral("Alumno de demostración."), curp));
    }

    QList<RasgoEvaluacion> rasgos;
    // One index serves both kTraits and camposFormativos(), so the two must keep the same order
    // and length; otherwise traits would land in another field.
    for (int campo = 0; campo < int(kTraits.size()); ++campo) {
        for (const char* nombre : kTraits[std::size_t(campo)])
            rasgos.append(RasgoEvaluacion(newUuid(), grupo.id(), camposFormativos().at(campo), utf8(nombre),
                                          kTraitPercent));
    }

    // Creation days of the first and second evidence of each trimester.
    const std::array<std::array<QDate, 2>, 3> evidenceDays = {{
        {QDate(year, 9, 15), QDate(year, 10, 20)},
        {QDate(year, 12, 15), QDate(year + 1, 2, 10)},
        {QDate(year + 1, 4, 20), QDate(year + 1, 5, 25)},
    }};
    // Two evidences per trait and trimester: 20 x 3 x 2 = 120. Trimesters and numbers count from 1
    // and the table from 0, so trimester 2, number 1 reads [1][0], 15 December. Each pair of days
    // lies inside the matching date range given to the calendar above; moving one means checking
    // the other.
    QList<Evidencia> evidencias;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        for (int trimestre = 1; trimestre <= 3; ++trimestre) {
            for (int n = 1; n <= 2; ++n) {
                evidencias.append(Evidencia(
                    newUuid(), rasgo.id(), grupo.id(), trimestre,
                    QStringLiteral("Evidencia %1 (T%2)").arg(n).arg(trimestre),
                    QStringLiteral("Proyecto evaluatorio de demostración académica."),
                    QDateTime(evidenceDays[std::size_t(trimestre - 1)][std::size_t(n - 1)], QTime(0, 0))));
            }
        }
    }

    // The grades to draw from. They are copied unchanged, so the exact comparison with 10.0 that
    // adds the praise is reliable.
    static constexpr std::array<double, 4> kValues = {7.0, 8.0, 9.0, 10.0};
    QList<Calificacion> calificaciones;
    // 120 evidences x 25 students = 3000 grades, allocated once.
    calificaciones.reserve(evidencias.size() * alumnos.size());
    for (const Evidencia& evidencia : evidencias) {
        for (const Alumno& alumno : alumnos) {
            // bounded(4) gives 0 to 3, which are exactly the valid indexes. The cast selects the
            // 32-bit overload.
            const double valor = kValues[random.bounded(quint32(kValues.size()))];
            calificaciones.append(
                Calificacion(newUuid(), evidencia.id(), alumno.id(), valor,
                             valor == 10.0 ? std::optional<QString>(QStringLiteral("¡Excelente desempeño!"))
                                           : std::nullopt));
        }
    }

    // After the stored records, which stay as they are.
    const auto append = [&documents](const QString& key, const Rows& added) {
        // Reads through `documents`, not the store, so an earlier demo school removed in the same
        // run does not come back with the older rows.
        documents.set(key, documents.records(key) + added);
    };
    append(kCentrosKey, recordRowsJson(QList<CentroTrabajo>{centro}));
    append(kGruposKey, recordRowsJson(QList<Grupo>{grupo}));
    append(kCalendariosKey, recordRowsJson(QList<CalendarioEscolar>{calendario}));
    append(kAlumnosKey, recordRowsJson(alumnos));
    // Set rather than appended: the key contains the new group's id, so there are no earlier
    // traits to keep.
    documents.set(recordkinds::rasgos().documentKey(grupo.id()), recordRowsJson(rasgos));
    append(kEvidenciasKey, recordRowsJson(evidencias));
    append(kCalificacionesKey, recordRowsJson(calificaciones));
}

} // namespace

// The school year starts in August: 1 August 2025 gives 2025, while 31 July 2025 still gives 2024.
int DemoSeederService::schoolYearStart(QDate today) {
    return today.month() >= 8 ? today.year() : today.year() - 1;
}

// Names both calendar years: 2025 gives "2025-2026".
QString DemoSeederService::cicloEscolar(int startYear) {
    return QStringLiteral("%1-%2").arg(startYear).arg(startYear + 1);
}

QCoro::Task<bool> DemoSeederService::seedDemoSchool(QDateTime now, QRandomGenerator* random) {
    try {
        // Removing an earlier demo school and writing the new one form one transaction, so a
        // failure leaves the store as it was instead of half a school.
        PendingDocuments documents(m_store);
        // Must come before seedInto(): both schools carry the same key, so clearing afterwards
        // would remove the new one too.
        clearDemoSchoolInto(documents);
        // A null `random` means the global generator; passing a seeded one makes the grades
        // repeatable.
        seedInto(documents, now, random ? *random : *QRandomGenerator::global());
        m_store.write(documents.batch());
        co_return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error creando la escuela de demostración: ") +
                                    QString::fromUtf8(error.what());
        // Standard exceptions end here as false plus a logged warning, so callers must check the
        // result: nothing is thrown to them for a failed seed.
        co_return false;
    }
}

// Unlike seeding, this does not catch: an unreadable document or a failed write reaches whoever
// awaits the task.
QCoro::Task<void> DemoSeederService::clearDemoSchool() {
    PendingDocuments documents(m_store);
    clearDemoSchoolInto(documents);
    if (!documents.isEmpty())
        m_store.write(documents.batch());
    // Nothing is awaited here; co_return is what makes the function a coroutine, as its Task
    // return type requires.
    co_return;
}

QCoro::Task<void> DemoSeederService::removeDemoSchool(RestorePointService& restorePoints) {
    // Taken first, so that it holds the data as it was before the removal. If creating it throws,
    // the removal never starts.
    restorePoints.create(RestorePointReason::DemoRemoval);
    co_await clearDemoSchool();
}

} // namespace tavoru
