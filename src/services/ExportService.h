#pragma once

#include "ExportDialogRules.h"
#include "RegisterInputGatherer.h"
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

    bool ok() const { return filePath.has_value(); }
    // "Error al generar el registro trimestral.", followed by the writer's sentence when there is one.
    QString errorSentence() const;
};

// Gathers a group's records and writes its quarterly register, for the export dialog and tavoru-cli.
class ExportService {
public:
    // Gathers from `holders` at once (they are not used after this call returns), then writes in the
    // chosen folder: the workbook and the Word document off the calling thread, the PDF on it (text is
    // painted off the GUI thread only where the platform plugin allows it) once the event loop has run,
    // so a screen shows "Generando..." first. Records that cannot be gathered and a write that fails
    // end in the result, not in an exception.
    QCoro::Task<RegisterExportResult> exportRegister(const RegisterHolders& holders,
                                                     const RegisterExportRequest& request);
};

} // namespace tavoru
