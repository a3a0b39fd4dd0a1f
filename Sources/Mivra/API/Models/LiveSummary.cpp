/*
 * Reads meeting summaries from JSON, cuts them to SummaryLimits, and writes, hashes or maps them
 * for the views. There are two ways in: fromJson decodes a value already parsed, while fromText
 * walks the raw text by spans and parses one piece at a time. Both use the same record decoders
 * and finish with shorten, which cuts lists and lines and reports whether anything was lost. On
 * the way out, each record writes itself into a shared JsonWriter, and toViewMap starts from that
 * same JSON.
 */
#include "API/Models/LiveSummary.h"

#include "API/Models/Ask.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/JsonSpans.h"
#include "API/Models/ModelHash.h"
#include "MivraModelText/ModelText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Writes key and array only when the list is present, so an absent list leaves no trace and a
// present empty one gives [].
template <typename T>
void writeList(JsonWriter &w, const char *key, const std::optional<QList<T>> &list)
{
    if (!list)
        return;
    w.key(key).beginArray();
    for (const T &item : *list)
        item.write(w);
    w.endArray();
}
// Needed beside JsonWriter::optional, which passes the content to value(), and value() has no
// overload for these records. The key must go out before the record opens its object.
template <typename T> void writeRecord(JsonWriter &w, const char *key, const std::optional<T> &v)
{
    if (!v)
        return;
    w.key(key);
    v->write(w);
}
template <typename T> size_t hashList(size_t seed, const std::optional<QList<T>> &list)
{
    // Presence goes into the hash before the elements, because an absent list and an empty one are
    // unequal under operator== and should not feed the hash the same input.
    seed = ModelHash::combine(seed, list.has_value());
    if (list) {
        for (const T &item : *list)
            seed = QtPrivate::QHashCombine()(seed, qHash(item));
    }
    return seed;
}
template <typename T> size_t hashRecord(size_t seed, const std::optional<T> &v)
{
    seed = ModelHash::combine(seed, v.has_value());
    return v ? QtPrivate::QHashCombine()(seed, qHash(*v)) : seed;
}
} // namespace

LiveSummaryTimestamp LiveSummaryTimestamp::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "timestamp");
    return {Json::optionalString(o, "start"_L1), Json::optionalString(o, "end"_L1)};
}

void LiveSummaryTimestamp::write(JsonWriter &w) const
{
    w.beginObject().optional("start", start).optional("end", end).endObject();
}

SummaryBulletActionItem SummaryBulletActionItem::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "action item");
    return {Json::optionalString(o, "id"_L1), Json::optionalString(o, "status"_L1),
            Json::optionalString(o, "text"_L1), Json::optionalBool(o, "manuallyEdited"_L1),
            Json::optionalString(o, "assigneeLabel"_L1)};
}

void SummaryBulletActionItem::write(JsonWriter &w) const
{
    w.beginObject()
        .optional("id", id)
        .optional("status", status)
        .optional("text", text)
        .optional("manuallyEdited", manuallyEdited)
        .optional("assigneeLabel", assigneeLabel)
        .endObject();
}

LiveSummaryBulletMetadata LiveSummaryBulletMetadata::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "bullet metadata");
    return {Json::optionalString(o, "kind"_L1), Json::optionalString(o, "owner"_L1),
            Json::optionalRecord(o, "timestamp"_L1, &LiveSummaryTimestamp::fromJson)};
}

void LiveSummaryBulletMetadata::write(JsonWriter &w) const
{
    w.beginObject().optional("kind", kind).optional("owner", owner);
    writeRecord(w, "timestamp", timestamp);
    w.endObject();
}

QString LiveSummaryBullet::displayText() const
{
    // An action item whose text is missing or only blanks falls through to the bullet's own text,
    // which is returned untrimmed. With "  " in the action item and "Send notes" in the bullet,
    // the result is "Send notes".
    if (actionItem && actionItem->text) {
        const QString t = actionItem->text->trimmed();
        if (!t.isEmpty())
            return t;
    }
    return text.value_or(QString());
}

LiveSummaryBullet LiveSummaryBullet::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "bullet");
    return {Json::optionalString(o, "text"_L1),
            Json::optionalRecord(o, "metadata"_L1, &LiveSummaryBulletMetadata::fromJson),
            Json::optionalRecord(o, "actionItem"_L1, &SummaryBulletActionItem::fromJson)};
}

