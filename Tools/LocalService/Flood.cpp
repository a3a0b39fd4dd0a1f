/*
 * Inflates a JSON value by repeating list entries and lengthening prose texts until the options'
 * targets or a size budget stop it. The growth budget is the allowance less the value's own
 * estimated size, and Flooder spends it in passes, one nesting depth of lists at a time. A pass
 * counts what can grow, splits what is left evenly, then changes the value, so counting and
 * changing must apply the same tests. Event data takes the same path between a parse and a compact
 * write.
 */
#include "Flood.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace LocalService {

namespace {

// The passes cover list depths 0 to 15. Objects add no depth, so a list has to sit inside sixteen
// others before it is passed over.
constexpr int deepestList = 16;

// About what `value` takes written compactly (texts counted in characters).
qint64 sizeOf(const QJsonValue &value)
{
    // A list entry costs 1 more for its comma, a member 4 more for its key's quotes, colon and
    // comma. {"id":"a"} gives 2 + (2 + 4 + 3) = 11 against 10 written, since the last comma is
    // counted too. Numbers cost a flat 8, and escapes are not counted.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().size() + 2;
    case QJsonValue::Double:
        return 8;
    case QJsonValue::Bool:
        return 5;
    case QJsonValue::Array: {
        qint64 size = 2;
        for (const QJsonValue &element : value.toArray())
            size += sizeOf(element) + 1;
        return size;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        qint64 size = 2;
        for (auto it = object.begin(); it != object.end(); ++it)
            size += it.key().size() + 4 + sizeOf(it.value());
        return size;
    }
    default:
        return 4;
    }
}

// The keys withFreshIds rewrites on a copied entry. The match is exact, so a "userId" in a copy
// keeps its value.
bool isIdentity(const QString &key)
{
    return key == QLatin1String("id") || key == QLatin1String("uriId") ||
           key == QLatin1String("uri_id");
}

// Keys whose texts are never prose: ids, addresses, times, kinds and codes keep their form.
bool isFormal(const QString &key)
{
    // Endings match by case: "createdAt" through "At", "created_at" through "at". A short ending
    // reaches further than it seems, as "at" also takes in "chat".
    static const QStringList endings{
        QStringLiteral("id"),         QStringLiteral("Id"),         QStringLiteral("Ids"),
        QStringLiteral("url"),        QStringLiteral("Url"),        QStringLiteral("URL"),
        QStringLiteral("At"),         QStringLiteral("at"),         QStringLiteral("Date"),
        QStringLiteral("date"),       QStringLiteral("Time"),       QStringLiteral("time"),
        QStringLiteral("email"),      QStringLiteral("Email"),      QStringLiteral("status"),
        QStringLiteral("Status"),     QStringLiteral("type"),       QStringLiteral("Type"),
        QStringLiteral("kind"),       QStringLiteral("Kind"),       QStringLiteral("token"),
        QStringLiteral("Token"),      QStringLiteral("code"),       QStringLiteral("Code"),
        QStringLiteral("color"),      QStringLiteral("Color"),      QStringLiteral("language"),
        QStringLiteral("Language"),   QStringLiteral("zone"),       QStringLiteral("Zone"),
        QStringLiteral("mime"),       QStringLiteral("Mime"),       QStringLiteral("path"),
        QStringLiteral("Path"),       QStringLiteral("role"),       QStringLiteral("Role"),
        QStringLiteral("state"),      QStringLiteral("State"),      QStringLiteral("platform"),
        QStringLiteral("Platform"),   QStringLiteral("version"),    QStringLiteral("Version"),
        QStringLiteral("format"),     QStringLiteral("Format"),     QStringLiteral("scope"),
        QStringLiteral("Scope"),      QStringLiteral("provider"),   QStringLiteral("Provider"),
        QStringLiteral("visibility"), QStringLiteral("Visibility"), QStringLiteral("level"),
        QStringLiteral("Level"),      QStringLiteral("style"),      QStringLiteral("Style"),
        QStringLiteral("Key"),        QStringLiteral("key"),        QStringLiteral("event"),
        QStringLiteral("domain"),     QStringLiteral("Domain"),     QStringLiteral("icon"),
        QStringLiteral("Icon"),       QStringLiteral("avatar"),     QStringLiteral("Avatar"),
        QStringLiteral("slug"),       QStringLiteral("Slug"),       QStringLiteral("cursor"),
        QStringLiteral("Cursor"),     QStringLiteral("tag"),        QStringLiteral("Tag"),
        QStringLiteral("tags"),       QStringLiteral("Tags"),       QStringLiteral("link"),
        QStringLiteral("Link"),       QStringLiteral("Links"),      QStringLiteral("phase"),
        QStringLiteral("Phase"),      QStringLiteral("step"),       QStringLiteral("Step"),
        QStringLiteral("source"),     QStringLiteral("Source")};
    for (const QString &ending : endings)
        if (key.endsWith(ending))
            return true;
    return false;
}

