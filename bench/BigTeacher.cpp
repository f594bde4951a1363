#include "BigTeacher.h"

#include "Alumno.h"
#include "Asistencia.h"
#include "Calificacion.h"
#include "Evidencia.h"
#include "FormativeFields.h"
#include "Grupo.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "RasgoEvaluacion.h"
#include "RecordKinds.h"
#include "Uuid.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace tavoru::bench {

namespace {

constexpr int kGrupos = 8;
constexpr int kAlumnos = 45;
constexpr int kRasgosPorCampo = 4;
constexpr int kEvidenciasPorRasgo = 6;

} // namespace

BigTeacher BigTeacher::generate(KeyValueStore& store) {
    BigTeacher teacher;
    QRandomGenerator random(2026);
    WriteBatch batch;
    QList<Grupo> grupos;
    QList<Alumno> alumnos;
    QList<Asistencia> asistencias;
    QList<Evidencia> evidencias;
    QList<Calificacion> calificaciones;
    const QString centroId = newUuid();

    for (int g = 0; g < kGrupos; ++g) {
        const QString grupoId = newUuid();
        teacher.grupoIds.append(grupoId);
        grupos.append(Grupo(grupoId, centroId, QStringLiteral("Primer grado"), QString(QChar(u'A' + g)),
                            QStringLiteral("2025-2026")));
        QStringList grupoAlumnos;
        for (int a = 0; a < kAlumnos; ++a) {
            const QString id = newUuid();
            grupoAlumnos.append(id);
            alumnos.append(Alumno(id, grupoId, QStringLiteral("M%1").arg(a),
                                  QStringLiteral("Apellido%1").arg(random.bounded(1000)),
                                  QStringLiteral("Materno%1").arg(a), QStringLiteral("Nombre %1").arg(a),
                                  a % 2 ? QStringLiteral("Femenino") : QStringLiteral("Masculino"), 12, {},
                                  {}));
        }
        if (g == 0)
            teacher.alumnoIds = grupoAlumnos;

        // Three school years of weekdays from September to June.
        for (int y = 2023; y <= 2025; ++y) {
            for (QDate day(y, 9, 1); day <= QDate(y + 1, 6, 30); day = day.addDays(1)) {
                if (day.dayOfWeek() > 5 || (day.month() == 12 && day.day() > 19) ||
                    (day.month() == 4 && day.day() < 14))
                    continue;
                for (const QString& alumnoId : grupoAlumnos)
                    asistencias.append(
                        Asistencia(newUuid(), grupoId, alumnoId, day, EstadoAsistencia(random.bounded(4))));
            }
        }

        QList<RasgoEvaluacion> rasgos;
        for (const QString& campo : camposFormativos()) {
            for (int r = 0; r < kRasgosPorCampo; ++r) {
                const RasgoEvaluacion rasgo(newUuid(), grupoId, campo, QStringLiteral("Rasgo %1").arg(r), 25);
                rasgos.append(rasgo);
                for (int trimestre = 1; trimestre <= 3; ++trimestre) {
                    for (int e = 0; e < kEvidenciasPorRasgo; ++e) {
                        const Evidencia evidencia(newUuid(), rasgo.id(), grupoId, trimestre,
                                                  QStringLiteral("Evidencia %1").arg(e), {},
                                                  QDateTime(QDate(2025, 9, 15), QTime(10, 0)));
                        evidencias.append(evidencia);
                        if (g == 0 && trimestre == 1)
                            teacher.evidenciaIds.append(evidencia.id());
                        for (const QString& alumnoId : grupoAlumnos)
                            calificaciones.append(Calificacion(newUuid(), evidencia.id(), alumnoId,
                                                               random.bounded(101) / 10.0));
                    }
                }
            }
        }
        batch.setDocumentText(recordkinds::rasgos().documentKey(grupoId), recordArrayJson(rasgos));
    }
    batch.setDocumentText(recordkinds::grupos().documentKey(), recordArrayJson(grupos));
    batch.setDocumentText(recordkinds::alumnos().documentKey(), recordArrayJson(alumnos));
    batch.setDocumentText(recordkinds::asistencias().documentKey(), recordArrayJson(asistencias));
    batch.setDocumentText(recordkinds::evidencias().documentKey(), recordArrayJson(evidencias));
    batch.setDocumentText(recordkinds::calificaciones().documentKey(), recordArrayJson(calificaciones));
    store.write(batch);
    teacher.year = 2025;
    teacher.month = 10;
    return teacher;
}

KeyValueStore& benchStore() {
    static QTemporaryDir dir;
    static KeyValueStore store(dir.path() + QStringLiteral("/bench.sqlite"));
    return store;
}

const BigTeacher& benchTeacher() {
    static const BigTeacher instance = BigTeacher::generate(benchStore());
    return instance;
}

} // namespace tavoru::bench
