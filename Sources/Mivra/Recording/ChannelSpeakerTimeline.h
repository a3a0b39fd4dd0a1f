#pragma once

// Decides, for each 0.5 s mixer block, whether the microphone side (the local user) or the
// system-audio side (everyone else) speaks, from the two blocks' RMS levels, and turns those
// decisions into speaker spans in seconds of recorded audio. Main thread only.

#include "API/Models/RecordingLifecycle.h"

#include <QList>
#include <QString>
#include <optional>

class ChannelSpeakerTimeline {
public:
    struct Options {
        QString localName;
        QString remoteName;
        bool localEnabled = true;
        bool remoteEnabled = true;
        float localMinRMS = 0.004f;
        float remoteMinRMS = 0.008f;
        float micDominance = 1.6f;
        double silenceGraceSeconds = 1.2;
        double firstSpanAnchorSeconds = 10;
    };

    explicit ChannelSpeakerTimeline(Options options);

    // Feeds one block; returns the current speaker's name (none while nobody is current).
    std::optional<QString> record(float micRMS, float systemRMS,
                                  const std::optional<QString> &remoteName, double start,
                                  double end);
    // Closes the open span at `time`, clears the current speaker and returns the closed spans.
    QList<SpeakerSpan> finish(double time);
    // The closed spans plus the open one as if it ended at `time`; changes nothing.
    QList<SpeakerSpan> spans(double until) const;
    std::optional<QString> name(double at) const;

    enum class Source { Local, Remote };
    struct Candidate {
        Source source;
        QString name;
        bool operator==(const Candidate &other) const = default;
    };
    std::optional<Candidate> detectedSpeaker(float micRMS, float systemRMS,
                                             const std::optional<QString> &remoteName) const;
    void closeOpenSpan(double time);

    const QList<SpeakerSpan> &closedSpans() const { return m_closedSpans; }

    // round(seconds × 1000) / 1000 with halves away from zero.
    static double roundedToMilliseconds(double seconds);

private:
    Options m_options;
    QList<SpeakerSpan> m_closedSpans;
    std::optional<Candidate> m_openSpeaker;
    std::optional<double> m_openStart;
    std::optional<Candidate> m_currentSpeaker;
    std::optional<double> m_lastSpeechEnd;
};
