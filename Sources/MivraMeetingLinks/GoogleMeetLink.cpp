/*
 * Reduces a written room reference to one lower-case text, or to nothing when some part of it is
 * not recognised. normalizedIdentity() tries the whole text as a room code, then parses it as a
 * link and checks host, user info, scheme and port before it reads the path; query and fragment
 * play no part. usesGoogleMeetHost() shares the parsing but looks at the host alone. A link can
 * therefore be on a Meet host and still have no identity, a difference BotMeetingLogic relies on.
 */
#include "MivraMeetingLinks/GoogleMeetLink.h"

#include <QRegularExpression>
#include <QUrl>

namespace GoogleMeetLink {

namespace {

// The first match must span the whole text; a later match elsewhere does not count.
bool matches(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    // With eleven letters the ten-letter pattern matches 0 to 10, the end is not 11, and the text
    // is refused.
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedEnd() == text.size();
}

QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QString::fromUtf8(text),
                              QRegularExpression::UseUnicodePropertiesOption);
}

std::optional<QUrl> components(const QString &text)
{
    // Text without a scheme is read as https. Text starting with "//" keeps its empty scheme, so
    // normalizedIdentity() refuses it while usesGoogleMeetHost() can still accept it.
    const QString full =
        (text.contains(QLatin1String("://")) || text.startsWith(QLatin1String("//")))
            ? text
            : QStringLiteral("https://") + text;
    const QUrl url(full, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString roomIdentity(const QString &code)
{
    return QLatin1String(meetingHost) + QLatin1Char('/') + code;
}

bool isMeetHost(const QString &lowered)
{
    return lowered == QLatin1String(meetingHost) || lowered == QLatin1String(shortLinkHost);
}

} // namespace

std::optional<QString> normalizedRoomCode(const QString &text)
{
    static const QRegularExpression hyphenated = pattern("[A-Za-z]+-[A-Za-z]+-[A-Za-z]+");
    static const QRegularExpression tenLetters = pattern("[A-Za-z]{10}");
    // The limit counts UTF-8 bytes, not characters: 128 pass, 129 do not.
    if (text.toUtf8().size() > 128)
        return std::nullopt;
    if (matches(text, hyphenated))
        return text.toLower();
    if (matches(text, tenLetters)) {
        const QString lowered = text.toLower();
        // "ABCDEFGHIJ" becomes "abc-defg-hij", the same text as its hyphenated form.
        return lowered.left(3) + QLatin1Char('-') + lowered.mid(3, 4) + QLatin1Char('-') +
               lowered.mid(7, 3);
    }
    return std::nullopt;
}

std::optional<QString> normalizedIdentity(const QString &link)
{
    static const QRegularExpression letterOrDigit = pattern("[A-Za-z0-9]");
    static const QRegularExpression lookupName = pattern("[A-Za-z0-9_-]+");
    static const QRegularExpression nickname = pattern("[A-Za-z0-9-]+");

    const QString trimmed = link.trimmed();
    // A bare code must be tried first: read as a link, "abc-defg-hij" would be taken for a host
    // name and refused.
    if (const auto code = normalizedRoomCode(trimmed))
        return roomIdentity(*code);
    const auto url = components(trimmed);
    if (!url)
        return std::nullopt;
    const QString host = url->host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty() || !isMeetHost(host))
        return std::nullopt;
    const QString encodedHost = url->host(QUrl::FullyEncoded);
    if (encodedHost.isEmpty() || encodedHost.toLower() != host)
        return std::nullopt;
    if (!url->userName().isEmpty() || !url->password().isEmpty() || !url->userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    const int port = url->port(-1);
    // A port written out is accepted only if it is the scheme's default, so ":443" on https
    // changes nothing and ":80" on https is refused.
    if (port != -1 && port != (scheme == QLatin1String("https") ? 443 : 80))
        return std::nullopt;

    // The path stays encoded so that a "%2F" inside a segment does not split it in two.
    QString path = url->path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The leading "/" gives an empty first piece: "/abc-defg-hij" has two pieces, "/lookup/name"
    // three. A bare host has one and is refused by the size test below.
    const QStringList pieces = path.split(QLatin1Char('/'));
    if (!pieces.first().isEmpty())
        return std::nullopt;
    const bool onMeetingHost = host == QLatin1String(meetingHost);

    if (pieces.size() == 2) {
        if (onMeetingHost) {
            if (const auto code = normalizedRoomCode(pieces[1]))
                return roomIdentity(*code);
        }
        return std::nullopt;
    }
    if (pieces.size() != 3)
        return std::nullopt;

    const QString first = pieces[1].toLower();
    const QString second = pieces[2];
    // The patterns below would accept a name made only of hyphens; this test refuses it.
    if (second.toUtf8().size() > 128 || !letterOrDigit.match(second).hasMatch())
        return std::nullopt;
    // The short link and the lookup path share one identity: "g.co/meet/Team-A" and
    // "meet.google.com/lookup/team-a" both give the latter.
    if ((!onMeetingHost && first == QLatin1String("meet")) ||
        (onMeetingHost && first == QLatin1String("lookup"))) {
        if (!matches(second, lookupName))
            return std::nullopt;
        return QLatin1String(meetingHost) + QLatin1String("/lookup/") + second.toLower();
    }
    if (onMeetingHost && (first == QLatin1String("meet") || first == QLatin1String("_meet"))) {
        if (!matches(second, nickname))
            return std::nullopt;
        // A nickname that has the form of a room code counts as that room, so "/meet/abc-defg-hij"
        // and "/abc-defg-hij" compare equal.
        if (const auto code = normalizedRoomCode(second))
            return roomIdentity(*code);
        return QLatin1String(meetingHost) + QLatin1String("/meet/") + second.toLower();
    }
    return std::nullopt;
}

bool usesGoogleMeetHost(const QString &link)
{
    const auto url = components(link.trimmed());
    if (!url)
        return false;
    const QString host = url->host(QUrl::FullyDecoded).toLower();
    return !host.isEmpty() && isMeetHost(host);
}

} // namespace GoogleMeetLink
