#pragma once

// The speaker groups of a transcript as a list for QML: one row per block, with its speaker chip,
// start, text, segment slices and word tokens. Regrouping that keeps the same blocks updates the
// changed rows only; anything else resets the list.

#include "Transcript/TranscriptGroups.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class TranscriptBlocksModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        BlockIdRole = Qt::UserRole + 1,
        SpeakerCodeRole,
        SpeakerNameRole,
        SpeakerColorRole,
        StartRole,     // seconds, or undefined
        StartTextRole, // "mm:ss" / "h:mm:ss", or empty
        TextRole,
        SegmentIdsRole,
        SegmentsRole,   // [{id, start, end, text}]
        WordTokensRole, // [{id, segmentId, text, start, end, wordTimed}]
    };
    Q_ENUM(Role)

    explicit TranscriptBlocksModel(QObject *parent = nullptr);
    ~TranscriptBlocksModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_groups.size()); }
    const TranscriptGroups &groups() const { return m_groups; }
    void setGroups(TranscriptGroups groups);

    // The row of the block with this id, or -1.
    Q_INVOKABLE int rowOfBlock(const QString &blockId) const;
    // The row whose start is nearest to `seconds` (the first of equally near ones), or -1.
    Q_INVOKABLE int rowNearestTime(double seconds) const;
    // The ids of every segment shown under a speaker code, in block order.
    Q_INVOKABLE QStringList segmentIdsOfSpeaker(const QString &speakerCode) const;

Q_SIGNALS:
    void countChanged();
    // Any change of the groups (new rows or changed ones).
    void groupsChanged();

private:
    TranscriptGroups m_groups;
    QHash<QString, int> m_rowById;
};
