#include "StudentRecord.h"

#include "FormativeFields.h"
#include "RegisterAttendance.h"
#include "TrimesterAttendance.h"

#include <algorithm>
#include <tuple>

namespace tavoru {

StudentAttendanceSummary studentAttendanceSummary(const QString& alumnoId,
                                                  const QList<Asistencia>& asistencias, const QDate& first,
                                                  const QDate& last) {
    QList<Asistencia> propias;
    for (const Asistencia& asistencia : asistencias) {
        if (asistencia.alumnoId() == alumnoId && asistencia.fecha() >= first && asistencia.fecha() <= last)
            propias.append(asistencia);
    }
    // A day marked twice counts once, with its first mark, as on the register's sheet.
    const FirstMarks marks = firstMarksByStudent(propias);
    QList<Asistencia> porDia;
    StudentAttendanceSummary summary;
    for (const auto& [fecha, estado] : marks.value(alumnoId).asKeyValueRange()) {
        porDia.append(Asistencia(QString(), QString(), alumnoId, fecha, estado));
        switch (estado) {
        case EstadoAsistencia::falta:
            ++summary.faltas;
            continue;
        case EstadoAsistencia::retardo:
            ++summary.retardos;
            break;
        case EstadoAsistencia::justificado:
            ++summary.justificados;
            break;
        case EstadoAsistencia::presente:
            break;
        }
        ++summary.asistencias;
    }
    summary.porcentaje = porcentajeAsistencia(porDia);
    return summary;
}

QList<MonthAttendance> schoolYearAttendanceByMonth(const QString& alumnoId,
                                                   const QList<Asistencia>& asistencias,
                                                   const CalendarioEscolar& calendario) {
    QList<MonthAttendance> months;
    const QDate first = calendario.t1Inicio();
    const QDate last = calendario.t3Fin();
    if (!first.isValid() || !last.isValid() || last < first)
        return months;
    for (QDate monthStart(first.year(), first.month(), 1); monthStart <= last;
         monthStart = monthStart.addMonths(1)) {
        const QDate from = std::max(first, monthStart);
        const QDate to = std::min(last, monthStart.addMonths(1).addDays(-1));
        months.append({monthStart.year(), monthStart.month(),
                       studentAttendanceSummary(alumnoId, asistencias, from, to)});
    }
    return months;
}

StudentTrimesterGrades studentTrimesterGrades(const Alumno& alumno, const QList<RasgoEvaluacion>& rasgos,
                                              const QList<Evidencia>& evidencias,
                                              const MapaCalificaciones& calificaciones) {
    // The statistics of a class of one: its field means are the student's field averages and its
    // group average is the student's general average, so the record and the statistics tab agree.
    const EstadisticasTrimestre stats = estadisticasTrimestre({alumno}, rasgos, evidencias, calificaciones);
    StudentTrimesterGrades grades;
    for (size_t i = 0; i < grades.campos.size(); ++i) {
        StudentFieldAverage& campo = grades.campos[i];
        campo.campo = camposFormativos().at(qsizetype(i));
        campo.promedio = stats.promediosCampos[i];
        if (campo.promedio)
            campo.desempeno = desempeno(*campo.promedio);
    }
    const auto& bandas = stats.alumnosPorDesempeno;
    const auto banda = std::find(bandas.cbegin(), bandas.cend(), 1);
    if (banda != bandas.cend()) {
        grades.promedioGeneral = stats.promedioGrupo;
        grades.desempenoGeneral = Desempeno(banda - bandas.cbegin());
    }
    return grades;
}

StudentRecordData buildStudentRecord(const StudentRecordInput& input) {
    StudentRecordData record;
    record.alumno = input.alumno;
    const QString& alumnoId = input.alumno.id();
    record.meses = schoolYearAttendanceByMonth(alumnoId, input.asistencias, input.calendario);
    record.anual = studentAttendanceSummary(alumnoId, input.asistencias, input.calendario.t1Inicio(),
                                            input.calendario.t3Fin());
    for (int t = 1; t <= 3; ++t) {
        StudentTrimesterRecord& trimestre = record.trimestres[size_t(t - 1)];
        const QList<Evidencia>& evidencias = input.evidencias[size_t(t - 1)];
        trimestre.trimestre = t;
        std::tie(trimestre.desde, trimestre.hasta) = input.calendario.getTrimesterRange(t);
        trimestre.asistencia =
            studentAttendanceSummary(alumnoId, input.asistencias, trimestre.desde, trimestre.hasta);
        trimestre.calificaciones =
            studentTrimesterGrades(input.alumno, input.rasgos, evidencias, input.calificaciones);
        for (const QString& campo : camposFormativos()) {
            for (const Evidencia& evidencia : evidenciasDelCampo(campo, input.rasgos, evidencias)) {
                std::optional<double> calificacion;
                const auto grades = input.calificaciones.constFind(evidencia.id());
                if (grades != input.calificaciones.cend()) {
                    const auto grade = grades->constFind(alumnoId);
                    // A negative value is no grade, as for the averages.
                    if (grade != grades->cend() && grade->valor() >= 0.0)
                        calificacion = grade->valor();
                }
                trimestre.evidencias.append({evidencia.nombre(), campo, calificacion});
            }
        }
        trimestre.observacion = input.observaciones[size_t(t - 1)];
    }
    return record;
}

} // namespace tavoru
