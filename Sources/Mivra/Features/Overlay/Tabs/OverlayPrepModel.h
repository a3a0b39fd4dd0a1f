#pragma once

// The overlay's prep tab: the meeting's notes document (shared or personal, as the stored
// "notesScope" choice and the last switch left it) edited during the call, beside a read-only view
// of the assistant's section of the user's personal notes. Choosing "Shared" or "Personal" only
// writes the stored choice (the content panel switches the document); "Assistant" is a mode of
// its own that survives tab switches. Only the user's own edits are saved: a change that arrives
// from another writer through the document's live updates is never sent back as an edit.
// Main thread only.

#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class OverlayPrepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's content owns its prep tab.")
    Q_PROPERTY(PrepNotesModel *notes READ notes NOTIFY documentsChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    // "Shared" and "Personal" may be chosen: the document loaded and no switch runs.
    Q_PROPERTY(bool scopesEnabled READ scopesEnabled NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The editor takes typing only while the document can be saved: not after a failed load
    // (shown with a retry) nor during a scope switch.
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString loadFailureText READ loadFailureText NOTIFY changed)
    Q_PROPERTY(QString editorText READ editorText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusFailed READ statusFailed NOTIFY changed)
    Q_PROPERTY(bool calendarSynced READ calendarSynced NOTIFY changed)
    // The "Assistant" mode: the personal document loaded, its assistant section, its rows.
    Q_PROPERTY(bool assistantLoaded READ assistantLoaded NOTIFY changed)
    Q_PROPERTY(bool hasAssistantSection READ hasAssistantSection NOTIFY changed)
    Q_PROPERTY(QString assistantTitle READ assistantTitle NOTIFY changed)
    Q_PROPERTY(QStringList assistantRows READ assistantRows NOTIFY changed)
public:
    enum class Mode { Shared, Personal, Assistant };
    Q_ENUM(Mode)

    explicit OverlayPrepModel(QObject *parent = nullptr);

    // The two documents of the meeting (none for a detected call) and the meeting's id (empty
    // while the own recording has no meeting yet: nothing is saved then).
    void setDocuments(PrepNotesModel *notes, PrepNotesModel *assistantNotes);
    void setReviewUriId(const QString &reviewUriId) { m_reviewUriId = reviewUriId; }
    void setDefaults(UserDefaults *defaults) { m_defaults = defaults; }

    PrepNotesModel *notes() const { return m_notes; }
    Mode mode() const;
    bool showingAssistant() const { return m_showingAssistant; }
    bool scopesEnabled() const;
    bool loaded() const { return m_notes && m_notes->loaded(); }
    bool editable() const { return m_notes && m_notes->editable(); }
    bool loadFailed() const { return m_notes && m_notes->loadFailed(); }
    QString loadFailureText() const;
    QString editorText() const { return m_editorText; }
    QString statusText() const;
    bool statusFailed() const;
    bool calendarSynced() const;
    bool assistantLoaded() const { return m_assistantNotes && m_assistantNotes->loaded(); }
    bool hasAssistantSection() const;
    QString assistantTitle() const;
    QStringList assistantRows() const;

    Q_INVOKABLE void chooseShared();
    Q_INVOKABLE void choosePersonal();
    Q_INVOKABLE void chooseAssistant();
    Q_INVOKABLE void retryLoad();
    // The editor's edit signal: the user typed. The text goes into the document and a save is
    // scheduled (when the meeting exists).
    Q_INVOKABLE void userEdited(const QString &text);

Q_SIGNALS:
    void documentsChanged();
    void changed();

private:
    // Reads the documents again where their text, scope or load changed, and says so.
    void update();
    void chooseScope(const QString &stored);
    UserDefaults &defaults() const;

    QPointer<PrepNotesModel> m_notes;
    QPointer<PrepNotesModel> m_assistantNotes;
    QPointer<UserDefaults> m_defaults;
    QString m_reviewUriId;
    bool m_showingAssistant = false;
    // The text each document had when last read.
    struct Read {
        bool valid = false;
        bool loaded = false;
        NotesScope scope = NotesScope::shared;
        QString text;
    };
    Read m_notesRead;
    Read m_assistantRead;
    QString m_editorText;
    std::optional<AssistantStatusDisplay> m_assistantShown;
    // Texts this long have their assistant section read on a worker thread; the newest reading
    // of the section applies.
    static constexpr qsizetype readApartFrom = 256 * 1024;
    // Reads the assistant's section of `text` (at once when short) as reading `reading`.
    QCoro::Task<void> readAssistant(QString text, quint64 reading);
    quint64 m_assistantReading = 0;
};
