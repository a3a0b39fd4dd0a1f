#pragma once

// The pieces of one answer as a list the views repeat: each row one heading, paragraph or list
// item with its rich text. A new text (a streamed update) changes only the rows whose blocks
// changed, so a view redraws the tail of a growing answer and nothing above it.
//
// A view may build the rows stepwise (`buildStepwise`, then `buildMore` a few each frame): the
// list then holds only the rows built so far and grows as they are built, so a long answer never
// holds the window while all of it is laid out. Without it every row is there at once.

#include "MivraAskText/AskAnswerDocument.h"

#include <QAbstractListModel>
#include <climits>

class AskAnswerBlocks : public QAbstractListModel {
    Q_OBJECT
    // Rows of the answer not built yet (stepwise only).
    Q_PROPERTY(int unbuiltRows READ unbuiltRows NOTIFY unbuiltRowsChanged)
    // The answer was longer than is kept, and what shows is cut short.
    Q_PROPERTY(bool shortened READ shortened NOTIFY shortenedChanged)
public:
    enum Role {
        ItemRole = Qt::UserRole + 1, // a list item (else a heading or a paragraph)
        HeadingRole,
        HtmlRole,
        OrderedRole, // item: of a numbered list
        MarkerRole,  // item: "1.", "2." … or "•"
        GapRole,     // the space above the row: none first, a little within a list, else more
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setAnswer(const QString &markdown, const AskText::Context &context);
    const AskText::AnswerDocument &document() const { return m_document; }
    // Every row of the answer, built or not.
    int answerRows() const { return int(m_rows.size()); }
    int unbuiltRows() const { return answerRows() - rowCount(); }
    bool shortened() const { return m_document.shortened(); }

    // From now on rows are built when asked: at most `first` stay; the rest wait for buildMore.
    // Asked again (another view over the same answer) it keeps what is built.
    Q_INVOKABLE void buildStepwise(int first);
    // Builds up to `count` more rows; false when none are left.
    Q_INVOKABLE bool buildMore(int count);

    static constexpr int kBlockGap = 10;
    static constexpr int kItemGap = 4;

Q_SIGNALS:
    void unbuiltRowsChanged();
    void shortenedChanged();

private:
    struct Row {
        int block = 0;
        int item = -1; // -1: the block itself (heading or paragraph)
    };
    static QList<Row> rowsOf(const AskText::AnswerDocument &document);
    int shown(int rows) const { return std::min(rows, m_built); }

    AskText::AnswerDocument m_document;
    QList<Row> m_rows;
    int m_built = INT_MAX;
    bool m_stepwise = false;
};
