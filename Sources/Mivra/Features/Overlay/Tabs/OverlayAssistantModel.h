#pragma once

// The overlay's assistant tab over the call's assistant: the status line ("Listening for the
// conversation" or "Checked … ago", read again whenever the assistant publishes a change), the
// suggestion cards in the assistant's order with their kind, related prep line, scope tag and
// source in the transcript, the done and dismiss actions, the pause notice, the promises and the
// last failure. A source's time asks the content panel to show that moment in the transcript.
// Cards of a kind switched off in the header's legend stay hidden until it is switched on again.
// The header (menus, objective, legend) and the briefing sections are parts of their own.
// Main thread only.

#include "Features/Overlay/Tabs/OverlayAssistantHeader.h"
#include "Features/Overlay/Tabs/OverlayBriefingModel.h"
#include "Live/MeetingAssistantModel.h"
#include "MivraAssistant/AssistantTypes.h"
#include "Models/RowList.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One promise made in this call, ticked once kept.
struct OverlayPromiseRow {
    Q_GADGET
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(bool covered MEMBER covered)
public:
    QString line;
    bool covered = false;
    QString key() const { return line; }
    friend bool operator==(const OverlayPromiseRow &, const OverlayPromiseRow &) = default;
};

class OverlayAssistantModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's content owns its assistant tab.")
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // "Suggestions appear here …" without any card, "No suggestions yet." when every card is of a
    // kind switched off, else empty (the cards show).
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A failure with a message, shown even when the message is empty.
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    // The promises made in this call.
    Q_PROPERTY(TypedListModel *promises READ promises CONSTANT)
    Q_PROPERTY(OverlayAssistantHeader *header READ header CONSTANT)
    Q_PROPERTY(OverlayBriefingModel *briefing READ briefing CONSTANT)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindLabelRole,
        KindIconRole,
        TextRole,
        // The related prep line over an answer card, or empty.
        HeadingRole,
        // "Shared agenda", "Personal" or empty.
        ScopeTagRole,
        HasSourceRole,
        SourceHasTimeRole,
        SourceClockRole,
        SourceTextRole,
        SourceSecondsRole,
    };

    explicit OverlayAssistantModel(QObject *parent = nullptr);

    void setAssistant(MeetingAssistantModel *assistant);
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Where the briefing's fold flags are stored.
    void setDefaults(UserDefaults *defaults) { m_briefing->setDefaults(defaults); }
    OverlayAssistantHeader *header() const { return m_header; }
    OverlayBriefingModel *briefing() const { return m_briefing; }

    bool available() const { return m_assistant; }
    QString statusText() const;
    QString emptyText() const;
    bool paused() const;
    QString errorText() const;
    bool showsError() const;
    RowList<OverlayPromiseRow> *promises() const { return m_promises; }
    const QList<AssistantSuggestionItem> &cards() const { return m_cards; }

    static QString kindLabel(AssistantSuggestionKind kind);
    static QString kindIcon(AssistantSuggestionKind kind);

    Q_INVOKABLE void done(const QString &id);
    Q_INVOKABLE void dismiss(const QString &id);
    // A source's time button: the content panel files the jump.
    Q_INVOKABLE void showInTranscript(double seconds) { emit navigateRequested(seconds); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();
    void navigateRequested(double seconds);

private:
    void refresh();

    QPointer<MeetingAssistantModel> m_assistant;
    std::function<QDateTime()> m_now;
    QList<AssistantSuggestionItem> m_cards;
    OverlayAssistantHeader *m_header;
    OverlayBriefingModel *m_briefing;
    RowList<OverlayPromiseRow> *m_promises;
};
