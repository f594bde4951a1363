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
#include "LocalRasgoEvaluacionRepository.h"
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

const QString kCentrosKey = recordkeys::kCentros;
const QString kGruposKey = recordkeys::kGrupos;
const QString kAlumnosKey = recordkeys::kAlumnos;
const QString kEvidenciasKey = recordkeys::kEvidencias;
const QString kCalificacionesKey = recordkeys::kCalificaciones;
const QString kCalendariosKey = recordkeys::kCalendarios;

struct DemoStudent {
    const char* nombres;
    const char* paterno;
    const char* materno;
    const char* genero;
};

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
constexpr int kTraitPercent = 25;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The stored documents as they will be once the pending changes are written, so that removing an
// earlier demo school and writing the new one can go to the store as one transaction.
class PendingDocuments {
public:
    explicit PendingDocuments(const KeyValueStore& store)
        : m_store(store) {}

    // The text of `key`, empty when absent. Throws when the stored value is not a text.
    QByteArray text(const QString& key) const {
        if (const auto it = m_changes.find(key); it != m_changes.end())
            return it->second.value_or(QByteArray());
        const std::optional<StoreValue> stored = m_store.value(key);
        if (!stored)
            return {};
        if (const QByteArray* text = std::get_if<QByteArray>(&*stored))
            return *text;
        throw std::runtime_error(QStringLiteral("\"%1\" no guarda un texto").arg(key).toStdString());
    }
    static bool hasContent(const QByteArray& text) { return !text.trimmed().isEmpty(); }

    void set(const QString& key, QByteArray text) { m_changes[key] = std::move(text); }
    void remove(const QString& key) { m_changes[key] = std::nullopt; }

    bool isEmpty() const { return m_changes.empty(); }
    WriteBatch batch() const {
        WriteBatch batch;
        for (const auto& [key, text] : m_changes) {
            if (text)
                batch.setText(key, *text);
            else
                batch.remove(key);
        }
        return batch;
    }

private:
    const KeyValueStore& m_store;
    std::map<QString, std::optional<QByteArray>> m_changes;
};

// Keeps the elements of the array `text` that `keep` accepts. Returns the new text, or nothing when
// every element was kept (the stored text then stays as it is). Throws RecordFormatError unless the
// text is a JSON array of objects.
std::optional<QByteArray> filterArray(const QByteArray& text,
                                      const std::function<bool(const JsonObject&)>& keep) {
    const JsonDocument document = JsonDocument::parse(text);
    QByteArray kept("[");
    bool removed = false;
    bool first = true;
    document.forEachObject([&](const JsonObject& object) {
        if (!keep(object)) {
            removed = true;
            return;
        }
        if (!first)
            kept.append(',');
        first = false;
        kept.append(object.toJson());
    });
    if (!removed)
        return std::nullopt;
    kept.append(']');
    return kept;
}

// Appends the serialised records `elements` (comma-separated JSON objects) to the array `text`,
// leaving the stored elements byte for byte as they were. An absent or empty text is an empty
// array; anything but a JSON array of objects throws RecordFormatError.
QByteArray appendToArray(const QByteArray& text, const QByteArray& elements) {
    if (!PendingDocuments::hasContent(text))
        return '[' + elements + ']';
    const JsonDocument document = JsonDocument::parse(text);
    document.forEachObject([](const JsonObject&) {});
    if (document.arraySize() == 0)
        return '[' + elements + ']';
    QByteArray result = text.trimmed();
    result.chop(1); // the closing bracket
    return result + ',' + elements + ']';
}

template <typename Record> QByteArray serialise(const QList<Record>& records) {
    const QByteArray out = recordArrayJson(records);
    // The elements alone, without the brackets.
    return out.mid(1, out.size() - 2);
}

QSet<QString> idsWhere(const QByteArray& text, const std::function<bool(const JsonObject&)>& matches) {
    QSet<QString> ids;
    JsonDocument::parse(text).forEachObject([&](const JsonObject& object) {
        if (matches(object)) {
            if (const auto id = textIfAny(object, "id"))
                ids.insert(*id);
        }
    });
    return ids;
}

bool inSet(const JsonObject& object, std::string_view key, const QSet<QString>& set) {
    const auto value = textIfAny(object, key);
    return value && set.contains(*value);
}

