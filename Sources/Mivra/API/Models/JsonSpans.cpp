/*
 * Walks JSON text by byte offset to find where members and elements begin and end, so that large
 * pieces can be parsed one at a time. skipString and skipValue move past one value, and readPieces
 * runs the comma-separated loop that objectMembers and arrayElements fill with their own piece
 * reader. envelopedRecord and splitRecord build on objectMembers. Inside, -1 or false means the
 * text could not be followed, which callers see as an empty optional. Spans and views refer to the
 * caller's bytes, which must outlive them.
 */
#include "API/Models/JsonSpans.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace Json {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipBlanks(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// Past the string opening at `at`; -1 when it never closes.
qsizetype skipString(QByteArrayView text, qsizetype at)
{
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return -1;
}

// Past the value starting at `at` (no blanks before it); -1 when its end cannot be found.
qsizetype skipValue(QByteArrayView text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    const char first = text[at];
    if (first == '"')
        return skipString(text, at);
    if (first == '{' || first == '[') {
        // Both bracket kinds share one depth: {"a":[1]} goes 1, 2, 1, 0. A mismatched pair such as
        // [} is therefore framed here and refused once the piece is parsed.
        int depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            // Strings are jumped over whole, so a bracket inside one, as in {"a":"}"}, does not
            // change the depth.
            if (c == '"') {
                at = skipString(text, at);
                if (at < 0)
                    return -1;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return at + 1;
            }
            ++at;
        }
        return -1;
    }
    // Numbers, true, false and null run to the next blank, comma or closing bracket. An empty run
    // gives -1, which is how [1,,2] and [1,] are refused.
    const qsizetype start = at;
    while (at < text.size() && !isBlank(text[at]) && text[at] != ',' && text[at] != '}' &&
           text[at] != ']')
        ++at;
    return at > start ? at : -1;
}

// The pieces between `open` and `close` that make up the whole text, each read by `piece`
// (which returns where the piece ends, or -1).
template <typename Piece> bool readPieces(QByteArrayView text, char open, char close, Piece piece)
{
    qsizetype at = skipBlanks(text, 0);
    if (at >= text.size() || text[at] != open)
        return false;
    at = skipBlanks(text, at + 1);
    // The empty object or array is settled before the loop, which demands a piece on each round.
    // Just blanks may follow the closing bracket.
    if (at < text.size() && text[at] == close)
        return skipBlanks(text, at + 1) == text.size();
    while (true) {
        at = piece(at);
        if (at < 0)
            return false;
        at = skipBlanks(text, at);
        if (at >= text.size())
            return false;
        if (text[at] == close)
            return skipBlanks(text, at + 1) == text.size();
        if (text[at] != ',')
            return false;
        at = skipBlanks(text, at + 1);
    }
}

} // namespace

std::optional<QJsonValue> parseValue(QByteArrayView text)
{
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    // QJsonDocument takes an object or array at the top level, so the brackets let a bare number
    // or string through.
    wrapped.append('[').append(text).append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // The size test refuses empty text, which becomes [], and "1,2", which becomes an array of
    // two.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

std::optional<QList<MemberSpan>> objectMembers(QByteArrayView text)
{
    QList<MemberSpan> members;
    const bool read = readPieces(text, '{', '}', [&](qsizetype at) -> qsizetype {
        if (at >= text.size() || text[at] != '"')
            return -1;
        const qsizetype keyEnd = skipString(text, at);
        if (keyEnd < 0)
            return -1;
        const std::optional<QJsonValue> key = parseValue(text.sliced(at, keyEnd - at));
        if (!key)
            return -1;
        qsizetype next = skipBlanks(text, keyEnd);
        if (next >= text.size() || text[next] != ':')
            return -1;
        next = skipBlanks(text, next + 1);
        const qsizetype valueEnd = skipValue(text, next);
        if (valueEnd < 0)
            return -1;
        // Repeated keys are kept as separate entries; envelopedRecord and splitRecord decide what
        // a repeat means.
        members.append({key->toString(), {next, valueEnd}});
        return valueEnd;
    });
    if (!read)
        return std::nullopt;
    return members;
}

std::optional<QList<Span>> arrayElements(QByteArrayView text)
{
    QList<Span> elements;
    const bool read = readPieces(text, '[', ']', [&](qsizetype at) -> qsizetype {
        const qsizetype end = skipValue(text, at);
        if (end >= 0)
            elements.append({at, end});
        return end;
    });
    if (!read)
        return std::nullopt;
    return elements;
}

std::optional<QByteArrayView> envelopedRecord(QByteArrayView body)
{
    const std::optional<QList<Json::MemberSpan>> members = Json::objectMembers(body);
    if (!members)
        return std::nullopt;
    std::optional<QByteArrayView> success, record;
    for (const Json::MemberSpan &member : *members) {
        const QByteArrayView value = member.value.in(body);
        if (member.key == "success"_L1 || member.key == "data"_L1) {
            std::optional<QByteArrayView> &slot = member.key == "data"_L1 ? record : success;
            if (slot)
                return std::nullopt; // which one counts is the whole document's to say
            // The values of success and data are stored unparsed; the record's own text is left
            // for whoever reads it next.
            slot = value;
        } else if (!Json::parseValue(value)) {
            return std::nullopt;
        }
    }
    // Values are compared as raw bytes, which works because a span holds no surrounding blanks.
    // Either boolean is accepted, and the caller is not told which one it was.
    if (!success || (*success != "true" && *success != "false") || !record || *record == "null")
        return std::nullopt;
    return record;
}

std::optional<RecordWithList> splitRecord(QByteArrayView record, QLatin1StringView listKey)
{
    const std::optional<QList<Json::MemberSpan>> members = Json::objectMembers(record);
    if (!members)
        return std::nullopt;
    RecordWithList split;
    for (const Json::MemberSpan &member : *members) {
        if (member.key == listKey ? split.list.has_value() : split.rest.contains(member.key))
            return std::nullopt; // a key given twice
        if (member.key == listKey) {
            // This range counts from the start of record, so it must be applied to record and not
            // to the body around it.
            split.list = member.value;
            continue;
        }
        const std::optional<QJsonValue> value = Json::parseValue(member.value.in(record));
        if (!value)
            return std::nullopt;
        split.rest.insert(member.key, *value);
    }
    // A record without listKey still succeeds, with list left empty.
    return split;
}

} // namespace Json
