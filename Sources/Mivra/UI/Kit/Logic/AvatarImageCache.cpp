#include "AvatarImageCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

Q_LOGGING_CATEGORY(lcImages, "mivra.images")

namespace Kit {

AvatarImageCache &AvatarImageCache::shared()
{
    static AvatarImageCache *instance = new AvatarImageCache;
    return *instance;
}

AvatarImageCache::AvatarImageCache(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // Cost is kilobytes of decoded pixels: room for a few thousand avatars.
    m_cache.setMaxCost(256 * 1024);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, this, [this, url] { emit loaded(url, QImage()); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = m_network->get(request);
    ++m_started;
    m_inflight.insert(url, reply);
    auto tooLarge = [reply](qint64 size) {
        if (size > maxBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [tooLarge](qint64 received, qint64) { tooLarge(received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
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

void AvatarImageCache::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = m_inflight.key(reply);
    m_inflight.remove(url);
    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const QByteArray bytes = reply->readAll();
        if (bytes.size() <= maxBytes) {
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
        }
    } else {
        qCDebug(lcImages) << "picture not loaded, status" << status << reply->error();
    }
    if (!image.isNull())
        m_cache.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    emit loaded(url, image);
}

} // namespace Kit
