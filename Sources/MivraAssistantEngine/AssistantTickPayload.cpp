/*
 * Decodes the model's JSON answer into a payload, with different strictness for different parts.
 * Fields of a suggestion never cause a failure: wrong types turn into text, an empty string or no
 * value. The outer shape and the line lists are strict, and one bad entry there throws and
 * discards the whole reply. No defaults are chosen here; absent optional fields stay absent for
 * the caller to settle.
 */
#include "MivraAssistantEngine/AssistantTickPayload.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

AssistantPayloadError::AssistantPayloadError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{
}

namespace AssistantTickPayloadText {

std::optional<QString> lenientString(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        const double magnitude = std::abs(d);
        // Very small and very large numbers take exponent form. Zero is excluded because its
        // magnitude is below the lower bound, and it should come out as "0.0".
        if (d != 0 && (magnitude < 1e-4 || magnitude >= 9007199254740992.0))
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
        // Fixed notation gives 3 as "3", which becomes "3.0"; 0.5 already has its point and stays.
        if (!text.contains(u'.'))
            text += u".0"_s;
        return text;
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return std::nullopt;
}

} // namespace AssistantTickPayloadText

AssistantTickPayload::Suggestion AssistantTickPayload::Suggestion::fromJson(const QJsonObject &o)
{
    Suggestion s;
    // Kind and text skip the lenient reading: a number here becomes an empty string, and the
    // suggestion is still kept.
    s.kind = o.value("kind"_L1).isString() ? o.value("kind"_L1).toString() : QString();
    s.text = o.value("text"_L1).isString() ? o.value("text"_L1).toString() : QString();
    s.relatedPrepLine = AssistantTickPayloadText::lenientString(o.value("relatedPrepLine"_L1));
    s.relatedPrepScope = AssistantTickPayloadText::lenientString(o.value("relatedPrepScope"_L1));
    s.importance = AssistantTickPayloadText::lenientString(o.value("importance"_L1));
    return s;
}

static std::optional<QStringList> lines(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    // Absent and null both mean no list, while [] gives an empty one; finalize depends on this
    // difference when it picks the shared lines.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        throw AssistantPayloadError(u"\"%1\": expected an array of strings"_s.arg(key));
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            throw AssistantPayloadError(u"\"%1\": expected an array of strings"_s.arg(key));
        out.append(e.toString());
    }
    return out;
}

AssistantTickPayload AssistantTickPayload::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw AssistantPayloadError(u"expected a JSON object"_s);
    const QJsonObject o = value.toObject();
    const QJsonValue suggestions = o.value("suggestions"_L1);
    // A missing key fails here as well, but an empty array is a valid answer with no suggestions.
    if (!suggestions.isArray())
        throw AssistantPayloadError(u"\"suggestions\": expected an array"_s);
    AssistantTickPayload p;
    // Each element is checked, even those beyond the number finalize will use, so a stray
    // non-object late in the array still rejects the reply.
    for (const QJsonValue &e : suggestions.toArray()) {
        if (!e.isObject())
            throw AssistantPayloadError(u"\"suggestions\": expected objects"_s);
        p.suggestions.append(Suggestion::fromJson(e.toObject()));
    }
    p.coveredPrepLines = lines(o, "coveredPrepLines"_L1);
    p.coveredPersonalLines = lines(o, "coveredPersonalLines"_L1);
    p.coveredSharedLines = lines(o, "coveredSharedLines"_L1);
    p.newCommitments = lines(o, "newCommitments"_L1);
    return p;
}