// Matched as whole keys, unlike the endings above. Under one of these even a single word counts as
// prose.
bool isProseKey(const QString &key)
{
    static const QStringList keys{
        QStringLiteral("title"),    QStringLiteral("name"),        QStringLiteral("text"),
        QStringLiteral("content"),  QStringLiteral("description"), QStringLiteral("summary"),
        QStringLiteral("question"), QStringLiteral("answer"),      QStringLiteral("label"),
        QStringLiteral("snippet"),  QStringLiteral("body"),        QStringLiteral("message"),
        QStringLiteral("note"),     QStringLiteral("notes"),       QStringLiteral("headline"),
        QStringLiteral("subject"),  QStringLiteral("displayName"), QStringLiteral("quote"),
        QStringLiteral("overview"), QStringLiteral("details"),     QStringLiteral("reason")};
    return keys.contains(key);
}

// The length tests stand before the characters they guard: text[3] needs four characters and
// text[4] a fifth. "2026" alone is therefore not a date here, while "2026-12" is.
bool looksFormal(const QString &text)
{
    if (text.contains(QLatin1String("://")) || text.startsWith(QLatin1Char('/')))
        return true;
    // A date or time ("2026-12-17...", "10:30").
    return text.size() >= 4 && text[0].isDigit() && text[1].isDigit() &&
           (text[2] == QLatin1Char(':') || (text[2].isDigit() && text[3].isDigit() &&
                                            text.size() > 4 && text[4] == QLatin1Char('-')));
}

// Whether the text under `key` (empty: an entry of a list) reads as prose a person wrote.
bool isProse(const QString &key, const QString &text)
{
    if (!key.isEmpty() && isFormal(key) && !isProseKey(key))
        return false;
    // Asked before the prose keys get their say, so an address or a time under "text" or "title"
    // keeps its form.
    if (looksFormal(text))
        return false;
    // Under other keys a space is the sign of prose: "Ann Lee" grows, "pending" does not. List
    // entries come with an empty key and are judged this way too, whatever key their list has.
    return isProseKey(key) || text.contains(QLatin1Char(' '));
}

// The same text for the same text and length, so texts that name one thing (a speaker's name in
// each of their lines) still match once grown.
QString padded(const QString &text, int length)
{
    // Must not be empty, or the loop below would not end. The last piece is cut to fit: a text of
    // 20 characters padded to 50 gets the first 30 of this. A text already longer than the length
    // comes back whole.
    static const QString filler = QStringLiteral(
        " and then the quarterly review went over every figure of the plan once more, line by"
        " line, while the team asked what had changed since the last time they met;");
    QString out;
    out.reserve(length);
    out += text;
    while (out.size() < length)
        out += QStringView(filler).left(length - out.size());
    return out;
}

// A copy of a list's entry with fresh ids.
QJsonValue withFreshIds(const QJsonValue &entry, int copy)
{
    // Text entries are repeated unchanged. In an object, copy 3 of "a" becomes "a-flood3"; ids
    // that are numbers, or that belong to objects further inside, stay as they were.
    if (!entry.isObject())
        return entry;
    QJsonObject object = entry.toObject();
    const QString suffix = QStringLiteral("-flood%1").arg(copy);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (isIdentity(it.key()) && it.value().isString()) {
            // Read whole before it is written: a value read from the object shares its storage,
            // and the object would be copied to write while it lives.
            const QString id = it.value().toString() + suffix;
            it.value() = id;
        }
    return object;
}

