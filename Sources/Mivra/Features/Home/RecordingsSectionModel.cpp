/*
 * Turns a meeting's captures into card rows: setReview unwraps the record, taking an empty list
 * when the variant holds no `Review`, and setCaptures has HomeRules select the captures, formats
 * each one and replaces the rows before announcing the change.
 */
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
    // The same list handed again (the page reads its meeting anew on every change) shows the
    // same rows.
    if (captures.isSharedWith(m_captures) && m_listed)
        return;
    m_captures = captures;
    // Two empty lists also count as shared, so this flag is what lets the first empty list
    // through.
    m_listed = true;
    const CaptureListing listing = listCaptures(captures, shownAtMost);
    m_shown = showsRecordings(listing);
    const qsizetype listed = m_shown ? listing.listed.size() : 0;
    // With 130 visible captures and 100 listed this is 30; a card that isn't shown reports 0.
    m_unlisted = m_shown ? int(listing.visible - listed) : 0;
    QList<CaptureRow> rows;
    rows.reserve(listed);
    for (qsizetype i = 0; i < listed; ++i) {
        const ReviewCapture &capture = listing.listed[i];
        const CaptureChip chip = captureChip(capture);
        rows.append({capture.id, captureIcon(capture), capture.status == u"failed",
                     capture.displayName(), capture.sourceLabel(),
                     captureDurationLabel(capture.durationSeconds).value_or(QString()), chip.text,
                     chip.color, chip.background, i == listed - 1});
    }
    m_rows->setRows(std::move(rows));
    emit changed();
}
