/*
 * Supplies the video library's catalogue from the best source available, trying in turn a recent
 * cached copy, a download, the cached copy whatever its age, and the catalogue built into the
 * program. Each failure is written to the console and control falls through to the next source.
 * The cached text and its download time sit under two store keys that are written and removed
 * together, since the text counts as recent only when the time can be read too.
 */
#include "VideotecaService.h"

#include "BuiltInCatalogue.h"
#include "IsoDate.h"
#include "KeyValueStore.h"
#include "LoggingService.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <optional>

namespace tavoru {

namespace {

constexpr qint64 kMsPerHour = 3600LL * 1000;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Without noquote, qInfo would wrap the QString in quotation marks and escape some of its
// characters.
void console(const QString& line) {
    qInfo().noquote() << line;
}

} // namespace

VideotecaService::VideotecaService(KeyValueStore& store, LoggingService& logging, Downloader download)
    : m_store(store)
    , m_logging(logging)
    , m_download(std::move(download)) {}

// A store that cannot be read counts as holding nothing: the library must still open.
std::optional<QByteArray> VideotecaService::storedText(const QString& key) const {
    try {
        return m_store.text(key);
    } catch (const std::exception& error) {
        console(QStringLiteral("Error leyendo la caché de la videoteca: ") + errorText(error));
        return std::nullopt;
    }
}

// One element that isn't an object rejects the whole document, so callers never receive a partial
// catalogue. An empty array is valid and gives an empty list.
QList<QJsonObject> VideotecaService::_parseData(const QByteArray& text) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw VideotecaFormatError(parseError.errorString().toStdString());
    if (!document.isArray())
        throw VideotecaFormatError("el documento no es un arreglo JSON");
    const QJsonArray array = document.array();
    QList<QJsonObject> grades;
    grades.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            throw VideotecaFormatError("el elemento " + std::to_string(i) + " no es un objeto JSON");
        grades.append(array.at(i).toObject());
    }
    return grades;
}

QCoro::Task<QList<QJsonObject>> VideotecaService::getVideotecaData(QDateTime now) {
    // Named locals live in the coroutine's frame, so they still exist while the download is
    // awaited.
    const QString bucket(kBucket);
    const QString object(kObject);
    const std::optional<QByteArray> cache = storedText(QString(kCacheKey));
    const std::optional<QByteArray> stamp = storedText(QString(kLastDownloadKey));

    // A cached text without a readable time skips this block, but can still serve after a failed
    // download.
    if (cache && stamp) {
        const std::optional<QDateTime> downloadedAt = parseIsoDateTime(QString::fromUtf8(*stamp));
        if (downloadedAt) {
            // Truncated towards zero, so a timestamp in the future counts as fresh.
            const qint64 elapsedMs = downloadedAt->msecsTo(now);
            // Whole days are compared: 47 hours are 169,200,000 ms, which divided by 86,400,000
            // gives 1.
            if (elapsedMs / kMsPerDay < kMaxCacheAgeDays) {
                console(QStringLiteral("Usando caché válida de videoteca (antigüedad: %1 horas).")
                            .arg(elapsedMs / kMsPerHour));
                try {
                    co_return _parseData(*cache);
                } catch (const std::exception& error) {
                    // An unreadable cache isn't fatal here; execution goes on to the download,
                    // which overwrites it if it succeeds.
                    console(QStringLiteral("Error parseando caché válida: ") + errorText(error));
                }
            }
        }
    }

    QString failure;
    try {
        console(QStringLiteral("Descargando videoteca desde Supabase Storage..."));
        const QByteArray text = co_await m_download(bucket, object);
        // Parsed before storing, so a bad document never replaces a good cache.
        QList<QJsonObject> grades = _parseData(text);
        try {
            // Text and time go in one batch so that the time describes the text beside it. The
            // time is the caller's now, not the moment the download ended.
            m_store.write(WriteBatch()
                              .setText(QString(kCacheKey), text)
                              .setString(QString(kLastDownloadKey), formatIsoDateTime(now.toLocalTime())));
        } catch (const std::exception& error) {
            // A store that cannot keep the copy must not cost the teacher the fresh catalogue.
            console(QStringLiteral("Error guardando caché de videoteca: ") + errorText(error));
        }
        m_logging.log(QStringLiteral("Videoteca descargada exitosamente desde Supabase Storage"));
        co_return grades;
    } catch (const std::exception& error) {
        failure = errorText(error);
    } catch (...) {
        // Covers exceptions not derived from std::exception, so that they too lead to the
        // fallbacks below.
        failure = QStringLiteral("error desconocido");
    }

    console(QStringLiteral("Error fetch videoteca Supabase: ") + failure +
            QStringLiteral(". Intentando usar caché expirada/existente..."));
    // This is the copy read before the download began, and its age is ignored.
    if (cache) {
        console(QStringLiteral("Usando caché expirada por falta de red."));
        try {
            co_return _parseData(*cache);
        } catch (const std::exception& error) {
            console(QStringLiteral("Error parseando caché local expirada: ") + errorText(error));
        }
    }

    console(QStringLiteral("Cargando Videoteca usando Fallback Local Estático (data)"));
    co_return BuiltInCatalogue::appData();
}

// With both keys gone, the next getVideotecaData goes straight to the download. A failed write
// isn't caught here, so it reaches whoever awaits the task and the success line isn't printed.
QCoro::Task<void> VideotecaService::clearCache() {
    m_store.write(WriteBatch().remove(QString(kCacheKey)).remove(QString(kLastDownloadKey)));
    console(QStringLiteral("Caché de la videoteca borrada exitosamente."));
    co_return;
}

} // namespace tavoru