// An answer is grown in place: a container is changed only where nothing else holds it, so it is
// never copied to be written. A value read out of a container shares that container's storage (a
// text too), so a text is read whole before its place is written, and a list or object inside is
// taken out of its place while it is worked on and put back after.
template <typename Work> void inPlace(QJsonValueRef place, Work &&work)
{
    // The place must give up its hold before the work starts, or the first write would copy the
    // container. It reads as null meanwhile, so the work must not look at it or resize the
    // container around it.
    QJsonValue taken = place;
    place = QJsonValue();
    work(taken);
    place = std::move(taken);
}

bool isGrowable(const QJsonArray &array, int entries)
{
    // growList divides by the length and needs room below the target, so both cases are refused
    // here.
    if (array.isEmpty() || array.size() >= entries)
        return false;
    // The first entry speaks for the whole list. A list of numbers or of lists is not repeated,
    // though lists inside it can still grow at the next depth.
    const QJsonValue first = array.first();
    return first.isObject() || first.isString();
}

class Flooder {
public:
    // `left` is negative when the value is already over its budget; run then returns the value
    // unchanged.
    Flooder(const FloodOptions &options, qint64 left) : m_options(options), m_left(left) {}

    QJsonValue run(QJsonValue value)
    {
        // The outermost lists first, then every text, then the lists inside (their copies
        // carry grown texts already).
        for (int depth = 0; depth < deepestList && m_left > 0; ++depth) {
            if (m_options.entries > 0) {
                m_lists = 0;
                m_growable = 0;
                count(value, 0, depth);
                // No list at this depth means none deeper. Lists that merely cannot grow do not
                // end the descent, since those inside them may.
                if (m_lists == 0)
                    break;
                if (m_growable > 0) {
                    // With 1000 left and 4 growable lists, each may add 250. What a list does not
                    // use stays in m_left for later passes.
                    m_share = m_left / m_growable;
                    grow(value, 0, depth);
                }
            }
            if (depth == 0)
                padTexts(value);
        }
        // Covers a value without lists, where the loop breaks before its own call, and gives texts
        // still short of the target another share of what remains.
        padTexts(value);
        return value;
    }

private:
    void padTexts(QJsonValue &value)
    {
        if (m_options.textCharacters <= 0 || m_left <= 0)
            return;
        m_texts = 0;
        countTexts(value, {});
        if (m_texts == 0)
            return;
        m_share = m_left / m_texts;
        pad(value);
    }

