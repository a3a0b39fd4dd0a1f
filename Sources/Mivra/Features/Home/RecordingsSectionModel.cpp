#include "RecordingsSectionModel.h"

#include "HomeRules.h"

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
    m_rows.clear();
    for (qsizetype i = 0; m_shown && i < visible.size(); ++i) {
        const ReviewCapture &capture = visible[i];
        const CaptureChip chip = captureChip(capture);
        m_rows << QVariantMap{{QStringLiteral("id"), capture.id},
                              {QStringLiteral("icon"), captureIcon(capture)},
                              {QStringLiteral("failed"), capture.status == u"failed"},
                              {QStringLiteral("name"), capture.displayName()},
                              {QStringLiteral("source"), capture.sourceLabel()},
                              {QStringLiteral("duration"),
                               captureDurationLabel(capture.durationSeconds).value_or(QString())},
                              {QStringLiteral("chipText"), chip.text},
                              {QStringLiteral("chipColor"), chip.color},
                              {QStringLiteral("chipBackground"), chip.background},
                              {QStringLiteral("last"), i == visible.size() - 1}};
    }
    emit changed();
}
