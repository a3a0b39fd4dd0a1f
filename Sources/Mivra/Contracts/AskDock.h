#pragma once

// What the window knows of the Ask dock: whether it is open, how wide it wants to be, the
// question handed to it from elsewhere (the meeting page, the notes editor's "Ask", search) that
// waits for the dock to take it, the meeting the window shows, and where a time of that meeting
// plays. The Ask feature's model implements it; the start-up plugs it in (`App::setAskDock`).
// Every hand-over carries a key from a counter, so two quick questions are two hand-overs and a
// stale key never takes a newer question.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// A question for the Ask dock: its text and, when it is about one meeting, that meeting's id.
class AskQuestion {
    Q_GADGET
    QML_VALUE_TYPE(askQuestion)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString meetingId READ meetingId CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
    Q_PROPERTY(int key READ key CONSTANT)
public:
    AskQuestion() = default;
    AskQuestion(const QString &text, const QString &meetingId, int key = 0)
        : m_text(text), m_meetingId(meetingId), m_key(key)
    {
    }
    QString text() const { return m_text; }
    QString meetingId() const { return m_meetingId; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // The hand-over's number (counted up per dock); equality leaves it out.
    int key() const { return m_key; }
    friend bool operator==(const AskQuestion &a, const AskQuestion &b)
    {
        return a.m_text == b.m_text && a.m_meetingId == b.m_meetingId;
    }
    friend bool operator!=(const AskQuestion &a, const AskQuestion &b) { return !(a == b); }

private:
    QString m_text;
    QString m_meetingId;
    int m_key = 0;
};

// The meeting a page shows, as the dock reads it.
struct AskPageMeeting {
    QString uriId;
    QString title;
    QString status; // as the service spells it ("in_call", "ready" ...)
    QDateTime callAt;
    bool isEmpty() const { return uriId.isEmpty(); }
    friend bool operator==(const AskPageMeeting &, const AskPageMeeting &) = default;
};

class AskDock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its Ask dock as App.askDock.")
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY openChanged)
    // The docked column's width; 0 lets the window choose.
    Q_PROPERTY(double width READ width NOTIFY widthChanged)
    // The question handed over and not yet taken by the dock; empty for none.
    Q_PROPERTY(AskQuestion pendingQuestion READ pendingQuestion NOTIFY pendingQuestionChanged)
public:
    using QObject::QObject;
    virtual bool isOpen() const = 0;
    virtual void setOpen(bool open) = 0;
    virtual double width() const = 0;
    Q_INVOKABLE virtual void toggle() { setOpen(!isOpen()); }

    // Which meeting the chat is about after an opening.
    enum class Scope { Keep, Workspace, Meeting };
    Q_ENUM(Scope)

    // Opens the dock: `scope` keeps the chat's meeting, widens it to the whole workspace or
    // narrows it to the meeting `meetingId` (a public id); `newChat` starts an empty conversation;
    // a question (trimmed; a blank one only opens the dock) is handed over to be asked. A newer
    // question replaces one still waiting.
    Q_INVOKABLE void open(const QString &question, AskDock::Scope scope,
                          const QString &meetingId = QString(), bool newChat = false);
    // A question from search, the meeting page or the notes editor: a new chat about the meeting
    // `meetingId` (a public id) when one is given, else about the chat's current scope.
    Q_INVOKABLE void ask(const QString &text, const QString &meetingId = QString());
    AskQuestion pendingQuestion() const { return m_pending; }
    // The waiting question, cleared as it is handed out.
    AskQuestion takePendingQuestion();
    // Clears the waiting question only when it is still the hand-over `key`.
    void takePendingQuestion(int key);

    // The meeting page reports the meeting it shows (an empty one when it leaves) and, while it
    // shows it, where a time of it plays: `seek` runs on the page for times of the meeting
    // `meetingId`, and goes with `owner`.
    virtual void setPageMeeting(const AskPageMeeting &meeting) { Q_UNUSED(meeting) }
    // The public id of the meeting a page last reported; empty when none is set.
    virtual QString pageMeetingId() const { return QString(); }
    void setSeekHandler(QObject *owner, const QString &meetingId,
                        std::function<void(double seconds)> seek);
    void clearSeekHandler(QObject *owner);

protected:
    // What an opening does besides showing the dock and handing the question over.
    virtual void applyOpening(AskDock::Scope scope, const QString &meetingId, bool newChat)
    {
        Q_UNUSED(scope)
        Q_UNUSED(meetingId)
        Q_UNUSED(newChat)
    }
    // What an opening does once the dock is open; `scope` as applied.
    virtual void afterOpening(AskDock::Scope scope) { Q_UNUSED(scope) }
    // Runs the page's seek when the page of `meetingId` installed one; false otherwise.
    bool seekOnPage(const QString &meetingId, double seconds) const;

Q_SIGNALS:
    void openChanged();
    void widthChanged();
    void pendingQuestionChanged();

private:
    void setPending(const AskQuestion &question);

    AskQuestion m_pending;
    int m_handOvers = 0;
    QPointer<QObject> m_seekOwner;
    QString m_seekMeeting;
    std::function<void(double)> m_seek;
};
