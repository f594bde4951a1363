#include "ExportService.h"

#include "ParentsReportPdfWriter.h"
#include "RegisterWriter.h"

#include <QDebug>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>
#include <memory>

namespace tavoru {

namespace {

const QString kErrorReporte = QStringLiteral("Error al generar el reporte para padres.");

// The result of a write done on a thread of its own; the thread deletes itself when done.
QFuture<XlsxRegisterResult> writeOnWorker(const XlsxRegisterInput& input, const QString& folder) {
    auto promise = std::make_shared<QPromise<XlsxRegisterResult>>();
    promise->start();
    QFuture<XlsxRegisterResult> future = promise->future();
    QThread* worker = QThread::create([input, folder, promise] {
        promise->addResult(writeRegister(input, folder));
        promise->finish();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return future;
}

RegisterExportResult resultOf(const XlsxRegisterResult& written) {
    RegisterExportResult result;
    result.filePath = written.filePath;
    if (!written.ok())
        result.writerError = written.error;
    return result;
}

// The coroutine only waits: GCC 12 miscompiles some temporaries inside coroutine bodies.
QCoro::Task<RegisterExportResult> write(XlsxRegisterInput input, QString folder) {
    if (input.formato == ExportFormat::pdf) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return resultOf(writeRegister(input, folder));
    }
    const XlsxRegisterResult written = co_await writeOnWorker(input, folder);
    co_return resultOf(written);
}

QCoro::Task<RegisterExportResult> failed(RegisterExportResult result) {
    co_return result;
}

QCoro::Task<RegisterExportResult> writeReport(ParentsReport report, QString folder,
                                              std::optional<QString> alumnoNombre) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    RegisterExportResult result = resultOf(writeParentsReportPdf(report, folder, alumnoNombre));
    result.fallo = kErrorReporte;
    co_return result;
}

} // namespace

QString RegisterExportResult::errorSentence() const {
    return writerError.isEmpty() ? fallo : fallo + QLatin1Char(' ') + writerError;
}

QCoro::Task<RegisterExportResult> ExportService::exportRegister(const RegisterHolders& holders,
                                                                const RegisterExportRequest& request) {
    XlsxRegisterInput input;
    try {
        input = gatherRegisterInput(holders, request.grupoId, request.grupoNombre, request.trimestre,
                                    request.choices, request.rango, request.today);
    } catch (const std::exception& error) {
        qWarning() << "Register not gathered:" << error.what();
        RegisterExportResult result;
        result.gatherError = QString::fromUtf8(error.what());
        return failed(std::move(result));
    }
    const QString folder = request.carpeta.isEmpty() ? defaultRegisterFolder() : request.carpeta;
    return write(std::move(input), folder);
}

QCoro::Task<RegisterExportResult> ExportService::exportParentsReport(const StudentReportSources& sources,
                                                                     const ParentsReportRequest& request) {
    ParentsReport report;
    try {
        report = gatherParentsReport(sources, request.grupoId, request.grupoNombre, request.trimestre,
                                     request.alumnoId);
    } catch (const std::exception& error) {
        qWarning() << "Parents' report not gathered:" << error.what();
        RegisterExportResult result;
        result.gatherError = QString::fromUtf8(error.what());
        result.fallo = kErrorReporte;
        return failed(std::move(result));
    }
    std::optional<QString> alumnoNombre;
    if (request.alumnoId && !report.alumnos.isEmpty())
        alumnoNombre = report.alumnos.first().nombre;
    const QString folder = request.carpeta.isEmpty() ? defaultRegisterFolder() : request.carpeta;
    return writeReport(std::move(report), folder, std::move(alumnoNombre));
}

} // namespace tavoru
