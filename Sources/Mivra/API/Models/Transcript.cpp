#include "API/Models/Transcript.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/JsonSpans.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TranscriptWord TranscriptWord::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "word");
    return {Json::requiredString(o, "text"_L1), Json::requiredNumber(o, "start"_L1),
            Json::requiredNumber(o, "end"_L1)};
}

TranscriptWords::Data *TranscriptWords::Data::create(qsizetype count)
{
    void *room = ::operator new(sizeof(Data) + sizeof(Entry) * size_t(count));
    auto *data = new (room) Data;
    data->count = qint32(count);
    return data;
}

TranscriptWords::TranscriptWords(const QList<TranscriptWord> &words, const QString &text)
{
    Data *data = Data::create(words.size());
    data->text = text;
    data->textLength = qint32(text.size());
    Entry *entry = data->entries();
    QString rest; // the words not found in the text, one after another
    qsizetype cursor = 0;
    for (const TranscriptWord &word : words) {
        // Each word is looked for after the one before it, so a repeated word takes its own
        // place; an empty one is found where the cursor is.
        const qsizetype at = QStringView(text).indexOf(word.text, cursor);
        if (at >= 0) {
            *entry++ = {qint32(at), qint32(word.text.size()), word.start, word.end};
            cursor = at + word.text.size();
        } else {
            *entry++ = {qint32(text.size() + rest.size()), qint32(word.text.size()), word.start,
                        word.end};
            rest += word.text;
        }
    }
    if (!rest.isEmpty())
        data->text = text + rest;
    d.reset(data);
}

qsizetype TranscriptWords::wordsInText() const
{
    if (!d)
        return 0;
    // A word of the buffer is never empty (an empty word is found anywhere), so it ends past the
    // text.
    qsizetype inText = 0;
    for (qsizetype i = 0; i < d->count; ++i)
        inText += d->entry(i).from + d->entry(i).length <= d->textLength ? 1 : 0;
    return inText;
}

bool operator==(const TranscriptWords &a, const TranscriptWords &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.textAt(i) != b.textAt(i) || a.startAt(i) != b.startAt(i) || a.endAt(i) != b.endAt(i))
            return false;
    return true;
}

// A number, or text that is nothing but a number (no blanks around it).
static std::optional<double> flexibleSeconds(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString();
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

RawTranscriptSegment RawTranscriptSegment::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "transcript segment");
    RawTranscriptSegment s;
    s.id = Json::idText(o.value("id"_L1));
    s.start = flexibleSeconds(o.value("start"_L1));
    if (!s.start)
        s.start = flexibleSeconds(o.value("startTime"_L1));
    s.end = flexibleSeconds(o.value("end"_L1));
    if (!s.end)
        s.end = flexibleSeconds(o.value("endTime"_L1));
    s.text = Json::lenientString(o, "text"_L1).value_or(QString());
    const QJsonValue speaker = o.value("speaker"_L1);
    if (speaker.isString()) {
        s.setSpeaker(speaker.toString(), std::nullopt);
    } else if (speaker.isObject()) {
        const QJsonObject so = speaker.toObject();
        const QJsonValue code = so.value("code"_L1), name = so.value("name"_L1);
        const auto usable = [](const QJsonValue &v) {
            return v.isUndefined() || v.isNull() || v.isString();
        };
        if (usable(code) && usable(name))
            s.setSpeaker(code.isString() ? std::optional(code.toString()) : std::nullopt,
                         name.isString() ? std::optional(name.toString()) : std::nullopt);
    }
    if (const std::optional<QList<TranscriptWord>> words =
            Json::lenientList(o, "words"_L1, &TranscriptWord::fromJson))
        s.words.emplace(*words, s.text);
    return s;
}

void RawTranscriptSegment::setSpeaker(std::optional<QString> code, std::optional<QString> name)
{
    if (!code && !name) {
        m_speaker.reset();
        return;
    }
    auto *speaker = new Speaker;
    speaker->code = std::move(code);
    speaker->name = std::move(name);
    m_speaker.reset(speaker);
}

