/*
 * Cuts incoming bytes into lines and gathers an event's name and data until an empty line
 * completes it. The unfinished line, the name and the data all survive between calls, so a chunk
 * may break anywhere, even inside a UTF-8 character. The free functions hold no state; they read
 * an event's id and compare it with a cursor.
 */
#include "MeetingNotes/NotesEventReader.h"

#include "MivraModelText/ModelText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

QString trimmed(const QByteArray &bytes)
{
    return ModelText::trimSpacesAndTabs(QString::fromUtf8(bytes));
}

// Stricter than toLongLong alone: one optional sign, then digits only. "+7" gives 7, while "7.0",
// " 7", a lone sign or a value beyond 64 bits gives none.
std::optional<qint64> decimal(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = text.at(0) == u'+' || text.at(0) == u'-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = (text.at(0) == u'+' ? text.mid(1) : text).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

void NotesEventReader::feed(const QByteArray &bytes,
                            const std::function<void(const QString &)> &onPatch)
{
    m_partial += bytes;
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        QByteArray one = m_partial.mid(start, end - start);
        if (one.endsWith('\r'))
            one.chop(1);
        start = end + 1;
        line(one, onPatch);
    }
    // Consumed lines are dropped only here, after the callbacks, so onPatch must not feed this
    // same reader.
    m_partial.remove(0, start);
}

void NotesEventReader::line(const QByteArray &line,
                            const std::function<void(const QString &)> &onPatch)
{
    if (line.isEmpty()) {
        // Both are cleared whatever the event's name, so a skipped event leaves nothing to the
        // next.
        const QString name = std::exchange(m_name, QString());
        const QString data = std::exchange(m_data, QString());
        if (name == "patch"_L1 && !data.isEmpty())
            onPatch(data);
        return;
    }
    if (line.startsWith("event:"))
        m_name = trimmed(line.mid(6));
    else if (line.startsWith("data:"))
        m_data += trimmed(line.mid(5));
}

std::optional<QString> notesEventId(const QString &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue id = doc.object().value("id"_L1);
    if (id.isString())
        return id.toString();
    // This format never uses an exponent, so the id stays plain digits that `decimal` can read.
    if (id.isDouble())
        return QString::asprintf("%.0f", id.toDouble());
    return std::nullopt;
}

// Compares as numbers, so cursor "10" covers "9", which text order would deny. A missing or
// unreadable value on either side counts as not covered.
bool notesCursorCovers(const std::optional<QString> &cursor, const QString &id)
{
    if (!cursor || cursor->isEmpty())
        return false;
    const std::optional<qint64> c = decimal(*cursor), i = decimal(id);
    return c && i && *c >= *i;
}
