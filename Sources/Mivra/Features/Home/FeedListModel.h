#pragma once

// The meetings feed as the view lists it: day headings and meeting rows in one flat list, narrowed
// by the search text, the date window and the processing switch. Each meeting's texts are worked
// out once when it loads; a filter change only tests the meetings and tells the view which rows
// came and went (never a reset), so rows that stay keep their delegates. The same holds for a
// reload that brings back the same meetings: unchanged rows announce nothing.

#include "HomeRules.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QtQml/qqml.h>
#include <memory>

// A summary line of an expanded row: its emoji and the label with its text as rich text.
struct FeedSummaryLineView {
    Q_GADGET
    QML_VALUE_TYPE(feedSummaryLine)
    Q_PROPERTY(QString emoji MEMBER emoji)
    Q_PROPERTY(QString html MEMBER html)
public:
    QString emoji;
    QString html;
    bool operator==(const FeedSummaryLineView &) const = default;
};

struct FeedSummaryLineViewListForeign {
    Q_GADGET
    QML_FOREIGN(QList<FeedSummaryLineView>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(FeedSummaryLineView)
};

// One loaded meeting with everything its row shows.
struct FeedItem {
    Review review;
    std::optional<QDateTime> date;
    bool ready = false;
    QString title;
    QString timeText;
    QString preview; // as long as a row shows it
    QString recordedBy;
    QString statusWire; // empty for a ready meeting: no badge
    bool extension = false;
    QList<Kit::StackAvatar> speakers; // the shown ones
    int hiddenSpeakers = 0;
    QString speakerNames;
    // What a search looks in, worked out once and case-folded (folding the needle too finds
    // what a case-insensitive search finds, without folding every text on every keystroke):
    // the display title, the preview and the owner's name.
    QString searchTitle;
    QString searchPreview;
    QString searchOwner;

    static FeedItem from(const Review &review);
    // The summary lines an expanded row shows, worked out when a row asks: ten thousand kept
    // meetings would hold them all for the one row that is open.
    QList<FeedSummaryLineView> summaryLines() const;
    // Whether the row would look the same.
    bool sameLook(const FeedItem &other) const;
};

struct FeedFilter {
    QString query; // trimmed
    HomeRules::MeetingDateFilter dateFilter = HomeRules::MeetingDateFilter::all;
    bool showHiddenStatuses = false;
    bool passes(const FeedItem &item, const QDateTime &now) const;
    // The same with the query already case-folded (QString::toCaseFolded()).
    bool passes(const FeedItem &item, const QDateTime &now, const QString &foldedQuery) const;
};

class FeedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The feed belongs to its page model.")
    Q_PROPERTY(int meetingCount READ meetingCount NOTIFY meetingCountChanged)
public:
    // What a row is: a day's heading or a meeting (`FeedListModel.Day`).
    enum class RowKind { Day, Meeting };
    Q_ENUM(RowKind)
    enum Role {
        KindRole = Qt::UserRole + 1, // a RowKind
        DayLabelRole,
        ReviewIdRole,
        UriIdRole,
        TitleRole,
        TimeTextRole,
        AccessLevelRole,
        ExtensionRole,
        RecordedByRole,
        StatusRole,
        PreviewRole,
        ExpandedRole,
        SummaryLinesRole,
        SpeakersRole,
        HiddenSpeakersRole,
        SpeakerNamesRole,
        LastInDayRole,
        FirstDayRole,
    };

    explicit FeedListModel(QObject *parent = nullptr);
    // A long feed's meetings are freed on a worker thread: the window goes on to the next page.
    ~FeedListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each listed meeting's row worked out, once per meeting id (the first listed). It reads
    // nothing of the model: a long list is worked out on a worker thread.
    using Prepared = QList<std::shared_ptr<const FeedItem>>;
    static Prepared prepare(const QList<Review> &reviews);
    // The loaded meetings in the service's order.
    void setItems(const QList<Review> &reviews, const QDateTime &now)
    {
        setPrepared(prepare(reviews), now);
    }
    void setPrepared(const Prepared &prepared, const QDateTime &now);
    void setFilter(const FeedFilter &filter, const QDateTime &now);
    void setExpandedId(const QString &id);

    // Meetings listed (headings not counted).
    int meetingCount() const { return m_meetingCount; }
    const QList<std::shared_ptr<const FeedItem>> &items() const { return m_items; }
    std::optional<Review> review(const QString &id) const;

Q_SIGNALS:
    void meetingCountChanged();

private:
    struct Row {
        int rank = 0;        // position in the full grouped order
        qsizetype item = -1; // index into m_items; -1 for a heading
        QDate day;
        bool lastInDay = false;
        bool firstDay = false;
        bool operator==(const Row &) const = default;
    };
    QList<Row> visibleRows(const QDateTime &now) const;
    // Moves the rows to `target` with removals and insertions only; false when the kept rows are
    // out of order (then the caller resets).
    bool apply(QList<Row> target, const QSet<qsizetype> &changedItems);
    QString rowKey(const Row &row) const;

    QList<std::shared_ptr<const FeedItem>> m_items;
    QHash<QString, qsizetype> m_itemIndex;
    // The full grouped order: per entry the item index, or -1 with the day for a heading.
    struct Entry {
        qsizetype item;
        QDate day;
    };
    QList<Entry> m_order;
    QHash<QDate, QString> m_dayLabels;
    QHash<QDate, int> m_headingRank;
    QList<int> m_itemRank;
    FeedFilter m_filter;
    QList<Row> m_rows;
    QString m_expandedId;
    int m_meetingCount = 0;
};