    // `depth` is the number of lists passed through so far and `at` the depth sought. In
    // {"a":[{"b":["x"]}]}, "a" is at 0 and "b" at 1.
    void count(const QJsonValue &value, int depth, int at)
    {
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            if (depth == at) {
                ++m_lists;
                m_growable += isGrowable(array, m_options.entries);
                return;
            }
            for (const QJsonValue &element : array)
                count(element, depth + 1, at);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                count(it.value(), depth, at);
        }
    }

    // Follows the same path as count and asks isGrowable the same question, so growList runs
    // m_growable times, which is what m_share was divided for.
    void grow(QJsonValue &value, int depth, int at)
    {
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            value = QJsonValue();
            for (auto it = object.begin(); it != object.end(); ++it)
                if (it.value().isArray() || it.value().isObject())
                    inPlace(it.value(), [&](QJsonValue &inner) { grow(inner, depth, at); });
            value = std::move(object);
            return;
        }
        if (!value.isArray())
            return;
        QJsonArray array = value.toArray();
        value = QJsonValue();
        if (depth < at) {
            for (qsizetype i = 0; i < array.size(); ++i)
                if (array[i].isArray() || array[i].isObject())
                    inPlace(array[i], [&](QJsonValue &inner) { grow(inner, depth + 1, at); });
        } else if (isGrowable(array, m_options.entries)) {
            growList(array);
        }
        value = std::move(array);
    }

    void growList(QJsonArray &array)
    {
        const qsizetype original = array.size();
        qint64 each = 0;
        // The entries copied, apart from the list: a text read from it shares its storage.
        QList<QJsonValue> entries;
        entries.reserve(original);
        for (qsizetype i = 0; i < original; ++i) {
            const QJsonValue element = std::as_const(array).at(i);
            each += sizeOf(element) + 1;
            entries.append(element.isString() ? QJsonValue(element.toString()) : element);
        }
        // The average cost of a copy, with a flat 12 for the id suffix. Two entries of 80 together
        // give 40 + 12 = 52; with a share of 260 and a target of 10 entries, min(8, 5) = 5 copies
        // are added, taking the originals in turn.
        each = each / original + (m_options.repeatIds ? 0 : 12);
        const qint64 copies =
            std::min<qint64>(m_options.entries - original, m_share / std::max<qint64>(each, 1));
        for (qint64 copy = 0; copy < copies; ++copy) {
            const QJsonValue &entry = entries.at(copy % original);
            array.append(m_options.repeatIds ? entry : withFreshIds(entry, int(copy + 1)));
        }
        // Charges the average, not the copies' real sizes, so m_left is an estimate when entries
        // differ in length.
        m_left -= copies * each;
    }

    void countTexts(const QJsonValue &value, const QString &key)
    {
        if (value.isString()) {
            const QString text = value.toString();
            // Must stay the same test as in padAt, or the shares would not match the texts that
            // take them.
            m_texts += text.size() < m_options.textCharacters && isProse(key, text);
        } else if (value.isArray()) {
            for (const QJsonValue &element : value.toArray())
                countTexts(element, {});
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                countTexts(it.value(), it.key());
        }
    }

    // Grows the texts inside `value`, a list or an object.
    void pad(QJsonValue &value)
    {
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            value = QJsonValue();
            for (qsizetype i = 0; i < array.size(); ++i)
                padAt(array[i], {});
            value = std::move(array);
        } else if (value.isObject()) {
            QJsonObject object = value.toObject();
            value = QJsonValue();
            for (auto it = object.begin(); it != object.end(); ++it)
                padAt(it.value(), it.key());
            value = std::move(object);
        }
    }

    void padAt(QJsonValueRef place, const QString &key)
    {
        if (place.isString()) {
            const QString text = place.toString();
            if (text.size() >= m_options.textCharacters || !isProse(key, text))
                return;
            // A text of 20 characters with a target of 100 and a share of 30 grows to 50. Equal
            // texts get equal lengths within a pass because the share is fixed throughout it.
            const qint64 length = std::min<qint64>(m_options.textCharacters, text.size() + m_share);
            m_left -= length - text.size();
            place = padded(text, int(length));
        } else if (place.isArray() || place.isObject()) {
            inPlace(place, [&](QJsonValue &inner) { pad(inner); });
        }
    }

    FloodOptions m_options;
    // Counted in sizeOf's units and carried from pass to pass.
    qint64 m_left = 0;
    // What one list or one text may add in the current pass; set from a fresh count just before
    // grow or pad.
    qint64 m_share = 0;
    // Counts lists of the current depth whether or not they can grow; m_growable counts those that
    // can.
    qint64 m_lists = 0;
    qint64 m_growable = 0;
    qint64 m_texts = 0;
};

} // namespace

QJsonValue flooded(const QJsonValue &value, const FloodOptions &options, qint64 budgetBytes)
{
    if (!options.isOn() || !(value.isArray() || value.isObject()))
        return value;
    // The budget is for the whole result: a value of 300 under a budget of 1000 leaves 700 for
    // growth.
    return Flooder(options, budgetBytes - sizeOf(value)).run(value);
}

QByteArray floodedEventData(const QByteArray &data, const FloodOptions &options)
{
    if (!options.isOn())
        return data;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Data that does not parse, empty data included, goes out byte for byte. Parsed data is
    // written anew even if nothing grew, so its spacing and key order may change.
    if (error.error != QJsonParseError::NoError)
        return data;
    const QJsonValue grown =
        flooded(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
                options, floodEventBytes);
    return grown.isArray() ? QJsonDocument(grown.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(grown.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace LocalService
