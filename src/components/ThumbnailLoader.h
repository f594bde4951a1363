#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace tavoru {

// Still images of videos, fetched from the video-sharing service's image host by video identifier
// and kept in memory for the life of the application tree. Never blocks: a picture that is not here
// yet is asked for once and announced with thumbnailReady; a failed download is not retried, and
// its card keeps drawing its placeholder.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    static QUrl defaultStillBase();

    // `stillBase` is the image host; an empty one fetches nothing.
    explicit ThumbnailLoader(QUrl stillBase = defaultStillBase(), QObject* parent = nullptr);

    void setStillBase(const QUrl& base) { m_stillBase = base; }
    // The service's standard high-quality still of that video; empty without an image host.
    QUrl stillUrl(const QString& videoId) const;
    // The picture when it has arrived; otherwise a null pixmap, and a download starts unless one has
    // already been tried.
    QPixmap thumbnail(const QString& videoId);
    // Downloads started or finished with failure, for diagnostics and tests.
    int requestsMade() const { return m_requests; }
    bool hasFailed(const QString& videoId) const { return m_failed.contains(videoId); }

Q_SIGNALS:
    void thumbnailReady(const QString& videoId);
    void thumbnailFailed(const QString& videoId);

private:
    void fail(const QString& videoId);

    QUrl m_stillBase;
    QNetworkAccessManager* m_network;
    // Cost in kilobytes of decoded pixels.
    QCache<QString, QPixmap> m_cache;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    int m_requests = 0;
};

} // namespace tavoru