void LiveSummaryBullet::write(JsonWriter &w) const
{
    w.beginObject().optional("text", text);
    writeRecord(w, "metadata", metadata);
    writeRecord(w, "actionItem", actionItem);
    w.endObject();
}

LiveSummarySection LiveSummarySection::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "section");
    return {Json::optionalString(o, "heading"_L1),
            Json::optionalRecord(o, "time_range"_L1, &LiveSummaryTimestamp::fromJson),
            Json::optionalList(o, "bullets"_L1, &LiveSummaryBullet::fromJson)};
}

void LiveSummarySection::write(JsonWriter &w) const
{
    w.beginObject().optional("heading", heading);
    writeRecord(w, "time_range", timeRange);
    writeList(w, "bullets", bullets);
    w.endObject();
}

LiveSummaryQuestion LiveSummaryQuestion::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "question");
    return {Json::optionalString(o, "question"_L1), Json::optionalString(o, "askedBy"_L1),
            Json::optionalString(o, "answeredBy"_L1),
            Json::optionalRecord(o, "timestamp"_L1, &LiveSummaryTimestamp::fromJson)};
}

void LiveSummaryQuestion::write(JsonWriter &w) const
{
    w.beginObject()
        .optional("question", question)
        .optional("askedBy", askedBy)
        .optional("answeredBy", answeredBy);
    writeRecord(w, "timestamp", timestamp);
    w.endObject();
}

LiveSummaryTopic LiveSummaryTopic::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "topic");
    return {Json::optionalString(o, "topic"_L1), Json::optionalString(o, "description"_L1),
            Json::optionalRecord(o, "time_range"_L1, &LiveSummaryTimestamp::fromJson)};
}

void LiveSummaryTopic::write(JsonWriter &w) const
{
    w.beginObject().optional("topic", topic).optional("description", description);
    writeRecord(w, "time_range", timeRange);
    w.endObject();
}

namespace {

// A line past the limit keeps its first characters and ends with "…".
template <typename Text> bool shortenLine(Text &text)
{
    return ModelText::shorten(text, SummaryLimits::lineCharacters);
}

bool shortenTime(std::optional<LiveSummaryTimestamp> &time)
{
    // The single | is deliberate: both ends must be cut. With ||, a start that was cut would end
    // the evaluation and leave a long end as it is. The same holds for the | chains in the
    // functions below.
    return time && (shortenLine(time->start) | shortenLine(time->end));
}

bool shortenBullet(LiveSummaryBullet &bullet)
{
    bool cut = shortenLine(bullet.text);
    // Owner and time are cut here, as are the action item's text and assignee below; kind, id and
    // status keep their full length.
    if (bullet.metadata)
        cut |= shortenLine(bullet.metadata->owner) | shortenTime(bullet.metadata->timestamp);
    if (bullet.actionItem)
        cut |= shortenLine(bullet.actionItem->text) | shortenLine(bullet.actionItem->assigneeLabel);
    return cut;
}

using ModelText::shortenList;

// Cuts the content in place and tells whether anything was lost. Lists are cut before their lines,
// so no work goes into lines that are dropped anyway. fromText also runs it on content already
// partly cut, so it has to accept that.
bool shorten(LiveSummaryContent &c)
{
    bool cut = shortenLine(c.title);
    cut |= shortenList(c.overview, SummaryLimits::overviewLines);
    if (c.overview) {
        for (QString &line : *c.overview)
            cut |= shortenLine(line);
    }
    cut |= shortenList(c.questions, SummaryLimits::questions);
    if (c.questions) {
        for (LiveSummaryQuestion &q : *c.questions)
            cut |= shortenLine(q.question) | shortenLine(q.askedBy) | shortenLine(q.answeredBy) |
                   shortenTime(q.timestamp);
    }
    cut |= shortenList(c.topics, SummaryLimits::topics);
    if (c.topics) {
        for (LiveSummaryTopic &t : *c.topics)
            cut |= shortenLine(t.topic) | shortenLine(t.description) | shortenTime(t.timeRange);
    }
    if (!c.sections)
        return cut;
    cut |= shortenList(c.sections, SummaryLimits::sections);
    // One bullet allowance shared by the sections in order. With a limit of 400 and sections of
    // 300, 200 and 50 bullets, the first keeps 300, the second 100 and the third none, though its
    // heading stays.
    qsizetype left = SummaryLimits::bullets;
    for (LiveSummarySection &section : *c.sections) {
        cut |= shortenLine(section.heading) | shortenTime(section.timeRange);
        if (!section.bullets)
            continue;
        // The list must be cut before its size is subtracted; in the other order a long section
        // would drive the allowance below zero.
        cut |= shortenList(*section.bullets, left);
        left -= section.bullets->size();
        for (LiveSummaryBullet &bullet : *section.bullets)
            cut |= shortenBullet(bullet);
    }
    return cut;
}

} // namespace

