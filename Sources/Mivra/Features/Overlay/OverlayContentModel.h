#pragma once

// The content panel under the overlay's toolbar: which call it shows and the tab models it hosts.
// The controller gives it the call (source), the overlay's state, the call's assistant once there
// is one, and the service; it keeps its tabs in step with them.
//
// For the own recording and a notetaker call it holds the meeting's two notes documents: the
// notes in the stored "notesScope" scope and the user's personal notes (always personal), opened
// in that order once the meeting id is known, followed live, and switched when the stored scope
// changes (a failed switch writes the document's scope back). A new call or `clear()` stops their
// live updates at once and hands unsaved notes on (to the program's notes keeper, or one flush
// whose wait is bounded); the personal notes are never saved from here. A detected call holds
// nothing: each tab shows a placeholder card. Main thread only.

#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "Features/Overlay/Tabs/OverlayNotesModel.h"
#include "Features/Overlay/Tabs/OverlayPrepModel.h"
#include "Features/Overlay/Tabs/OverlayTranscriptModel.h"
#include "MivraMeetingSettings/NotesScope.h"

#include "Live/MeetingAssistantModel.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/RecordingController.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class APIClient;
class AuthManager;
class MeetingAssistantModel;
class NotesSaveKeeper;
class RecordingController;

class OverlayContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's controller owns its content.")
    Q_PROPERTY(MeetingOverlayState *state READ state CONSTANT)
    Q_PROPERTY(SourceKind sourceKind READ sourceKind NOTIFY sourceChanged)
    Q_PROPERTY(bool hasAssistant READ hasAssistant NOTIFY assistantChanged)
    // Whether its window is on screen (the controller says so): nothing moves while it is not.
    Q_PROPERTY(bool displayed READ displayed NOTIFY displayedChanged)
    // The tab drawn: the selected one, but the prep tab for the assistant tab of a call without
    // an assistant.
    Q_PROPERTY(MeetingOverlayState::Tab shownTab READ shownTab NOTIFY shownTabChanged)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle NOTIFY shownTabChanged)
    Q_PROPERTY(QString placeholderMessage READ placeholderMessage NOTIFY shownTabChanged)
    Q_PROPERTY(OverlayTranscriptModel *transcript READ transcript CONSTANT)
    Q_PROPERTY(OverlayNotesModel *notes READ notes CONSTANT)
    Q_PROPERTY(OverlayPrepModel *prep READ prep CONSTANT)
    Q_PROPERTY(OverlayAssistantModel *assistantTab READ assistantTab CONSTANT)
    Q_PROPERTY(OverlayAskModel *ask READ ask CONSTANT)

public:
    enum class SourceKind { None, Local, Remote, Detected };
    Q_ENUM(SourceKind)

    OverlayContentModel(MeetingOverlayState *state, APIClient *api, AuthManager *auth,
                        QObject *parent = nullptr);
    ~OverlayContentModel() override;

    MeetingOverlayState *state() const { return m_state; }
    // Where the notes scope is stored and followed (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);
    // Takes unsaved notes when a call's documents close (without one: one bounded flush).
    void setNotesKeeper(NotesSaveKeeper *keeper) { m_keeper = keeper; }

    // The call shown; tabs start following it and stop following the previous one.
    void setSource(const OverlaySource &source);
    // The call's assistant, or none (set again when one is made after the meeting id is known).
    void setAssistant(MeetingAssistantModel *assistant);
    // Ends every live update; called when the overlay hides.
    void clear();

    SourceKind sourceKind() const;
    bool hasAssistant() const { return m_assistant; }
    bool displayed() const { return m_displayed; }
    void setDisplayed(bool displayed)
    {
        if (displayed == m_displayed)
            return;
        m_displayed = displayed;
        Q_EMIT displayedChanged();
    }
    MeetingOverlayState::Tab shownTab() const;
    QString placeholderTitle() const;
    QString placeholderMessage() const;
    OverlayTranscriptModel *transcript() const { return m_transcript; }
    OverlayNotesModel *notes() const { return m_notes; }
    OverlayPrepModel *prep() const { return m_prep; }
    OverlayAssistantModel *assistantTab() const { return m_assistantTab; }
    OverlayAskModel *ask() const { return m_ask; }
    // The call's notes documents (none for a detected call or before a source).
    PrepNotesModel *notesDocument() const { return m_notesDocument; }
    PrepNotesModel *personalDocument() const { return m_personalDocument; }
    // The meeting's uri id; empty while the own recording has no meeting yet.
    QString reviewUriId() const;

    // The assistant's "Show in transcript": a non-finite time changes nothing.
    Q_INVOKABLE void navigateToTranscript(double seconds);
    // The opacity slider, within 0.35 … 1.0.
    Q_INVOKABLE void setPanelOpacity(double opacity);
    // The resize grip: the pointer's movement on the screen since the drag began; the size shown
    // at the first movement is the start of the whole drag.
    Q_INVOKABLE void dragResize(double dx, double dy);
    Q_INVOKABLE void endResize() { m_dragStart.reset(); }
    // The size the panel's window shows at: shorter than the state's where the screen has no room
    // for it. None (the state's size) until its window is laid out.
    void setShownSize(QSizeF size) { m_shownSize = size; }

Q_SIGNALS:
    void displayedChanged();
    void sourceChanged();
    void assistantChanged();
    void shownTabChanged();
    // Both notes documents of a meeting loaded (or failed to) and follow live changes.
    void notesOpened();

private:
    void detachSource();
    void attachLocal(RecordingController *recorder);
    void meetingIdChanged();
    void openDocuments();
    void closeDocuments();
    QCoro::Task<> openNotes(quint64 generation, QString reviewUriId);
    QCoro::Task<> switchScope(NotesScope scope, QString reviewUriId);
    void storedChanged(const QString &key);
    UserDefaults &defaults() const;

    MeetingOverlayState *m_state = nullptr;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<UserDefaults> m_defaults;
    QPointer<NotesSaveKeeper> m_keeper;
    std::optional<OverlaySource> m_source;
    QPointer<RecordingController> m_recorder;
    QPointer<MeetingAssistantModel> m_assistant;
    QList<QMetaObject::Connection> m_sourceConnections;
    QMetaObject::Connection m_defaultsConnection;

    OverlayTranscriptModel *m_transcript;
    OverlayNotesModel *m_notes;
    OverlayPrepModel *m_prep;
    OverlayAssistantModel *m_assistantTab;
    OverlayAskModel *m_ask;
    QPointer<PrepNotesModel> m_notesDocument;
    QPointer<PrepNotesModel> m_personalDocument;
    QString m_openedFor; // the meeting whose documents are open or opening
    quint64 m_generation = 0;
    std::optional<QSizeF> m_dragStart;
    std::optional<QSizeF> m_shownSize;
    bool m_displayed = false;
};
