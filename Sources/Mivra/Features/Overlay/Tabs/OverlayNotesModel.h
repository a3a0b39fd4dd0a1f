#pragma once

// The overlay's live notes tab: the call's live notes (the recorder's or the notetaker session's
// live summary), read only. Until they hold an overview or sections the tab shows a listening
// state; then a status row ("Updating…", "Auto-updating summary" or "Updated … ago", read again
// whenever the notes publish a change) and one row per heading and bullet: an "Overview" section,
// then each section ("Notes" when it has no heading), bullets of kind "action" with a check and
// an owner after the text. Long notes are read on a worker thread. Main thread only.

#include "LiveFeeds/LiveSummaryModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class OverlayNotesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's content owns its notes tab.")
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
public:
    enum class RowKind { Heading, Bullet };
    Q_ENUM(RowKind)
    enum Role {
        KindRole = Qt::UserRole + 1,
        TextRole,
        IsActionRole,
        // "  ·  " and the owner, or empty.
        OwnerSuffixRole,
        // The row opens a section after another one (more space above it).
        SpacedRole,
        // The bullet and its owner as escaped rich text: the owner in a smaller, muted face.
        RichTextRole,
    };

    struct Row {
        RowKind kind;
        QString text;
        bool isAction = false;
        QString ownerSuffix;
        bool spaced = false;
        bool operator==(const Row &) const = default;
    };

    explicit OverlayNotesModel(QObject *parent = nullptr);

    void setSource(LiveSummaryModel *summary);
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    bool hasContent() const;
    bool generating() const;
    QString statusText() const;
    // The rows of notes, headings and bullets in order (empty without content).
    static QList<Row> rowsOf(const std::optional<LiveSummaryContent> &content);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    struct Worked {
        QList<Row> rows;
        QList<std::pair<qsizetype, qsizetype>> runs;
    };
    // The runs of rows (first, last) of `old` that `rows` changes, both lists having them.
    static QList<std::pair<qsizetype, qsizetype>> changedRuns(const QList<Row> &old,
                                                              const QList<Row> &rows);
    void refresh();
    void apply(QList<Row> rows, const QList<std::pair<qsizetype, qsizetype>> &runs);

    QPointer<LiveSummaryModel> m_summary;
    std::function<QDateTime()> m_now;
    QList<Row> m_rows;
    // Long notes are read on a worker thread; the newest reading applies.
    quint64 m_generation = 0;
};
