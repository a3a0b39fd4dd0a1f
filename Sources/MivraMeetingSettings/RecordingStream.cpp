/*
 * Builds the address a recording is streamed from, recognises a Matroska container by its first
 * bytes and limits how often playback may renew its token.
 */
#include "MivraMeetingSettings/RecordingStream.h"

#include "MivraMeetingSettings/PathSegment.h"

#include <QUrlQuery>

namespace RecordingStream {

std::optional<QUrl> url(const QUrl &baseURL, const QString &uploadId, const QString &fileId,
                        const QString &token, const std::optional<QString> &version)
{
    if (!baseURL.isValid())
        return std::nullopt;
    // The token goes with this address: an id that would move it elsewhere makes none.
    const std::optional<QByteArray> upload = PathSegment::encoded(uploadId);
    const std::optional<QByteArray> file = PathSegment::encoded(fileId);
    if (!upload || !file)
        return std::nullopt;
    QUrl result = baseURL;
    // The base path is taken fully encoded and the ids are already percent-encoded, so StrictMode
    // takes the result as it is; the default decoded mode would turn each "%" into "%25".
    result.setPath(baseURL.path(QUrl::FullyEncoded) + QStringLiteral("/download/") +
                       QString::fromLatin1(*upload) + QStringLiteral("/file/") +
                       QString::fromLatin1(*file),
                   QUrl::StrictMode);
    QUrlQuery query;
    const auto add = [&query](const QString &name, const QString &value) {
        // Encoding the value first keeps a "+", "&" or "=" in a token from being read as a space
        // or a separator.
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
    // The time is stored when the attempt is granted, not when it succeeds, so a failed renewal
    // uses up the window too. A clock set back gives a negative difference and is refused.
    if (lastAttempt.msecsTo(now) >= 3000 * 1000) {
        lastAttempt = now;
        return true;
    }
    return false;
}
