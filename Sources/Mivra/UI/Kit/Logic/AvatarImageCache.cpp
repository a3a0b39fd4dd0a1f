#include "AvatarImageCache.h"

#include "Http/BoundedFetch.h"
#include "Http/BoundedSession.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcImages, "mivra.images")

namespace Kit {

AvatarImageCache &AvatarImageCache::shared()
{
    static AvatarImageCache *instance = new AvatarImageCache;
    return *instance;
}

AvatarImageCache::AvatarImageCache(QObject *parent)
    : QObject(parent), m_session(new BoundedSession(this))
{
    // Cost is kilobytes of decoded pixels: room for a few thousand avatars.
    m_cache.setMaxCost(256 * 1024);
}

QImage AvatarImageCache::cached(const QUrl &url) const
{
    const QImage *image = m_cache.object(url);
    return image ? *image : QImage();
}

void AvatarImageCache::load(const QUrl &url)
{
    if (const QImage *image = m_cache.object(url)) {
        const QImage copy = *image;
        QTimer::singleShot(0, this, [this, url, copy] { emit loaded(url, copy); });
        return;
    }
    if (m_inflight.contains(url))
        return; // joins the running download
    if (!BoundedFetch::isWebHop(QUrl(), url)) {
        QTimer::singleShot(0, this, [this, url] { emit loaded(url, QImage()); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setMaximumRedirectsAllowed(maxRedirects);
    auto *fetch = new BoundedFetch(m_session, request, maxBytes, BoundedFetch::isWebHop, this);
    ++m_started;
    m_inflight.insert(url, fetch);
    connect(fetch, &BoundedFetch::finished, this, [this, url, fetch] { finish(url, fetch); });
}

QByteArray pictureFormat(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (data.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

void AvatarImageCache::finish(const QUrl &url, BoundedFetch *fetch)
{
    fetch->deleteLater();
    m_inflight.remove(url);
    QImage image;
    const int status = fetch->status();
    if (fetch->failure() == BoundedFetch::Failure::None && status >= 200 && status < 300) {
        const QByteArray &bytes = fetch->body();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray format = pictureFormat(bytes);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(format.isEmpty());
        // Pictures are avatars: refuse absurd dimensions before decoding.
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= 4096 && size.height() <= 4096)
            image = reader.read();
    } else {
        qCDebug(lcImages) << "picture not loaded:" << fetch->failure() << "status" << status
                          << fetch->error();
    }
    if (!image.isNull())
        m_cache.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    emit loaded(url, image);
}

} // namespace Kit
