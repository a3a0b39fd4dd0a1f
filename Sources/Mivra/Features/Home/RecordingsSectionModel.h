#pragma once

// The rows of a meeting's "Recordings" card: the captures that were not discarded, primary first
// and then the longest, each with its icon, names, length and chip; `shown` only when there is
// something to compare (two or more) or a failure to report. At most `shownAtMost` are listed; the
// card says how many more there are.

#include "API/Models/Review.h"
#include "Models/RowList.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// One capture of the card.
struct CaptureRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool failed MEMBER failed)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(QString chipText MEMBER chipText)
    Q_PROPERTY(QColor chipColor MEMBER chipColor)
    Q_PROPERTY(QColor chipBackground MEMBER chipBackground)
    Q_PROPERTY(bool last MEMBER last)
public:
    QString id;
    QString icon;
    bool failed = false;
    QString name;
    QString source;
    QString duration;
    QString chipText;
    QColor chipColor;
    QColor chipBackground;
    bool last = false;
    const QString &key() const { return id; }
    bool operator==(const CaptureRow &) const = default;
};

class RecordingsSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A meeting record (`Review` or its detail converted to one) whose captures are listed.
    Q_PROPERTY(QVariant review READ review WRITE setReview NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int unlisted READ unlisted NOTIFY changed)
public:
    static constexpr int shownAtMost = 100;

    explicit RecordingsSectionModel(QObject *parent = nullptr)
        : QObject(parent), m_rows(new RowList<CaptureRow>(this))
    {
    }

    QVariant review() const { return m_review; }
    void setReview(const QVariant &review);
    void setCaptures(const QList<ReviewCapture> &captures);
    bool shown() const { return m_shown; }
    int unlisted() const { return m_unlisted; }
    RowList<CaptureRow> *rows() const { return m_rows; }

Q_SIGNALS:
    void changed();

private:
    QVariant m_review;
    QList<ReviewCapture> m_captures; // the list the rows show
    bool m_listed = false;
    bool m_shown = false;
    int m_unlisted = 0;
    RowList<CaptureRow> *m_rows;
};
