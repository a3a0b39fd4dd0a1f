#pragma once

// The text of a field that holds mention chips: plain text and chips (one object character
// each, see MentionChips), in the field's own document once the field hands it over, in one kept
// here before that. It says what the text is worth as a question: the text with each chip
// written as its token ("@Weekly sync · Mar 3"), the chips' mentions in text order, each once;
// and it makes the edits a composer makes: text and chips in place of a range, one undo step
// each, and a pending chip taking its looked-up mention in place.

#include "API/Models/Ask.h"
#include "UI/AskViews/MentionChips.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QTextDocument;

class MentionDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A composer owns its document.")
public:
    // A piece of an edit: text, or a chip.
    struct Piece {
        QString text;
        std::optional<MentionChips::Chip> chip;
    };

    explicit MentionDocument(QObject *parent = nullptr);
    ~MentionDocument() override;

    // The field's document; what was written before moves over. Its paragraphs get
    // `lineSpacing` pixels between their lines.
    Q_INVOKABLE void attach(QQuickTextDocument *document, qreal lineSpacing = 0);
    QTextDocument *document() const;

    // The question (or the part [from, to) of it): chips as their tokens, line breaks as "\n",
    // no-break spaces as spaces.
    QString value(int from = 0, int to = -1) const;
    QList<AssistantAskMention> mentions() const;
    QList<MentionChips::Chip> chips() const;
    // One character per position: chips and no-break spaces as spaces, line breaks as "\n".
    QString flatText() const;
    int length() const;

    // Puts `pieces` in place of [from, to) as one edit; returns the position after them.
    int replace(int from, int to, const QList<Piece> &pieces);
    // A chip made with `pending` and a new id.
    MentionChips::Chip newChip(const AssistantAskMention &mention, bool pending);
    // The chip with this id takes `mention` (and is no longer pending); false when it is gone.
    bool resolve(int id, const AssistantAskMention &mention);

Q_SIGNALS:
    // The text changed (typed, deleted, undone, replaced, a chip resolved).
    void changed();

private:
    void follow(QTextDocument *document);
    QTextDocument *m_own = nullptr;
    QPointer<QTextDocument> m_field;
    int m_lastId = 0;
};