LiveSummaryContent LiveSummaryContent::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "LiveSummaryContent");
    LiveSummaryContent c;
    c.title = Json::optionalString(o, "title"_L1);
    c.overview = Json::optionalStringList(o, "overview"_L1);
    c.sections = Json::optionalList(o, "sections"_L1, &LiveSummarySection::fromJson);
    c.questions = Json::optionalList(o, "questions"_L1, &LiveSummaryQuestion::fromJson);
    c.topics = Json::optionalList(o, "topics"_L1, &LiveSummaryTopic::fromJson);
    // Must come after the fields are read, since shorten works on what is already in c.
    c.shortened = shorten(c);
    return c;
}

namespace {

// The members of the object `text`, each parsed, except those named in `held`, whose spans are
// returned instead. Empty when the text cannot be followed or names a held member twice.
struct HeldMembers {
    QJsonObject rest;
    // Spans are positions within the text given to splitObject, so they must be resolved with in()
    // against that same view, and the text must outlive their use.
    QHash<QString, Json::Span> held;
};
std::optional<HeldMembers> splitObject(QByteArrayView text,
                                       std::initializer_list<QLatin1StringView> held)
{
    const std::optional<QList<Json::MemberSpan>> members = Json::objectMembers(text);
    if (!members)
        return std::nullopt;
    HeldMembers out;
    for (const Json::MemberSpan &member : *members) {
        // Held members are set aside unparsed, which spares building a large list as one
        // QJsonValue tree.
        if (std::find(held.begin(), held.end(), member.key) != held.end()) {
            if (out.held.contains(member.key))
                return std::nullopt; // which one counts is the whole document's to say
            out.held.insert(member.key, member.value);
            continue;
        }
        std::optional<QJsonValue> value = Json::parseValue(member.value.in(text));
        if (!value)
            return std::nullopt;
        // insert replaces, so an ordinary member named twice keeps its last value; only held names
        // make a repeat fail.
        out.rest.insert(member.key, *value);
    }
    return out;
}

// The elements of the array `text`, or empty when it is not an array that can be followed.
std::optional<QList<Json::Span>> elementsOf(QByteArrayView text)
{
    // The first byte must be the bracket itself: an object, a string or leading white space is
    // turned down here.
    if (!text.startsWith('['))
        return std::nullopt;
    return Json::arrayElements(text);
}

// Reads the list held as `key` (missing or null: absent) one element at a time: each is parsed
// and decoded (one that does not decode fails the whole, as in fromJson), the first `keep` are
// kept and `cut` tells when any was left out. False when the text cannot be followed.
template <typename T, typename Decode>
bool readList(const HeldMembers &top, QByteArrayView text, QLatin1StringView key, qsizetype keep,
              Decode decode, std::optional<QList<T>> &out, bool &cut)
{
    const auto span = top.held.constFind(key);
    if (span == top.held.cend())
        return true;
    const QByteArrayView list = span->in(text);
    // The span is raw text, so a JSON null is recognised by its spelling. As with a missing key,
    // out stays empty and the read counts as a success.
    if (list == "null")
        return true;
    const std::optional<QList<Json::Span>> elements = elementsOf(list);
    if (!elements)
        return false;
    out.emplace();
    // The reservation is bounded by keep, not by the input: 50000 topics with a keep of 200
    // reserve room for 200.
    out->reserve(std::min(keep, elements->size()));
    for (const Json::Span &element : *elements) {
        const std::optional<QJsonValue> value = Json::parseValue(element.in(list));
        if (!value)
            return false;
        // Decoding comes before the keep test, so a malformed element past the limit still fails
        // the read.
        T item = decode(*value);
        if (out->size() < keep)
            out->append(std::move(item));
        else
            cut = true;
    }
    return true;
}

// The decoder given to readList for the overview, whose elements are plain strings and not
// records; a number or null is no valid line.
QString overviewLine(const QJsonValue &value)
{
    if (!value.isString())
        Json::fail(QStringLiteral("expected a string"));
    return value.toString();
}

} // namespace

