#pragma once

// What the window knows of the Ask dock: whether it is open, how wide it wants to be, and the
// question handed to it from elsewhere (the meeting page, the notes editor's "Ask", search) that
// waits for the dock to take it. The dock's model implements it once it is part of the program.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A question for the Ask dock: its text and, when it is about one meeting, that meeting's id.
class AskQuestion {
    Q_GADGET
    QML_VALUE_TYPE(askQuestion)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString meetingId READ meetingId CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
public:
    AskQuestion() = default;
    AskQuestion(const QString &text, const QString &meetingId)
        : m_text(text), m_meetingId(meetingId)
    {
    }
    QString text() const { return m_text; }
    QString meetingId() const { return m_meetingId; }
    bool isEmpty() const { return m_text.isEmpty(); }
    friend bool operator==(const AskQuestion &a, const AskQuestion &b)
    {
        return a.m_text == b.m_text && a.m_meetingId == b.m_meetingId;
    }
    friend bool operator!=(const AskQuestion &a, const AskQuestion &b) { return !(a == b); }

private:
    QString m_text;
    QString m_meetingId;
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
    Q_INVOKABLE void toggle() { setOpen(!isOpen()); }

    // Opens the dock with a question (trimmed; a blank one only opens it), about the meeting
    // `meetingId` when one is given. A newer question replaces one still waiting.
    Q_INVOKABLE void ask(const QString &text, const QString &meetingId = QString());
    AskQuestion pendingQuestion() const { return m_pending; }
    // The waiting question, cleared as it is handed out.
    AskQuestion takePendingQuestion();

Q_SIGNALS:
    void openChanged();
    void widthChanged();
    void pendingQuestionChanged();

private:
    void setPending(const AskQuestion &question);

    AskQuestion m_pending;
};
