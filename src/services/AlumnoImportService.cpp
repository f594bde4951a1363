#include "AlumnoImportService.h"

#include "SpreadsheetFile.h"
#include "Uuid.h"

namespace tavoru {

AlumnoImportService::AlumnoImportService(AlumnoProvider& alumnos)
    : m_alumnos(&alumnos) {}

AlumnoImportPlan AlumnoImportService::plan(const QString& path, const QString& grupoId,
                                           const QString& sheetName, const ImportOptions& options) {
    const SpreadsheetFile file = readSpreadsheetFile(path, sheetName);
    AlumnoImportPlan plan;
    plan.sheetNames = file.sheetNames;
    plan.sheetName = file.sheetName;
    if (!file.ok()) {
        plan.preview.grupoId = grupoId;
        plan.preview.error = file.error;
        return plan;
    }
    m_alumnos->loadAlumnos(grupoId);
    plan.preview = previewStudentImport(file.table, grupoId, m_alumnos->alumnos(), options);
    return plan;
}

AlumnoImportResult AlumnoImportService::commit(const ImportPreview& preview) {
    AlumnoImportResult result;
    if (!preview.ok())
        return result;
    for (const ImportRow& row : preview.rows) {
        if (!row.willCreate()) {
            result.skipped.append(row);
            continue;
        }
        const Alumno& a = row.alumno;
        result.added.append(Alumno(newUuid(), preview.grupoId, a.matricula(), a.apellidoPaterno(),
                                   a.apellidoMaterno(), a.nombres(), a.genero(), a.edad(), a.observaciones(),
                                   a.curp()));
    }
    if (!result.added.isEmpty())
        m_alumnos->addAlumnos(preview.grupoId, result.added);
    return result;
}

} // namespace tavoru
