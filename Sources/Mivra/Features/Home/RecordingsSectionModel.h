#pragma once

// The rows of a meeting's "Recordings" card: the captures that were not discarded, primary first
// and then the longest, each with its icon, names, length and chip; `shown` only when there is
// something to compare (two or more) or a failure to report.

#include "API/Models/Review.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RecordingsSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A meeting record (`Review` or its detail converted to one) whose captures are listed.
    Q_PROPERTY(QVariant review READ review WRITE setReview NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // [{id, icon, failed, name, source, duration, chipText, chipColor, chipBackground, last}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    using QObject::QObject;

    QVariant review() const { return m_review; }
    void setReview(const QVariant &review);
    void setCaptures(const QList<ReviewCapture> &captures);
    bool shown() const { return m_shown; }
    QVariantList rows() const { return m_rows; }

Q_SIGNALS:
    void changed();

private:
    QVariant m_review;
    bool m_shown = false;
    QVariantList m_rows;
};