// A meeting has a handful of speakers over thousands of segments: segments of the same speaker
// share one record of its code and name.
static void shareSpeakerTexts(QList<RawTranscriptSegment> &segments)
{
    QList<const RawTranscriptSegment *> speakers; // the first segment of each speaker
    for (RawTranscriptSegment &segment : segments) {
        if (!segment.speakerCode() && !segment.speakerName())
            continue;
        const auto same = std::find_if(speakers.cbegin(), speakers.cend(),
                                       [&segment](const RawTranscriptSegment *known) {
                                           return known->speakerCode() == segment.speakerCode() &&
                                                  known->speakerName() == segment.speakerName();
                                       });
        if (same != speakers.cend())
            segment.shareSpeaker(**same);
        else if (speakers.size() < 64) // past that, compared in vain more often than not
            speakers.append(&segment);
    }
}

TranscriptFilePayload TranscriptFilePayload::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TranscriptFilePayload");
    TranscriptFilePayload payload{
        Json::lenientList(o, "segments"_L1, &RawTranscriptSegment::fromJson)
            .value_or(QList<RawTranscriptSegment>())};
    shareSpeakerTexts(payload.segments);
    return payload;
}

namespace {

// The ids of a block layout one after another, in the order the blocks list them.
class LayoutIds {
public:
    explicit LayoutIds(const QList<ReviewTranscriptBlock> &layout) : m_layout(layout) {}

    // The layout's copy of `id` when it is the next id the layout lists (layouts mostly follow
    // the file's order; one that does not is not searched), else null.
    const QString *take(const QString &id)
    {
        while (m_block < m_layout.size() && m_at >= m_layout[m_block].ids.size()) {
            ++m_block;
            m_at = 0;
        }
        if (m_block >= m_layout.size())
            return nullptr;
        const QString &next = m_layout[m_block].ids[m_at];
        if (next != id)
            return nullptr;
        ++m_at;
        return &next;
    }

private:
    const QList<ReviewTranscriptBlock> &m_layout;
    qsizetype m_block = 0;
    qsizetype m_at = 0;
};

} // namespace

std::optional<TranscriptFilePayload>
TranscriptFilePayload::fromText(QByteArrayView text, const QList<ReviewTranscriptBlock> &layout)
{
    const std::optional<QList<Json::MemberSpan>> members = Json::objectMembers(text);
    if (!members)
        return std::nullopt;
    std::optional<Json::Span> segments;
    for (const Json::MemberSpan &member : *members) {
        if (member.key == "segments"_L1) {
            if (segments)
                return std::nullopt; // which one counts is the whole document's to say
            segments = member.value;
        } else if (!Json::parseValue(member.value.in(text))) {
            return std::nullopt;
        }
    }
    TranscriptFilePayload payload;
    if (!segments)
        return payload;
    const QByteArrayView list = segments->in(text);
    if (!list.startsWith('[')) {
        if (!Json::parseValue(list))
            return std::nullopt;
        return payload; // not a list: no segments, as fromJson reads it
    }
    const std::optional<QList<Json::Span>> elements = Json::arrayElements(list);
    if (!elements)
        return std::nullopt;
    payload.segments.reserve(elements->size());
    LayoutIds layoutIds(layout);
    for (const Json::Span &element : *elements) {
        const std::optional<QJsonValue> value = Json::parseValue(element.in(list));
        if (!value)
            return std::nullopt;
        try {
            RawTranscriptSegment segment = RawTranscriptSegment::fromJson(*value);
            // The decoded copy goes at once, so the next segment reuses its room.
            if (segment.id)
                if (const QString *shared = layoutIds.take(*segment.id))
                    segment.id = *shared;
            payload.segments.append(std::move(segment));
        } catch (const DecodeError &) {
            return std::nullopt;
        }
    }
    shareSpeakerTexts(payload.segments);
    return payload;
}

TranscriptEditResult TranscriptEditResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "TranscriptEditResult");
    return {Json::lenientRecord(o, "metadata"_L1, &ReviewFileMetadata::fromJson)};
}
