#pragma once

// The meeting's notes as the call's assistant keeps them: the shared notes it reads and the
// personal notes that hold its status section (type and seat, covered lines, open cards,
// promises, the service's transcript cursor). While the session runs the section is kept current,
// at most one rewrite every 20 s, and each rewrite reports the reminder and "your area" cards to
// the service as the meeting's findings. What the section says is the session's (`setStanding`
// and the feed). Stopping hands the personal document to a last save that outlives this part
// (bounded like every flush); a fresh document takes its place. Main thread only.

#include "Live/AssistantCall.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAssistant/AssistantPrepContext.h"

#include <QCoro/QCoroTask>
#include <QObject>

class AssistantFeedModel;

class AssistantStatusNotes : public QObject {
    Q_OBJECT
    // The meeting whose personal notes hold the status section (set once its notes loaded).
    Q_PROPERTY(QString statusReviewUriId READ statusReviewUriIdText NOTIFY meetingChanged)
    Q_PROPERTY(PrepNotesModel *sharedNotes READ sharedNotes CONSTANT)
public:
    // What the section records beside the feed.
    struct Standing {
        bool usesSharedFallback = false;
        QString meetingType;
        QString side;
        QString objective;
        std::optional<QString> transcriptCursor;
    };

    AssistantStatusNotes(const AssistantCall &call, const AssistantFeedModel &feed,
                         QObject *parent = nullptr);

    void setStanding(std::function<Standing()> standing) { m_standing = std::move(standing); }
    // The session's service for both documents.
    void attach(APIClient *api, AuthManager *auth);
    // Loads the shared notes, then the personal ones, and follows both; false when the session
    // changed meanwhile.
    QCoro::Task<bool> load(QString reviewUriId);
    // The session stopped: the section is written a last time and the personal notes saved.
    void stop();

    PrepNotesModel *sharedNotes() const { return m_shared; }
    PrepNotesModel *personalNotes() const { return m_personal; }
    const std::optional<QString> &statusReviewUriId() const { return m_statusReviewUriId; }
    QString statusReviewUriIdText() const { return m_statusReviewUriId.value_or(QString()); }
    // The prep the brain and the briefing read: both notes without the status section, each its
    // first `prepCharacters` (whole lines where it has them). Worked out again only once a text
    // changed: the checks read it every step, and notes may run to megabytes.
    AssistantPrepContext prepContext(AssistantPrepPriority priority) const;
    static constexpr qsizetype prepCharacters = 20000;
    // The personal notes are loaded and readable: the section is kept in them only then.
    bool personalAvailable() const;

    bool statusDirty() const { return m_statusDirty; }
    void markDirty() { m_statusDirty = true; }
    // The next rewrite does not wait for the 20 s.
    void markDirtyNow();
    // Rewrites the status section when it changed, the personal notes are loaded and 20 s passed
    // since the last rewrite; reports the reminder and "your area" cards as the meeting's
    // findings.
    void writeStatusIfNeeded();
    // Saves the personal notes now; true once the service took them.
    QCoro::Task<bool> flush();

Q_SIGNALS:
    void meetingChanged();

private:
    void upsertFindings();
    QCoro::Task<> sendFindings(QString teamId, QString reviewUriId,
                               QList<AssistantFindingDraft> drafts);

    const AssistantCall &m_call;
    const AssistantFeedModel &m_feed;
    std::function<Standing()> m_standing;
    PrepNotesModel *m_shared;
    PrepNotesModel *m_personal;
    std::optional<QString> m_statusReviewUriId;
    // A text as last read and its prep, for each of the two notes.
    struct PrepRead {
        QString source;
        QString prep;
    };
    mutable PrepRead m_personalPrep;
    mutable PrepRead m_sharedPrep;
    bool m_statusDirty = false;
    QDateTime m_lastStatusWrite; // invalid: the distant past
};
