#pragma once

// The Ask composer's controller: the question being written, the "@" query before the caret and
// the mention picker's options, the mentions as chips in the text (one character each: Backspace
// takes a chip and its mention together, undo brings both back), the keys the composer hands
// over (send, up, down, tab, escape), pastes that carry meeting links or e-mail addresses (pending
// chips, resolved into mentions in the background), and "/m" that opens the scope picker. The
// text lives in the field's document (`document`, handed over by the view); the view reports the
// caret after every change (`edited`) and puts it where the controller asks (`cursorRequested`).
// The question goes out with each chip written as its token ("@Weekly sync · Mar 3").

#include "API/Models/Ask.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "Features/Ask/AskDockModel.h"
#include "UI/AskViews/MentionDocument.h"

// One row of the mention picker.
class AskMentionOption {
    Q_GADGET
    QML_VALUE_TYPE(askMentionOption)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    // "Meetings" or "People" above the first row of its section; empty otherwise.
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
public:
    QString kind;
    QString title;
    QString date;
    QString email;
    QString heading;
};

class AskComposerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AskDockModel *dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY textChanged)
    Q_PROPERTY(MentionDocument *document READ document CONSTANT)
    Q_PROPERTY(bool mentionOpen READ mentionOpen NOTIFY mentionChanged)
    Q_PROPERTY(QString mentionQuery READ mentionQuery NOTIFY mentionChanged)
    Q_PROPERTY(int mentionIndex READ mentionIndex WRITE setMentionIndex NOTIFY mentionChanged)
    Q_PROPERTY(QVariantList mentionOptions READ mentionOptions NOTIFY mentionChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY pickerChanged)
    // Another of the dock's floating panels is open (earlier chats, sharing): Escape closes the
    // panels before it closes the dock.
    Q_PROPERTY(bool panelOpen MEMBER m_panelOpen NOTIFY pickerChanged)
public:
    enum class Command { Send, Up, Down, Tab, Escape };
    Q_ENUM(Command)

    explicit AskComposerController(QObject *parent = nullptr);

    AskDockModel *dock() const { return m_dock; }
    void setDock(AskDockModel *dock);
    // The question: the text with each chip as its token.
    QString text() const;
    bool canSend() const;
    MentionDocument *document() const { return m_document; }
    bool mentionOpen() const { return m_query.has_value(); }
    QString mentionQuery() const { return m_query.value_or(QString()); }
    int mentionIndex() const { return m_mentionIndex; }
    void setMentionIndex(int index);
    QVariantList mentionOptions() const;
    // The picker has something to offer for the query, or the service's title search for it
    // still runs: a space typed then belongs to the query.
    bool mentionHasMatches() const;
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);

    // The question as it goes out: the text, and the mentions of its chips, in text
    // order, each once.
    QList<AssistantAskMention> mentions() const;

    // The caret (a position in the document: a chip is one) after an edit or a move, and the
    // selection (its start, -1: it begins at the caret).
    Q_INVOKABLE void edited(int cursor, int selectionLength = 0, int selectionStart = -1);
    // Typed text in place of the selection (the caret after it).
    Q_INVOKABLE void insertText(const QString &text);
    // True when the key was used here.
    Q_INVOKABLE bool command(AskComposerController::Command command);
    Q_INVOKABLE void pickMention(int index);
    Q_INVOKABLE void startMention();
    Q_INVOKABLE void sendDraft();
    Q_INVOKABLE void clear();
    // Replaces the whole text (the caret at its end).
    Q_INVOKABLE void setText(const QString &text);
    // True when the paste was taken here (links or addresses in it became chips); it takes the
    // selection's place. A meeting link shows as a pending "@Loading…" chip, an address as a
    // pending chip of the address, until its lookup answers; a lookup that finds nothing leaves
    // the meeting's id or the address.
    Q_INVOKABLE bool paste(const QString &text);
    // The selection as text, chips as their tokens (what Copy and Cut put on the clipboard).
    Q_INVOKABLE QString selectedText() const;
    // Chips whose lookup still runs.
    int pendingChips() const;
    // The scope picker's choice ends a "/m" command in the text.
    Q_INVOKABLE void chooseScope(const QString &uriId);
    // The reassign action of an answer card.
    Q_INVOKABLE void reassign(const QString &itemText);

    // The field's height for the height of its text: the text and 2 px above and below, in whole
    // pixels, at least one line (24) and at most 132; beyond that the text scrolls.
    Q_INVOKABLE static int fieldHeight(double contentHeight);
    static constexpr int kMinFieldHeight = 24;
    static constexpr int kMaxFieldHeight = 132;

    // The mention query before the caret: none, or the text after "@" (at most 60 characters).
    static std::optional<QString> queryBefore(const QString &text, int cursor);

Q_SIGNALS:
    void dockChanged();
    void textChanged();
    void mentionChanged();
    void pickerChanged();
    // The view puts its caret here (after an edit made by the controller).
    void cursorRequested(int cursor);
    // The dock closes (Escape with nothing else to close).
    void closeRequested();
    void panelsCloseRequested();

private:
    QList<AssistantAskMention> mentionCandidates() const;
    // Puts `pieces` in place of [from, to), then the caret after them.
    void edit(int from, int to, const QList<MentionDocument::Piece> &pieces);
    void documentChanged();
    void insertMention(const AssistantAskMention &mention);
    void dismissQuery();
    // The one way the query changes: the model hears of it, the highlight goes back to the top.
    // `start` is where its "@" stands.
    void setQuery(const std::optional<QString> &query, int start = -1);
    // Where the character at `at` of `before` stands in `after` (the texts differ by one edited
    // stretch), or -1 when the edit replaced it.
    static int followedPosition(QStringView before, QStringView after, int at);
    void followCommand();
    // `key` is the meeting's id or the lower-case address.
    QCoro::Task<void> resolveMention(int chipId, QString key, bool meeting);

    QPointer<AskDockModel> m_dock;
    MentionDocument *m_document = nullptr;
    bool m_editing = false;     // an edit of the controller's own is under way
    bool m_textChanged = false; // the text changed since the caret was last reported
    QString m_lastFlat;         // the flat text as the caret was last reported
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_queryStart = -1;
    std::optional<QString> m_query;
    std::optional<QString> m_dismissed;
    int m_dismissedAt = -1; // where the dismissed query's "@" stands
    int m_mentionIndex = 0;
    bool m_pickerOpen = false;
    bool m_panelOpen = false;
};
