#include "Recorder/RecordingSpeakers.h"

#include "Auth/AuthManager.h"
#include "Contracts/Recorder.h"
#include "Look/Colors.h"
#include "MivraModelText/ModelText.h"

#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr quint32 localColor = 0x2563EB;
constexpr quint32 unknownServiceColor = 0x64748B;

const QList<quint32> &palette()
{
    static const QList<quint32> colors{0x6CE9A6, 0xF7B27A, 0xBDB4FE, 0xFEC84B, 0xFDA29B,
                                       0xC1F7ED, 0xFAA7E0, 0x7DD3FC, 0xA3E635, 0x5EEAD4,
                                       0xE879F9, 0xFB7185, 0xFCD34D, 0x22D3EE, 0xA78BFA};
    return colors;
}

QString normalised(const QString &name)
{
    return name.simplified().toLower();
}

} // namespace

RecordingSpeakers::RecordingSpeakers(const Recorder *recorder, AuthManager *auth, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_auth(auth)
{
}

QString RecordingSpeakers::localSpeakerName() const
{
    if (m_auth && m_auth->user()) {
        const QString name = m_auth->user()->displayName().trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Me");
}

QString RecordingSpeakers::remoteSpeakerName() const
{
    return m_recorder->captureMic() ? QStringLiteral("Speaker 2") : QStringLiteral("Speaker 1");
}

std::optional<QString> RecordingSpeakers::singleSourceSpeakerName() const
{
    const bool system = m_recorder->captureSystemAudio() || m_recorder->recordScreenVideo();
    if (m_recorder->captureMic() && !system)
        return localSpeakerName();
    if (!m_recorder->captureMic() && system)
        return remoteSpeakerName();
    return std::nullopt;
}

QString RecordingSpeakers::baseSpeakerName(std::optional<double> at) const
{
    if (!at || !std::isfinite(*at)) {
        if (m_currentSpeakerName)
            return *m_currentSpeakerName;
        if (!m_speakerSpans.isEmpty())
            return m_speakerSpans.last().name;
        return QStringLiteral("Speaker");
    }
    const double t = *at;
    if (m_speakerTimeline)
        if (const std::optional<QString> name = m_speakerTimeline->name(t))
            return *name;
    for (const SpeakerSpan &span : m_speakerSpans)
        if (span.start <= t && t <= span.end)
            return span.name;
    for (auto it = m_speakerSpans.crbegin(); it != m_speakerSpans.crend(); ++it)
        if (it->start <= t)
            return it->name;
    return m_currentSpeakerName.value_or(QStringLiteral("Speaker"));
}

std::optional<QString> RecordingSpeakers::canonicalSpeakerCode(const QString &name) const
{
    const QString target = normalised(name);
    if (target.isEmpty())
        return std::nullopt;
    if (m_liveSpeakers.contains(name))
        return name;
    for (auto it = m_liveSpeakers.cbegin(); it != m_liveSpeakers.cend(); ++it)
        if (normalised(it.key()) == target || (it->name && normalised(*it->name) == target))
            return it.key();
    return std::nullopt;
}

QColor RecordingSpeakers::speakerColor(const QString &name)
{
    if (const std::optional<QString> code = canonicalSpeakerCode(name)) {
        const std::optional<QString> color = m_liveSpeakers.value(*code).color;
        if (color && !color->trimmed().isEmpty()) {
            const QColor chosen = Look::colorFromHex(*color, unknownServiceColor);
            m_speakerColorByName.insert(name, chosen);
            return chosen;
        }
    }
    if (const auto it = m_speakerColorByName.constFind(name); it != m_speakerColorByName.cend())
        return *it;
    const QColor chosen =
        name == localSpeakerName()
            ? QColor::fromRgb(localColor)
            : QColor::fromRgb(palette().at(
                  int(QRandomGenerator::system()->bounded(quint32(palette().size())))));
    m_speakerColorByName.insert(name, chosen);
    return chosen;
}

QString RecordingSpeakers::initials(const QString &name)
{
    return ModelText::speakerInitials(name);
}

LiveSpeakerDisplay RecordingSpeakers::speakerDisplay(const QString &name)
{
    LiveSpeakerDisplay display;
    display.name = name;
    if (name == localSpeakerName() && m_auth && m_auth->user()) {
        const AuthUser &user = *m_auth->user();
        display.initials = Look::initialsFor(user.firstName.value_or(QString()),
                                             user.lastName.value_or(QString()), user.email);
        display.pictureUrl = user.pictureUrl;
    } else {
        display.initials = initials(name);
    }
    display.rgb = speakerColor(name).rgba();
    return display;
}

void RecordingSpeakers::setLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                                          const QList<LiveTranscriptSegmentData> &interims,
                                          const QMap<QString, ReviewSpeakerMeta> &speakers)
{
    m_liveSegments = segments;
    m_liveInterims = interims;
    m_liveSpeakers = speakers;
}

void RecordingSpeakers::setLiveSummary(const std::optional<LiveSummaryContent> &summary)
{
    m_liveSummary = summary;
}

QString RecordingSpeakers::liveSpeakerName(const QString &code) const
{
    const auto meta = m_liveSpeakers.constFind(code);
    if (meta != m_liveSpeakers.cend() && meta->name && !meta->name->trimmed().isEmpty())
        return meta->name->trimmed();
    return code;
}

void RecordingSpeakers::clearLive()
{
    m_liveSegments.clear();
    m_liveInterims.clear();
    m_liveSpeakers.clear();
    m_liveSummary.reset();
}

QList<LiveMeetingSnapshot::TranscriptLine> RecordingSpeakers::transcriptLines()
{
    QList<LiveMeetingSnapshot::TranscriptLine> lines;
    const auto addLines = [this, &lines](const QList<LiveTranscriptSegmentData> &segments,
                                         bool interim) {
        for (const LiveTranscriptSegmentData &segment : segments) {
            const QString own = segment.speaker.value_or(QString()).trimmed();
            const std::optional<double> start =
                segment.startMs ? std::optional<double>(double(*segment.startMs) / 1000)
                                : std::nullopt;
            // Named as the live view named the line, so both show one name in one colour.
            const QString name = own.isEmpty() ? baseSpeakerName(start) : liveSpeakerName(own);
            lines.append({segment, interim, speakerDisplay(name)});
        }
    };
    addLines(m_liveSegments, false);
    addLines(m_liveInterims, true);
    return lines;
}

void RecordingSpeakers::setCurrentSpeakerName(const std::optional<QString> &name)
{
    if (name != m_currentSpeakerName) {
        m_currentSpeakerName = name;
        Q_EMIT currentSpeakerNameChanged();
    }
}

void RecordingSpeakers::startTimeline()
{
    m_audioCursorSeconds = 0;
    setCurrentSpeakerName(std::nullopt);
    m_speakerSpans.clear();
    ChannelSpeakerTimeline::Options options;
    options.localName = localSpeakerName();
    options.remoteName = remoteSpeakerName();
    options.localEnabled = m_recorder->captureMic();
    options.remoteEnabled = m_recorder->captureSystemAudio() || m_recorder->recordScreenVideo();
    m_speakerTimeline.emplace(options);
}

void RecordingSpeakers::recordActivity(float micRMS, float systemRMS, double duration)
{
    const double start = m_audioCursorSeconds;
    m_audioCursorSeconds = start + duration;
    if (!m_speakerTimeline)
        return;
    setCurrentSpeakerName(m_speakerTimeline->record(micRMS, systemRMS, remoteSpeakerName(), start,
                                                    m_audioCursorSeconds));
}

void RecordingSpeakers::finishTimeline()
{
    QList<SpeakerSpan> spans;
    if (m_speakerTimeline)
        spans = m_speakerTimeline->finish(m_audioCursorSeconds);
    if (spans.isEmpty() && m_audioCursorSeconds > 0) {
        if (const std::optional<QString> name = singleSourceSpeakerName())
            spans = {SpeakerSpan{
                *name, 0, ChannelSpeakerTimeline::roundedToMilliseconds(m_audioCursorSeconds)}};
    }
    m_speakerSpans = spans;
    m_speakerTimeline.reset();
    setCurrentSpeakerName(std::nullopt);
}

void RecordingSpeakers::endSession()
{
    m_audioCursorSeconds = 0;
    m_speakerTimeline.reset();
    setCurrentSpeakerName(std::nullopt);
    m_speakerColorByName.clear();
}