std::optional<LiveSummaryContent> LiveSummaryContent::fromText(QByteArrayView text)
{
    try {
        // These four lists can grow large, so they are held back as spans; what remains, such as
        // the title, is parsed at once.
        const std::optional<HeldMembers> top =
            splitObject(text, {"overview"_L1, "sections"_L1, "questions"_L1, "topics"_L1});
        if (!top)
            return std::nullopt;
        // The held lists are not in rest, so this fills the title and leaves the lists absent. If
        // the title is cut here, only c.shortened records it, which is why that flag is joined in
        // again at the end.
        LiveSummaryContent c = fromJson(top->rest);
        bool cut = false;
        std::optional<QList<QString>> overview;
        // Each call fills its own list and adds to the same cut flag; the first text that cannot
        // be followed ends the whole attempt.
        if (!readList(*top, text, "overview"_L1, SummaryLimits::overviewLines, overviewLine,
                      overview, cut) ||
            !readList(*top, text, "questions"_L1, SummaryLimits::questions,
                      &LiveSummaryQuestion::fromJson, c.questions, cut) ||
            !readList(*top, text, "topics"_L1, SummaryLimits::topics, &LiveSummaryTopic::fromJson,
                      c.topics, cut))
            return std::nullopt;
        if (overview)
            c.overview = QStringList(std::move(*overview));
        const auto held = top->held.constFind(u"sections"_s);
        const QByteArrayView list = held != top->held.cend() ? held->in(text) : QByteArrayView();
        if (held == top->held.cend() || list == "null") {
            // shorten(c) stands first because || stops at the first true operand: after cut it
            // might not run, and long overview lines, questions and topics would stay uncut.
            c.shortened = shorten(c) || cut || c.shortened;
            return c;
        }
        const std::optional<QList<Json::Span>> sections = elementsOf(list);
        if (!sections)
            return std::nullopt;
        // The same shared bullet allowance as in shorten, counted down here while reading so that
        // surplus bullets are never collected.
        qsizetype left = SummaryLimits::bullets;
        QList<LiveSummarySection> kept;
        for (const Json::Span &sectionSpan : *sections) {
            const QByteArrayView sectionText = sectionSpan.in(list);
            // Spans nest: those of the section's members count from sectionText, not from the
            // whole text or the section list. Each level must be resolved against its own view.
            std::optional<HeldMembers> parts = splitObject(sectionText, {"bullets"_L1});
            if (!parts)
                return std::nullopt;
            LiveSummarySection section = LiveSummarySection::fromJson(parts->rest);
            // Settled before the bullets are read. A section past the limit still has its bullets
            // decoded to find errors, but none are stored and none use up the allowance.
            const bool keepSection = kept.size() < SummaryLimits::sections;
            const auto bulletsSpan = parts->held.constFind(u"bullets"_s);
            const QByteArrayView bulletsText =
                bulletsSpan != parts->held.cend() ? bulletsSpan->in(sectionText) : QByteArrayView();
            if (bulletsSpan != parts->held.cend() && bulletsText != "null") {
                const std::optional<QList<Json::Span>> bullets = elementsOf(bulletsText);
                if (!bullets)
                    return std::nullopt;
                // Makes the list present even when no bullet follows, so an empty array stays
                // distinct from a missing or null one.
                section.bullets.emplace();
                for (const Json::Span &bulletSpan : *bullets) {
                    const std::optional<QJsonValue> value =
                        Json::parseValue(bulletSpan.in(bulletsText));
                    if (!value)
                        return std::nullopt;
                    LiveSummaryBullet bullet = LiveSummaryBullet::fromJson(*value);
                    // Tested after decoding, so a bad bullet fails the read even where it would be
                    // dropped. If 300 bullets came before and this section has 150, the first 100
                    // are kept and the other 50 only set cut.
                    if (!keepSection || left == 0) {
                        cut = true;
                        continue;
                    }
                    // Cutting now keeps long texts from piling up until the end. The final shorten
                    // would find this bullet already short, so the result has to be carried in
                    // cut.
                    cut |= shortenBullet(bullet);
                    section.bullets->append(std::move(bullet));
                    --left;
                }
            }
            if (keepSection)
                kept.append(std::move(section));
            else
                cut = true;
        }
        c.sections = std::move(kept);
        // Shortens what has not been cut yet, such as headings and questions, and then adds the
        // losses noted while reading. As above, shorten has to be the first operand.
        c.shortened = shorten(c) || cut || c.shortened;
        return c;
    } catch (const DecodeError &) {
        // A piece of the wrong type ends in the same empty result as text that cannot be followed,
        // so callers see one kind of failure and no DecodeError.
        return std::nullopt;
    }
}

