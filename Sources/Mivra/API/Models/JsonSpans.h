#pragma once

// Reading a large JSON text piece by piece: the members of its top-level object and the elements
// of an array are found as byte ranges by following the text's framing (strings, brackets,
// commas) only, so each piece can be parsed on its own instead of building a document of the
// whole text. The framing is all that is checked here; a piece's own text is checked when it is
// parsed. Any text this cannot follow gives nothing, and the caller reads the text as a whole.

#include "API/Models/JsonDecode.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace Json {

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0; // one past the value's last byte
    QByteArrayView in(QByteArrayView text) const { return text.sliced(begin, end - begin); }
};

struct MemberSpan {
    QString key;
    Span value;
};

// The members of the object that is the whole text (blanks around it allowed), in order.
std::optional<QList<MemberSpan>> objectMembers(QByteArrayView text);
// The elements of the array that is the whole of `text`.
std::optional<QList<Span>> arrayElements(QByteArrayView text);
// One JSON value of any kind (a number or text too); empty when it is not valid JSON.
std::optional<QJsonValue> parseValue(QByteArrayView text);
// The record inside an answer's envelope, {"success": <bool>, "data": <record>}, every other
// member checked; empty when the envelope cannot be followed piece by piece or carries no record.
std::optional<QByteArrayView> envelopedRecord(QByteArrayView body);

// A record whose one long list is left unread, to be read an element at a time.
struct RecordWithList {
    std::optional<Span> list; // the list member's value in the record; none without the member
    QJsonObject rest;         // every other member, parsed
};
// The members of `record`, the one named `listKey` found and the others parsed; empty when the
// record cannot be followed piece by piece, gives a key twice or holds a member that is not JSON.
std::optional<RecordWithList> splitRecord(QByteArrayView record, QLatin1StringView listKey);

// The first `keep` elements of the array `list` that `admit` takes (every one without it), each
// parsed on its own and decoded by `T::fromJson`; the rest are framed but never parsed. Empty
// when the list cannot be followed piece by piece or an element read is not JSON or does not
// decode.
template <typename T>
std::optional<QList<T>> readElements(QByteArrayView list,
                                     qsizetype keep = std::numeric_limits<qsizetype>::max(),
                                     const std::function<bool(const T &)> &admit = {})
{
    const std::optional<QList<Span>> elements = arrayElements(list);
    if (!elements)
        return std::nullopt;
    QList<T> kept;
    kept.reserve(std::clamp<qsizetype>(keep, 0, elements->size()));
    try {
        for (const Span &element : *elements) {
            if (kept.size() >= keep)
                break;
            const std::optional<QJsonValue> value = parseValue(element.in(list));
            if (!value)
                return std::nullopt;
            T decoded = T::fromJson(*value);
            if (!admit || admit(decoded))
                kept.append(std::move(decoded));
        }
    } catch (const DecodeError &) {
        return std::nullopt;
    }
    return kept;
}

} // namespace Json
