#pragma once

// The Ask composer's controller: the question being written, the "@" query before the caret and
// the mention picker's options, the mentions written into the text as tokens ("@Weekly sync ·
// Mar 3"), the keys the composer hands over (send, up, down, tab, escape), pastes that carry
// meeting links or e-mail addresses (resolved into mentions in the background), and "/m" that
// opens the scope picker. The view reports every edit (`edited`) and sets the text the
// controller asks for (`textReplaced`). A mention counts while its token stands whole in the text.

#include "API/Models/Ask.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "Features/Ask/AskDockModel.h"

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
    // The mention tokens standing in the text, for the view's chip look.
    Q_PROPERTY(QStringList tokens READ tokens NOTIFY textChanged)
    // The tokens of chips still being looked up (drawn faded).
    Q_PROPERTY(QStringList pendingTokens READ pendingTokens NOTIFY textChanged)
    Q_PROPERTY(bool mentionOpen READ mentionOpen NOTIFY mentionChanged)
    Q_PROPERTY(QString mentionQuery READ mentionQuery NOTIFY mentionChanged)
    Q_PROPERTY(int mentionIndex READ mentionIndex WRITE setMentionIndex NOTIFY mentionChanged)
    Q_PROPERTY(QVariantList mentionOptions READ mentionOptions NOTIFY mentionChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY pickerChanged)
    // Another of the dock's floating panels is open (earlier chats, sharing): Escape closes the
    // panels before it closes the dock.
    Q_PROPERTY(bool panelOpen MEMBER m_panelOpen NOTIFY pickerChanged)
public:
    // Backspace and Delete are used only at a chip: they remove the whole chip and its mention.
    enum class Command { Send, Up, Down, Tab, Escape, Backspace, Delete };
    Q_ENUM(Command)

    explicit AskComposerController(QObject *parent = nullptr);

    AskDockModel *dock() const { return m_dock; }
    void setDock(AskDockModel *dock);
    QString text() const { return m_text; }
    bool canSend() const;
    QStringList tokens() const;
    bool mentionOpen() const { return m_query.has_value(); }
    QString mentionQuery() const { return m_query.value_or(QString()); }
    int mentionIndex() const { return m_mentionIndex; }
    void setMentionIndex(int index);
    QVariantList mentionOptions() const;
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);

    // The question as it goes out: the text, and the mentions whose tokens stand in it, in text
    // order, each once.
    QList<AssistantAskMention> mentions() const;

    // The view's text after an edit, with the caret (UTF-16 position) and the selection (its
    // start, -1: it begins at the caret).
    Q_INVOKABLE void edited(const QString &text, int cursor, int selectionLength = 0,
                            int selectionStart = -1);
    // True when the key was used here.
    Q_INVOKABLE bool command(AskComposerController::Command command);
    Q_INVOKABLE void pickMention(int index);
    Q_INVOKABLE void startMention();
    Q_INVOKABLE void sendDraft();
    Q_INVOKABLE void clear();
    // Replaces the whole text (the caret at its end).
    Q_INVOKABLE void setText(const QString &text);
    // True when the paste was taken here (links or addresses in it became mentions); it takes
    // the selection's place. A link or address shows as a pending "@Loading…" chip until its
    // lookup answers.
    Q_INVOKABLE bool paste(const QString &text);
    QStringList pendingTokens() const;
    static bool isPending(const AssistantAskMention &mention);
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
    // The view shows this text with the caret at `cursor`.
    void textReplaced(const QString &text, int cursor);
    // The dock closes (Escape with nothing else to close).
    void closeRequested();
    void panelsCloseRequested();

private:
    QList<AssistantAskMention> mentionCandidates() const;
    void replace(const QString &text, int cursor);
    void insertMention(const AssistantAskMention &mention);
    void dismissQuery();
    void followCommand();
    QCoro::Task<void> resolveMention(AssistantAskMention placeholder, AssistantAskMention fallback,
                                     bool meeting);
    // The chip whose token covers [from, to) of the text (touching counts at `touching` ends).
    bool removeChipAt(int position, bool before);

    QPointer<AskDockModel> m_dock;
    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_pendingSerial = 0;
    int m_queryStart = -1;
    std::optional<QString> m_query;
    std::optional<QString> m_dismissed;
    int m_mentionIndex = 0;
    bool m_pickerOpen = false;
    bool m_panelOpen = false;
    QList<AssistantAskMention> m_mentions; // every mention inserted; the text decides which count
};
