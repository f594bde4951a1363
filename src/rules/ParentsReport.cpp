#include "ParentsReport.h"

#include "GradeBands.h"
#include "RegisterNames.h"
#include "RegisterOptions.h"
#include "SpanishDates.h"
#include "TrimesterAttendance.h"

namespace tavoru {

namespace {

const QString kSinDatos = QStringLiteral("Sin datos");

} // namespace

ParentsReport buildParentsReport(const ParentsReportInput& input) {
    ParentsReport report;
    const ConcentradoHeader heading = concentradoHeader(input.encabezado);
    report.escuela = heading.lines.mid(0, kConcentradoSchoolLines);
    report.grupoLinea =
        QStringLiteral("GRUPO: %1   DOCENTE: %2")
            .arg(grupoEnEncabezado(input.encabezado.grupoNombre), input.encabezado.docente.toUpper());
    report.trimestreTitulo = trimestreOrdinal(input.encabezado.trimestre) + QStringLiteral(" TRIMESTRE");
    report.docente = input.encabezado.docente;
    report.grupoNombre = input.grupoNombre;
    report.trimestre = input.encabezado.trimestre;
    report.desde = input.desde;
    report.hasta = input.hasta;
    for (const Alumno& alumno : sortedForRegister(input.alumnos)) {
        if (alumno.isDeleted() || (input.soloAlumnoId && *input.soloAlumnoId != alumno.id()))
            continue;
        ParentsReportStudent page;
        page.alumnoId = alumno.id();
        page.nombre = alumno.nombreCompleto();
        page.asistencia = studentAttendanceSummary(alumno.id(), input.asistencias, input.desde, input.hasta);
        page.calificaciones =
            studentTrimesterGrades(alumno, input.rasgos, input.evidencias, input.calificaciones);
        page.observacion = input.observaciones.value(alumno.id());
        report.alumnos.append(std::move(page));
    }
    return report;
}

QString reporteConteo(int count, const StudentAttendanceSummary& summary) {
    return summary.porcentaje ? QString::number(count) : kSinDatos;
}

QString reportePorcentaje(const std::optional<double>& porcentaje) {
    return attendanceStatText(porcentaje);
}

QString reportePromedio(const std::optional<double>& promedio) {
    return unDecimal(promedio, kSinDatos);
}

QString reporteDesempeno(const std::optional<Desempeno>& banda) {
    return banda ? desempenoPalabra(*banda) : kSinDatos;
}

QString reportePeriodo(const QDate& desde, const QDate& hasta) {
    if (!desde.isValid() || !hasta.isValid())
        return QString();
    return QStringLiteral("Del %1 al %2").arg(fechaConAnio(desde), fechaConAnio(hasta));
}

} // namespace tavoru