void clearDemoSchoolInto(PendingDocuments& documents) {
    const QByteArray centros = documents.text(kCentrosKey);
    if (!PendingDocuments::hasContent(centros))
        return;
    const QSet<QString> demoSchools = idsWhere(centros, [](const JsonObject& centro) {
        return textIfAny(centro, "clave") == QString(DemoSeederService::kClaveDemo);
    });
    if (demoSchools.isEmpty())
        return;
    const auto isDemoSchool = [&](const JsonObject& centro) {
        return textIfAny(centro, "clave") == QString(DemoSeederService::kClaveDemo);
    };
    if (auto kept = filterArray(centros, [&](const JsonObject& centro) { return !isDemoSchool(centro); }))
        documents.set(kCentrosKey, *kept);

    const QByteArray grupos = documents.text(kGruposKey);
    if (PendingDocuments::hasContent(grupos)) {
        const QSet<QString> demoGroups = idsWhere(
            grupos, [&](const JsonObject& grupo) { return inSet(grupo, "centroTrabajoId", demoSchools); });
        if (auto kept = filterArray(grupos, [&](const JsonObject& grupo) {
                return !inSet(grupo, "centroTrabajoId", demoSchools);
            }))
            documents.set(kGruposKey, *kept);

        if (!demoGroups.isEmpty()) {
            for (const QString& grupoId : demoGroups)
                documents.remove(LocalRasgoEvaluacionRepository::keyFor(grupoId));

            const QByteArray alumnos = documents.text(kAlumnosKey);
            if (PendingDocuments::hasContent(alumnos)) {
                if (auto kept = filterArray(alumnos, [&](const JsonObject& alumno) {
                        return !inSet(alumno, "grupoId", demoGroups);
                    }))
                    documents.set(kAlumnosKey, *kept);
            }

            // Grades are found through the evidences: with no evidences stored they stay.
            const QByteArray evidencias = documents.text(kEvidenciasKey);
            if (PendingDocuments::hasContent(evidencias)) {
                const QSet<QString> demoEvidences = idsWhere(evidencias, [&](const JsonObject& evidencia) {
                    return inSet(evidencia, "grupoId", demoGroups);
                });
                if (auto kept = filterArray(evidencias, [&](const JsonObject& evidencia) {
                        return !inSet(evidencia, "grupoId", demoGroups);
                    }))
                    documents.set(kEvidenciasKey, *kept);
                const QByteArray calificaciones = documents.text(kCalificacionesKey);
                if (!demoEvidences.isEmpty() && PendingDocuments::hasContent(calificaciones)) {
                    if (auto kept = filterArray(calificaciones, [&](const JsonObject& calificacion) {
                            return !inSet(calificacion, "evidenciaId", demoEvidences);
                        }))
                        documents.set(kCalificacionesKey, *kept);
                }
            }
        }
    }

    const QByteArray calendarios = documents.text(kCalendariosKey);
    if (PendingDocuments::hasContent(calendarios)) {
        // Calendars are written with snake_case keys; older entries may carry the camelCase one.
        const auto ofDemoSchool = [&](const JsonObject& calendario) {
            return inSet(calendario, "centro_trabajo_id", demoSchools) ||
                   inSet(calendario, "centroTrabajoId", demoSchools);
        };
        if (auto kept = filterArray(calendarios, [&](const JsonObject& c) { return !ofDemoSchool(c); }))
            documents.set(kCalendariosKey, *kept);
    }
}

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
        const QString curp = QStringLiteral("DEMO") + paterno.left(2).toUpper() + materno.left(1).toUpper() +
                             nombres.left(1).toUpper() + QString::number(year - 12) +
                             QStringLiteral("0101HMXXS0") + QString::number(i);
        alumnos.append(Alumno(newUuid(), grupo.id(), QStringLiteral("TS-") + QString::number(2025000 + i),
                              paterno, materno, nombres, utf8(s.genero), 12,
                              QStringLiteral("Alumno de demostración."), curp));
    }

    QList<RasgoEvaluacion> rasgos;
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

    static constexpr std::array<double, 4> kValues = {7.0, 8.0, 9.0, 10.0};
    QList<Calificacion> calificaciones;
    calificaciones.reserve(evidencias.size() * alumnos.size());
    for (const Evidencia& evidencia : evidencias) {
        for (const Alumno& alumno : alumnos) {
            const double valor = kValues[random.bounded(quint32(kValues.size()))];
            calificaciones.append(
                Calificacion(newUuid(), evidencia.id(), alumno.id(), valor,
                             valor == 10.0 ? std::optional<QString>(QStringLiteral("¡Excelente desempeño!"))
                                           : std::nullopt));
        }
    }

    const auto append = [&documents](const QString& key, const QByteArray& elements) {
        documents.set(key, appendToArray(documents.text(key), elements));
    };
    append(kCentrosKey, serialise(QList<CentroTrabajo>{centro}));
    append(kGruposKey, serialise(QList<Grupo>{grupo}));
    append(kCalendariosKey, serialise(QList<CalendarioEscolar>{calendario}));
    append(kAlumnosKey, serialise(alumnos));
    documents.set(LocalRasgoEvaluacionRepository::keyFor(grupo.id()), '[' + serialise(rasgos) + ']');
    append(kEvidenciasKey, serialise(evidencias));
    append(kCalificacionesKey, serialise(calificaciones));
}

} // namespace

int DemoSeederService::schoolYearStart(QDate today) {
    return today.month() >= 8 ? today.year() : today.year() - 1;
}

QString DemoSeederService::cicloEscolar(int startYear) {
    return QStringLiteral("%1-%2").arg(startYear).arg(startYear + 1);
}

QCoro::Task<bool> DemoSeederService::seedDemoSchool(QDateTime now, QRandomGenerator* random) {
    try {
        // Removing an earlier demo school and writing the new one form one transaction, so a
        // failure leaves the store as it was instead of half a school.
        PendingDocuments documents(m_store);
        clearDemoSchoolInto(documents);
        seedInto(documents, now, random ? *random : *QRandomGenerator::global());
        m_store.write(documents.batch());
        co_return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error creando la escuela de demostración: ") +
                                    QString::fromUtf8(error.what());
        co_return false;
    }
}

QCoro::Task<void> DemoSeederService::clearDemoSchool() {
    PendingDocuments documents(m_store);
    clearDemoSchoolInto(documents);
    if (!documents.isEmpty())
        m_store.write(documents.batch());
    co_return;
}

QCoro::Task<void> DemoSeederService::removeDemoSchool(RestorePointService& restorePoints) {
    restorePoints.create(RestorePointReason::DemoRemoval);
    co_await clearDemoSchool();
}

} // namespace tavoru
