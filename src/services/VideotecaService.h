#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tavoru {

class KeyValueStore;
class LoggingService;

// A catalogue text that is not a JSON array of objects.
class VideotecaFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The video library's catalogue: the copy in the backend's file storage, cached in the key-value
// store for three days, with an older copy or the built-in catalogue when the network fails.
class VideotecaService {
public:
    static constexpr QLatin1String kCacheKey{"videoteca_cache_v1"};
    static constexpr QLatin1String kLastDownloadKey{"videoteca_last_download_v1"};
    static constexpr QLatin1String kBucket{"videoteca"};
    static constexpr QLatin1String kObject{"videoteca_completa.json"};
    static constexpr int kMaxCacheAgeDays = 3;

    // Fetches one storage object (bucket, path); fails by throwing.
    using Downloader = std::function<QCoro::Task<QByteArray>(QString bucket, QString path)>;

    // `download` fetches from the backend's file storage (tests hand in their own).
    VideotecaService(KeyValueStore& store, LoggingService& logging, Downloader download);

    // The grade objects of the catalogue. Never fails: at worst the built-in catalogue.
    QCoro::Task<QList<QJsonObject>> getVideotecaData(QDateTime now = QDateTime::currentDateTime());
    // Forgets the cached copy and its timestamp, so the next call downloads.
    QCoro::Task<void> clearCache();

    // The elements of a JSON array of objects. Throws VideotecaFormatError for anything else.
    static QList<QJsonObject> _parseData(const QByteArray& text);

private:
    std::optional<QByteArray> storedText(const QString& key) const;

    KeyValueStore& m_store;
    LoggingService& m_logging;
    Downloader m_download;
};

} // namespace tavoru
