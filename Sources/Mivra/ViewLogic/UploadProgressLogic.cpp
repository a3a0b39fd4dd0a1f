#include "ViewLogic/UploadProgressLogic.h"

#include <algorithm>

namespace UploadProgressLogic {

std::optional<int> displayedPercent(quint64 uploadedBytes, quint64 recordedBytes)
{
    if (recordedBytes == 0)
        return std::nullopt;
    const double percent = double(uploadedBytes) / double(recordedBytes) * 100.0;
    // Capping before the conversion keeps huge ratios in range.
    return int(std::min(percent, 99.0));
}

} // namespace UploadProgressLogic
