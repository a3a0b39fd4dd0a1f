#pragma once

// The blocks of one answer as a list the views repeat: each row one heading, paragraph or list
// with its rich text. A new text (a streamed update) changes only the rows whose blocks changed,
// so a view redraws the tail of a growing answer and nothing above it.

#include "MivraAskText/AskAnswerDocument.h"

#include <QAbstractListModel>

class AskAnswerBlocks : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "heading", "paragraph", "list"
        HtmlRole,                    // heading and paragraph
        OrderedRole,
        ItemsRole,   // the list's items as rich text
        MarkersRole, // "1.", "2." … or "•"
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setAnswer(const QString &markdown, const AskText::Context &context);
    const AskText::AnswerDocument &document() const { return m_document; }

private:
    AskText::AnswerDocument m_document;
};
