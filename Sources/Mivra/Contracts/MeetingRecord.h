#pragma once

// A meeting on its way from a row, a search hit or a link to the meeting page: its id, public id
// and title, with the service's record when the opener had one (the listed meeting, or the full
// meeting a link already fetched, which the page then shows without asking for it again). The
// records are the service's own types, carried without being copied or converted here.

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

struct Review;
struct ReviewDetail;

class MeetingRecord {
    Q_GADGET
    QML_VALUE_TYPE(meetingRecord)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString uriId READ uriId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
public:
    MeetingRecord() = default;
    // A meeting known by its ids and title alone; either id stands for the other when empty.
    MeetingRecord(const QString &id, const QString &uriId, const QString &title = QString());

    QString id() const { return m_id; }
    QString uriId() const { return m_uriId; }
    QString title() const { return m_title; }
    // An empty record opens nothing.
    bool isValid() const { return !m_id.isEmpty(); }

    // The service's listed record, when the opener had one.
    const std::shared_ptr<const Review> &review() const { return m_review; }
    void setReview(std::shared_ptr<const Review> review) { m_review = std::move(review); }
    // The full record already fetched for this opening, when there is one.
    const std::shared_ptr<const ReviewDetail> &detail() const { return m_detail; }
    void setDetail(std::shared_ptr<const ReviewDetail> detail) { m_detail = std::move(detail); }

    // The same meeting (the records carried do not count).
    friend bool operator==(const MeetingRecord &a, const MeetingRecord &b)
    {
        return a.m_id == b.m_id && a.m_uriId == b.m_uriId;
    }
    friend bool operator!=(const MeetingRecord &a, const MeetingRecord &b) { return !(a == b); }

private:
    QString m_id;
    QString m_uriId;
    QString m_title;
    std::shared_ptr<const Review> m_review;
    std::shared_ptr<const ReviewDetail> m_detail;
};
