#include "RecordingsSectionModel.h"

#include "HomeRules.h"

#include <algorithm>

using namespace HomeRules;

void RecordingsSectionModel::setReview(const QVariant &review)
{
    m_review = review;
    setCaptures(review.canConvert<Review>() ? review.value<Review>().captures
                                            : QList<ReviewCapture>());
}

void RecordingsSectionModel::setCaptures(const QList<ReviewCapture> &captures)
{
    const QList<ReviewCapture> visible = visibleCaptures(captures);
    m_shown = showsRecordings(visible);
    const qsizetype listed = m_shown ? std::min<qsizetype>(visible.size(), shownAtMost) : 0;
    m_unlisted = m_shown ? int(visible.size() - listed) : 0;
    QList<CaptureRow> rows;
    rows.reserve(listed);
    for (qsizetype i = 0; i < listed; ++i) {
        const ReviewCapture &capture = visible[i];
        const CaptureChip chip = captureChip(capture);
        rows.append({capture.id, captureIcon(capture), capture.status == u"failed",
                     capture.displayName(), capture.sourceLabel(),
                     captureDurationLabel(capture.durationSeconds).value_or(QString()), chip.text,
                     chip.color, chip.background, i == listed - 1});
    }
    m_rows->setRows(std::move(rows));
    emit changed();
}
