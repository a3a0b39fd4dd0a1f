#pragma once

// The transcript's blocks filtered by the search field: "@name" words keep the blocks of matching
// speakers, other words the blocks whose text matches (case, accents and punctuation aside).
// Without a usable query every block is shown. Each row carries the source row and where the
// text matches, for highlighting. The blocks' folded texts are kept between keystrokes, so a
// keystroke costs one pattern pass over them.

#include "Transcript/TranscriptBlocksModel.h"
#include "Transcript/TranscriptSearch.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TranscriptSearchModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TranscriptBlocksModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // A query is in force (it parsed); false for a blank query or a lone "@".
    Q_PROPERTY(bool searching READ searching NOTIFY resultsChanged)
    // Blocks that match while searching.
    Q_PROPERTY(int matchCount READ matchCount NOTIFY resultsChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
public:
    enum Role {
        SourceRowRole = TranscriptBlocksModel::WordTokensRole + 1,
        HighlightsRole, // [{start, length}] of the text, UTF-16 code units
    };
    Q_ENUM(Role)

    explicit TranscriptSearchModel(QObject *parent = nullptr);
    ~TranscriptSearchModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    TranscriptBlocksModel *source() const { return m_source; }
    void setSource(TranscriptBlocksModel *source);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return m_search.has_value(); }
    int matchCount() const { return m_search ? int(m_rows.size()) : 0; }
    int count() const { return int(m_rows.size()); }

    const std::optional<TranscriptSearch> &search() const { return m_search; }
    // The source rows shown, in order.
    const QList<int> &sourceRows() const { return m_rows; }
    // The row of a block in this list, -1 when the search hides it; the block at a row, empty
    // outside the list.
    Q_INVOKABLE int rowOfBlock(const QString &blockId) const;
    Q_INVOKABLE QString blockIdAt(int row) const;
    // Where the query's text matches the block at `row` of this list.
    QList<TextRange> highlights(int row) const;

Q_SIGNALS:
    void sourceChanged();
    void queryChanged();
    void resultsChanged();

private:
    void rebuildCorpus();
    void refilter();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QPointer<TranscriptBlocksModel> m_source;
    QString m_query;
    std::optional<TranscriptSearch> m_search;
    QList<int> m_rows;
    // Every block's folded text (shared with the text itself when nothing folds) and its
    // lower-cased, folded speaker name.
    QStringList m_foldedTexts;
    QStringList m_foldedSpeakers;
};
