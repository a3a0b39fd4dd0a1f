#include "MivraMeetingSettings/RecordingStream.h"

#include <QUrlQuery>

namespace RecordingStream {

namespace {

QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

std::optional<QUrl> url(const QUrl &baseURL, const QString &uploadId, const QString &fileId,
                        const QString &token, const std::optional<QString> &version)
{
    if (!baseURL.isValid())
        return std::nullopt;
    QUrl result = baseURL;
    result.setPath(baseURL.path(QUrl::FullyEncoded) + QStringLiteral("/download/") +
                       segment(uploadId) + QStringLiteral("/file/") + segment(fileId),
                   QUrl::StrictMode);
    QUrlQuery query;
    const auto add = [&query](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("token"), token);
    add(QStringLiteral("inline"), QStringLiteral("1"));
    if (version)
        add(QStringLiteral("recordingVersion"), *version);
    result.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

bool isMatroska(const QByteArray &data)
{
    return data.startsWith(QByteArray::fromHex("1A45DFA3"));
}

} // namespace RecordingStream

bool RecordingStreamRenewal::beginRecovery(const QDateTime &now)
{
    if (lastAttempt.msecsTo(now) >= 3000 * 1000) {
        lastAttempt = now;
        return true;
    }
    return false;
}
