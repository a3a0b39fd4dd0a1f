#pragma once

// The speaker timeline of a grouped transcript: one lane per person, from the slices that have
// both a start and an end, coloured from the transcript overlay's speaker entries.

#include "API/Models/ReviewDetailFile.h"
#include "MivraMeetingSettings/SpeakerTimeline.h"
#include "Transcript/TranscriptGroups.h"

#include <QList>
#include <QMap>
#include <QString>

using SpeakerMetaMap = QMap<QString, ReviewSpeakerMeta>;

namespace TranscriptLanes {

// The group's speaker name is used even when the overlay names the speaker otherwise.
QList<SpeakerTimelineLane> lanes(const TranscriptGroups &groups, const SpeakerMetaMap &speakers);

} // namespace TranscriptLanes