void LiveSummaryContent::write(JsonWriter &w) const
{
    // The members go out in a fixed order. The shortened flag is not among them, so content
    // written and read again loses that mark unless it is cut anew.
    w.beginObject().optional("title", title);
    if (overview)
        w.key("overview").stringArray(*overview);
    writeList(w, "sections", sections);
    writeList(w, "questions", questions);
    writeList(w, "topics", topics);
    w.endObject();
}

QByteArray LiveSummaryContent::toJson() const
{
    JsonWriter w;
    write(w);
    // failed() needs no check here: only a non-finite double sets it, and these records write
    // strings and booleans.
    return w.bytes();
}

QVariantMap LiveSummaryContent::toViewMap() const
{
    // Going through toJson gives the views the same rule for absent fields as the written record:
    // what is absent has no key in the map.
    QJsonObject content = QJsonDocument::fromJson(toJson()).object();
    if (content.contains("sections"_L1)) {
        QJsonArray sections;
        // Iterating yields copies, so the changed sections are gathered in a new array that then
        // replaces the old one. Only sections are renamed; a topic keeps "time_range".
        for (const QJsonValue &value : content.value("sections"_L1).toArray()) {
            QJsonObject section = value.toObject();
            // take removes the old key and hands over its value, so the range is present once,
            // under the new name.
            if (section.contains("time_range"_L1))
                section.insert("timeRange"_L1, section.take("time_range"_L1));
            sections.append(section);
        }
        content.insert("sections"_L1, sections);
    }
    return content.toVariantMap();
}

LiveSummaryData LiveSummaryData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "LiveSummaryData");
    // The summary passes through LiveSummaryContent::fromJson, so a poll answer is cut to the
    // limits too.
    return {Json::optionalString(o, "status"_L1), Json::optionalDate(o, "updatedAt"_L1),
            Json::optionalRecord(o, "summary"_L1, &LiveSummaryContent::fromJson)};
}

// These hashes cover the same fields as the defaulted operator==, which keeps equal records at
// equal hashes. A field added to a record takes part in == by itself; left out here it only causes
// more collisions.
size_t qHash(const LiveSummaryTimestamp &v, size_t seed)
{
    return ModelHash::multi(seed, v.start, v.end);
}
size_t qHash(const SummaryBulletActionItem &v, size_t seed)
{
    return ModelHash::multi(seed, v.id, v.status, v.text, v.manuallyEdited, v.assigneeLabel);
}
size_t qHash(const LiveSummaryBulletMetadata &v, size_t seed)
{
    return hashRecord(ModelHash::multi(seed, v.kind, v.owner), v.timestamp);
}
size_t qHash(const LiveSummaryBullet &v, size_t seed)
{
    // Read from the inside out: the text seeds the hash, then metadata and the action item are
    // folded in. Each result is the seed of the next step, so the order counts.
    return hashRecord(hashRecord(ModelHash::multi(seed, v.text), v.metadata), v.actionItem);
}
size_t qHash(const LiveSummarySection &v, size_t seed)
{
    return hashList(hashRecord(ModelHash::multi(seed, v.heading), v.timeRange), v.bullets);
}
size_t qHash(const LiveSummaryQuestion &v, size_t seed)
{
    return hashRecord(ModelHash::multi(seed, v.question, v.askedBy, v.answeredBy), v.timestamp);
}
size_t qHash(const LiveSummaryTopic &v, size_t seed)
{
    return hashRecord(ModelHash::multi(seed, v.topic, v.description), v.timeRange);
}
