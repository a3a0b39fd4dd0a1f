#include "Recording/ChannelSpeakerTimeline.h"

#include <algorithm>
#include <cmath>

namespace {
// A span shorter than this is never emitted.
constexpr double minimumSpanSeconds = 0.05;
} // namespace

ChannelSpeakerTimeline::ChannelSpeakerTimeline(Options options) : m_options(std::move(options)) {}

double ChannelSpeakerTimeline::roundedToMilliseconds(double seconds)
{
    return std::round(seconds * 1000.0) / 1000.0; // std::round rounds halves away from zero
}

std::optional<ChannelSpeakerTimeline::Candidate>
ChannelSpeakerTimeline::detectedSpeaker(float micRMS, float systemRMS,
                                        const std::optional<QString> &remoteName) const
{
    const bool localHot = m_options.localEnabled && micRMS >= m_options.localMinRMS;
    const bool remoteHot = m_options.remoteEnabled && systemRMS >= m_options.remoteMinRMS;
    const Candidate remote{Source::Remote, remoteName.value_or(m_options.remoteName)};
    if (localHot) {
        if (remoteHot && micRMS < systemRMS * m_options.micDominance)
            return remote;
        return Candidate{Source::Local, m_options.localName};
    }
    if (remoteHot)
        return remote;
    return std::nullopt;
}

void ChannelSpeakerTimeline::closeOpenSpan(double time)
{
    if (m_openSpeaker && m_openStart && time - *m_openStart >= minimumSpanSeconds)
        m_closedSpans.append({m_openSpeaker->name, roundedToMilliseconds(*m_openStart),
                              roundedToMilliseconds(time)});
    m_openSpeaker.reset();
    m_openStart.reset();
}

std::optional<QString> ChannelSpeakerTimeline::record(float micRMS, float systemRMS,
                                                      const std::optional<QString> &remoteName,
                                                      double start, double end)
{
    const std::optional<Candidate> detected = detectedSpeaker(micRMS, systemRMS, remoteName);
    std::optional<Candidate> candidate;
    const double heldEnd =
        std::min(m_lastSpeechEnd.value_or(start) + m_options.silenceGraceSeconds, start);
    if (detected) {
        m_lastSpeechEnd = end;
        candidate = detected;
    } else if (m_currentSpeaker && m_lastSpeechEnd &&
               end - *m_lastSpeechEnd <= m_options.silenceGraceSeconds) {
        candidate = m_currentSpeaker;
    } else {
        if (m_openSpeaker)
            closeOpenSpan(heldEnd);
        m_currentSpeaker.reset();
        return std::nullopt;
    }

    if (!(m_openSpeaker && *m_openSpeaker == *candidate)) {
        if (m_openSpeaker)
            closeOpenSpan(detected ? start : heldEnd);
        m_openSpeaker = candidate;
        m_openStart =
            (start <= m_options.firstSpanAnchorSeconds && m_closedSpans.isEmpty()) ? 0.0 : start;
    }
    m_currentSpeaker = candidate;
    return candidate->name;
}

QList<SpeakerSpan> ChannelSpeakerTimeline::finish(double time)
{
    closeOpenSpan(time);
    m_currentSpeaker.reset();
    return m_closedSpans;
}

QList<SpeakerSpan> ChannelSpeakerTimeline::spans(double until) const
{
    QList<SpeakerSpan> result = m_closedSpans;
    if (m_openSpeaker && m_openStart && until - *m_openStart >= minimumSpanSeconds)
        result.append({m_openSpeaker->name, roundedToMilliseconds(*m_openStart),
                       roundedToMilliseconds(until)});
    return result;
}

std::optional<QString> ChannelSpeakerTimeline::name(double at) const
{
    for (const SpeakerSpan &span : spans(at))
        if (span.start <= at && at <= span.end)
            return span.name;
    for (auto it = m_closedSpans.crbegin(); it != m_closedSpans.crend(); ++it)
        if (it->start <= at)
            return it->name;
    return std::nullopt;
}
