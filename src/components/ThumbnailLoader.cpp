/*
 * Fetches video stills by id and keeps them as pixmaps in a size-limited memory cache. thumbnail()
 * answers at once with the cached picture or a null pixmap; in the second case it may start a
 * download, whose end is told by thumbnailReady or thumbnailFailed. The pending and failed sets
 * keep an id from being requested twice at a time or again after a failure.
 */
#include "ThumbnailLoader.h"

#include "Async.h"
#include "HttpCall.h"

#include <QDebug>
#include <QImage>
#include <QNetworkAccessManager>

namespace tavoru {

namespace {

constexpr int kTimeoutMs = 15000;
// About a hundred and fifty stills of the service's standard size.
constexpr int kCacheKilobytes = 96 * 1024;
// Enough for the largest card; a bigger download is scaled down before it is kept.
constexpr int kMaxWidth = 640;

} // namespace

QUrl ThumbnailLoader::defaultStillBase() {
    return QUrl(QStringLiteral("https://i.ytimg.com"));
}

ThumbnailLoader::ThumbnailLoader(QUrl stillBase, QObject* parent)
    : QObject(parent)
    , m_stillBase(std::move(stillBase))
    , m_network(new QNetworkAccessManager(this))
    , m_cache(kCacheKilobytes) {}

QUrl ThumbnailLoader::stillUrl(const QString& videoId) const {
    if (m_stillBase.isEmpty() || videoId.isEmpty())
        return {};
    QUrl url = m_stillBase;
    url.setPath(QStringLiteral("/vi/%1/hqdefault.jpg").arg(videoId));
    return url;
}

QPixmap ThumbnailLoader::thumbnail(const QString& videoId) {
    if (const QPixmap* cached = m_cache.object(videoId))
        return *cached;
    const QUrl url = stillUrl(videoId);
    if (url.isEmpty() || m_pending.contains(videoId) || m_failed.contains(videoId))
        return {};
    m_pending.insert(videoId);
    ++m_requests;
    runTask(
        this, sendHttp(*m_network, QNetworkRequest(url), "GET", {}, kTimeoutMs),
        [this, videoId](HttpReply reply) {
            m_pending.remove(videoId);
            QImage image;
            // A good reply is not enough: a body that does not decode as an image counts as a
            // failure.
            if (!reply.ok() || !image.loadFromData(reply.body)) {
                fail(videoId);
                return;
            }
            if (image.width() > kMaxWidth)
                image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
            // The added 1 keeps the cost above zero: a 480 x 360 still at 4 bytes a pixel is
            // 691200 bytes, so 675 + 1 = 676.
            const qsizetype kilobytes = image.sizeInBytes() / 1024 + 1;
            // The cache takes ownership of the pixmap. It is stored before the signal, so a
            // listener that calls thumbnail() again can find it.
            m_cache.insert(videoId, new QPixmap(QPixmap::fromImage(image)), kilobytes);
            Q_EMIT thumbnailReady(videoId);
        },
        [this, videoId](const std::exception_ptr& error) {
            m_pending.remove(videoId);
            qDebug().noquote() << "Miniatura no disponible:" << errorText(error);
            fail(videoId);
        });
    return {};
}

void ThumbnailLoader::fail(const QString& videoId) {
    // Recorded before the signal, so a listener that asks again gets a null pixmap and starts no
    // new download.
    m_failed.insert(videoId);
    Q_EMIT thumbnailFailed(videoId);
}

} // namespace tavoru
