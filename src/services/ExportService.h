#pragma once

#include "ExportDialogRules.h"
#include "RegisterInputGatherer.h"
#include "StudentReportGatherer.h"
#include "XlsxRegisterWriter.h"

#include <QDate>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

namespace tavoru {

// What the teacher (or tavoru-cli) asked of one quarterly register.
struct RegisterExportRequest {
    QString grupoId;
    QString grupoNombre;
    int trimestre = 1;
    ExportChoices choices;
    std::optional<RegisterPeriod> rango;
    QString carpeta; // empty: defaultRegisterFolder()
    QDate today = QDate::currentDate();
};

// How one export ended: the new file, or why there is none.
struct RegisterExportResult {
    std::optional<QString> filePath;
    // The writer's Spanish sentence (a full disk, a folder that cannot be written); empty when the
    // records could not be gathered.
    QString writerError;
    // The store's own text when the records could not be gathered; for the log.
    QString gatherError;
    // The sentence that opens errorSentence(): what was not made.
    QString fallo = QStringLiteral("Error al generar el registro trimestral.");

    bool ok() const { return filePath.has_value(); }
    // `fallo`, followed by the writer's sentence when there is one.
    QString errorSentence() const;
};

// What the teacher (or tavoru-cli) asked of one parents' report.
struct ParentsReportRequest {
    QString grupoId;
    QString grupoNombre;
    int trimestre = 1;
    std::optional<QString> alumnoId; // one student's page; none: every active student of the group
    QString carpeta;                 // empty: defaultRegisterFolder()
};

// Gathers a group's records and writes its quarterly register or its parents' report, for the screens
// and tavoru-cli.
class ExportService {
public:
    // Gathers from `holders` at once (they are not used after this call returns), then writes in the
    // chosen folder: the workbook and the Word document off the calling thread, the PDF on it (text is
    // painted off the GUI thread only where the platform plugin allows it) once the event loop has run,
    // so a screen shows "Generando..." first. Records that cannot be gathered and a write that fails
    // end in the result, not in an exception.
    QCoro::Task<RegisterExportResult> exportRegister(const RegisterHolders& holders,
                                                     const RegisterExportRequest& request);

    // Reads the trimester's records from `sources` at once, then writes the report in the chosen
    // folder on the calling thread once the event loop has run (fonts are painted on the GUI thread).
    // Failures end in the result, whose errorSentence() opens with "Error al generar el reporte para
    // padres."
    QCoro::Task<RegisterExportResult> exportParentsReport(const StudentReportSources& sources,
                                                          const ParentsReportRequest& request);
};

} // namespace tavoru
