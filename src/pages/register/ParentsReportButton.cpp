/*
 * Turns a click into a parents' report in PDF: it asks for a folder, puts the group, the trimester
 * and the optional student into a request, and hands that to the export service as a coroutine
 * task. The button is busy from the choice of folder until the task's result comes back, which
 * keeps a second export from starting in between. The result ends as a snack bar message, with
 * either the error sentence or the folder.
 */
#include "ParentsReportButton.h"

#include "AppScope.h"
#include "CalendarioProvider.h"
#include "DialogService.h"
#include "ExportFolder.h"
#include "ExportService.h"
#include "Icons.h"
#include "SavedInFolderMessage.h"
#include "Services.h"
#include "SnackBar.h"

#include <QDebug>
#include <QFileInfo>

#include <QCoro/QCoroTask>

namespace tavoru {

ParentsReportButton::ParentsReportButton(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                                         std::optional<QString> alumnoId, QWidget* parent)
    : BusyButton(QStringLiteral("Reporte para padres"), 16, parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_grupoNombre(std::move(grupoNombre))
    , m_trimestre(trimestre)
    , m_alumnoId(std::move(alumnoId)) {
    setObjectName(QStringLiteral("reportePadresButton"));
    setProperty("trimestre", trimestre);
    // The parameter has been moved from by now, so the test must read the member.
    setToolTip(m_alumnoId ? QStringLiteral("Generar el reporte para padres de este alumno en PDF")
                          : QStringLiteral("Generar el reporte para padres de todo el grupo en PDF"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ParentsReportButton::_generar);
}

void ParentsReportButton::_generar() {
    if (isBusy())
        return;
    const std::optional<QString> carpeta = chooseExportFolder(m_scope, this, defaultRegisterFolder());
    // The button is not busy yet at this point, so a cancelled choice has nothing to undo.
    if (!carpeta)
        return;
    setBusy(true, QStringLiteral("Generando..."));
    const StudentReportSources sources{m_scope.store(), m_scope.services().preferences,
                                       m_scope.get<CalendarioProvider>().activeCalendario()};
    ParentsReportRequest request;
    request.grupoId = m_grupoId;
    request.grupoNombre = m_grupoNombre;
    request.trimestre = m_trimestre;
    request.alumnoId = m_alumnoId;
    request.carpeta = *carpeta;
    // The records are read before this returns; dropped when the button is gone meanwhile.
    QCoro::connect(m_scope.services().exporter.exportParentsReport(sources, request), this,
                   [this](const RegisterExportResult& result) { _terminar(result); });
}

void ParentsReportButton::_terminar(const RegisterExportResult& result) {
    // Cleared before the result is looked at, so a failed export leaves the button usable too.
    setBusy(false);
    if (!result.ok()) {
        qWarning() << "Parents' report not written:" << result.writerError << result.gatherError;
        m_scope.snackBar().showMessage(result.errorSentence(), SnackKind::Error);
        return;
    }
    // filePath is read only once ok() has held. For /a/b/x.pdf both the message and the folder
    // action get /a/b.
    const QString folder = QFileInfo(*result.filePath).absolutePath();
    showSavedInFolder(m_scope.snackBar(), m_scope.dialogs(),
                      QStringLiteral("Reporte generado con éxito en: ") + folder, folder);
}

} // namespace tavoru
