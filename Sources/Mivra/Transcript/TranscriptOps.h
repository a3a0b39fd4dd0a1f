#pragma once

// Applies the transcript editor's segment operations (text edits, splits, block splits and
// merges) to the edit overlay the service keeps beside a transcript, and says where the caret
// goes. Operations that do not fit the overlay are skipped; the service decides for itself.

#include "API/APIClientTypes.h"
#include "API/Models/Transcript.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace TranscriptOps {

struct Result {
    // speakers, segments, parts and blocks always present; every other field absent.
    ReviewFileMetadata metadata;
    // The segment the caret moves to (offset 0) after a split or a block split.
    std::optional<QString> cursorSegmentId;
};

Result apply(const std::optional<ReviewFileMetadata> &metadata,
             const QList<APIClientTypes::SegmentOp> &ops,
             const QList<RawTranscriptSegment> &rawSegments);

// Operation types.
inline constexpr QStringView editText = u"editText";
inline constexpr QStringView split = u"split";
inline constexpr QStringView splitBlock = u"splitBlock";
inline constexpr QStringView merge = u"merge";

} // namespace TranscriptOps
