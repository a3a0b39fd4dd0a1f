#pragma once

// The upload percentage shown for a recording that is still being uploaded.

#include <QtGlobal>
#include <optional>

namespace UploadProgressLogic {
// uploaded / recorded as a whole percentage, truncated and capped at 99 (the last percent is the
// completion, not the bytes); none while nothing is recorded.
std::optional<int> displayedPercent(quint64 uploadedBytes, quint64 recordedBytes);
} // namespace UploadProgressLogic
