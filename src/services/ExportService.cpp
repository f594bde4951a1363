#include "ExportService.h"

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

const QString kErrorGenerar = QStringLiteral("Error al generar el registro trimestral.");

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

} // namespace

QString RegisterExportResult::errorSentence() const {
    return writerError.isEmpty() ? kErrorGenerar : kErrorGenerar + QLatin1Char(' ') + writerError;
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

} // namespace tavoru
