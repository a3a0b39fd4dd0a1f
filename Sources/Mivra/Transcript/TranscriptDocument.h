#pragma once

// One meeting's editable transcript: the transcript file, the edit overlay the service keeps
// beside it, and the blocks shown. Segment edits show at once and are saved in the order they were
// made, one request at a time; edits whose saves are still waiting stay visible across every
// reload (they are laid over the service's overlay again), and a refused save keeps its edit
// waiting, never shown as saved, until it is retried or discarded. Speaker assignments wait for
// the service and change only the speakers and their segments, keeping splits and blocks.
// Loads and saves carry a generation: a newer load, another meeting or workspace, or discarding
// the waiting edits drops the answers still on their way; a cancelled request stays silent.
// When its view closes with edits still waiting, the document goes to the program's
// `TranscriptSaveKeeper`, which lets it finish them; edits it could not save come back, waiting
// for a retry, when the same meeting's transcript shows again.

#include "API/TranscriptApi.h"
#include "Models/PageModel.h"
#include "Transcript/TranscriptBlocksModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Where the caret goes after an edit: a block (its first segment's id) and an offset in its text.
class TranscriptSaveKeeper;

struct TranscriptFocusTarget {
    QString blockId;
    int offset = 0;
    friend bool operator==(const TranscriptFocusTarget &, const TranscriptFocusTarget &) = default;
};

class TranscriptDocument : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY apiChanged)
    Q_PROPERTY(QString reviewUriId READ reviewUriId WRITE setReviewUriId NOTIFY reviewUriIdChanged)
    Q_PROPERTY(TranscriptBlocksModel *blocks READ blocks CONSTANT)
    // Grows on every regrouping, so editors resynchronise.
    Q_PROPERTY(int transcriptVersion READ transcriptVersion NOTIFY transcriptVersionChanged)
    Q_PROPERTY(TranscriptState transcriptState READ transcriptState NOTIFY transcriptStateChanged)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY transcriptStateChanged)
    Q_PROPERTY(bool hasFocusTarget READ hasFocusTarget NOTIFY focusTargetChanged)
    Q_PROPERTY(QString focusBlockId READ focusBlockId NOTIFY focusTargetChanged)
    Q_PROPERTY(int focusOffset READ focusOffset NOTIFY focusTargetChanged)
    // Edits not yet confirmed by the service (waiting, being sent or refused).
    Q_PROPERTY(int unsavedEditCount READ unsavedEditCount NOTIFY savesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savesChanged)
    // A save was refused: the edits wait for retrySaves() or discardUnsavedEdits().
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY savesChanged)
    Q_PROPERTY(QString editErrorText READ editErrorText NOTIFY editErrorTextChanged)
    Q_PROPERTY(bool assigningSpeaker READ assigningSpeaker NOTIFY assigningSpeakerChanged)
    // The overlay's speakers as [{code, name, email}] for the speaker picker.
    Q_PROPERTY(QVariantList predefinedSpeakers READ predefinedSpeakers NOTIFY metadataChanged)
public:
    enum class TranscriptState { Loading, Ready, Unavailable };
    Q_ENUM(TranscriptState)
    using SegmentOp = TranscriptApi::SegmentOp;

    explicit TranscriptDocument(QObject *parent = nullptr);
    ~TranscriptDocument() override;

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    QString reviewUriId() const { return m_reviewUriId; }
    // Another meeting: everything shown and waiting is dropped.
    void setReviewUriId(const QString &uriId);
    TranscriptBlocksModel *blocks() const { return m_blocks; }
    int transcriptVersion() const { return m_version; }
    TranscriptState transcriptState() const { return m_state; }
    QString unavailableText() const { return m_unavailableText; }
    bool hasFocusTarget() const { return m_focus.has_value(); }
    QString focusBlockId() const { return m_focus ? m_focus->blockId : QString(); }
    int focusOffset() const { return m_focus ? m_focus->offset : 0; }
    const std::optional<TranscriptFocusTarget> &focusTarget() const { return m_focus; }
    int unsavedEditCount() const { return int(m_pending.size()); }
    bool saving() const { return m_inFlight; }
    bool saveFailed() const { return m_saveFailed; }
    QString editErrorText() const { return m_editError; }
    bool assigningSpeaker() const { return m_assigning; }
    QVariantList predefinedSpeakers() const;

    // What the transcript pane says instead of a transcript: for a meeting without a transcript
    // file, by its status; for a failed download, the service's own message or a plain one.
    static QString noTranscriptText(ReviewStatus status);
    static QString loadFailureText(const std::exception_ptr &failure);

    const std::optional<TranscriptFilePayload> &rawTranscript() const { return m_raw; }
    // The overlay shown: the service's with the waiting edits laid over it.
    const std::optional<ReviewFileMetadata> &metadata() const { return m_shown; }
    const TranscriptGroups &groups() const { return m_blocks->groups(); }
    const QList<SpeakerStat> &speakerStats() const { return m_speakerStats; }
    std::optional<bool> speakerAnalyticsAvailable() const { return m_analyticsAvailable; }

    // A transcript file already downloaded (by the meeting's own load) with its overlay; with its
    // file id, a later reload reads that file again (another version's, say).
    void setTranscript(TranscriptFilePayload payload, std::optional<ReviewFileMetadata> metadata,
                       std::optional<QString> fileId = {});
    // A file with its overlay and their blocks, grouped away from the window's thread.
    struct Grouped {
        TranscriptFilePayload payload;
        std::optional<ReviewFileMetadata> metadata;
        TranscriptGroups groups;
    };
    // Groups a file under its overlay on a pool thread (a long meeting's 20,000 segments take the
    // window's thread hundreds of milliseconds) and hands that thread's freed heap back.
    static QCoro::Task<Grouped> group(TranscriptFilePayload payload,
                                      std::optional<ReviewFileMetadata> metadata);
    // As setTranscript, taking the blocks grouped already when no waiting edit changes them.
    void setGrouped(Grouped grouped, std::optional<QString> fileId = {});
    // Reads the meeting again and downloads its transcript file: `fileId` when given, else the
    // file shown last, else the meeting's newest. True when a transcript with blocks was shown.
    QCoro::Task<bool> load(std::optional<QString> fileId = {});
    Q_INVOKABLE void reload();

    // Applies the operations at once and queues their save.
    void applyEdits(QList<SegmentOp> ops, std::optional<TranscriptFocusTarget> focusAfter);
    Q_INVOKABLE void editText(const QString &segmentId, const QString &text);
    // Splits at `offset` UTF-16 code units; returns the new segment's id.
    Q_INVOKABLE QString splitSegment(const QString &segmentId, int offset);
    Q_INVOKABLE void splitBlock(const QString &segmentId);
    Q_INVOKABLE void mergeBlock(const QString &segmentId);
    Q_INVOKABLE void clearFocusTarget();
    Q_INVOKABLE void clearEditError();
    // Sends the waiting edits again, from the refused one on.
    Q_INVOKABLE void retrySaves();
    // Drops the waiting edits and shows the service's transcript again.
    Q_INVOKABLE void discardUnsavedEdits();

    // Where the waiting edits go when the view closes, and where edits a closed view could not
    // save are taken back from (they show refused, waiting for a retry or a discard).
    void setKeeper(TranscriptSaveKeeper *keeper);
    TranscriptSaveKeeper *keeper() const;
    // The edits not yet confirmed, oldest first (the one on its way among them).
    QList<QList<SegmentOp>> unsavedEdits() const;
    // The loop that sends the waiting edits runs (a request may be on its way or about to go).
    bool savesUnderWay() const { return m_draining; }
    // For the keeper, once the view is gone: the transcript, its blocks and statistics are let
    // go; the waiting edits are still sent, with no reload after a refusal.
    void keepSavingOnly();
    // No further edit is sent after the one on its way.
    void holdSaves();
    // For the keeper: edits an earlier run could not save, sent now to the meeting's transcript
    // in order, with nothing shown (as `keepSavingOnly`).
    void resumeSaves(const QString &reviewUriId, const QList<QList<SegmentOp>> &edits);

    // Moves the segments to the speaker `code`, else to the overlay's speaker named `name`
    // (ignoring case), else to a new speaker of that name. False when it did not happen.
    QCoro::Task<bool> selectSpeaker(QStringList segmentIds, std::optional<QString> code,
                                    QString name);
    Q_INVOKABLE void assignSpeaker(const QStringList &segmentIds, const QString &code,
                                   const QString &name);
    // A speaker the service linked to a person (an approved suggestion): only that speaker's
    // entry changes.
    void applySpeakerEntry(const QString &code, const ReviewSpeakerMeta &meta);
    Q_INVOKABLE QStringList allSegmentIds(const QString &speakerCode) const;
    // The workspace's contacts for the speaker picker; empty on any failure.
    QCoro::Task<QList<TeamContact>> searchContacts(QString query);
    // Talk statistics after a change; a failure changes nothing.
    QCoro::Task<void> refreshSpeakerStats();

Q_SIGNALS:
    void apiChanged();
    void reviewUriIdChanged();
    void transcriptVersionChanged();
    void transcriptStateChanged();
    void focusTargetChanged();
    void savesChanged();
    void editErrorTextChanged();
    void assigningSpeakerChanged();
    void metadataChanged();
    void speakerStatsChanged();
    // Speakers were reassigned: texts naming them (the summary) may be out of date.
    void speakersAssigned();

protected:
    void clearData() override;

private:
    struct PendingEdit {
        QList<SegmentOp> ops;
    };

    QCoro::Task<void> drainSaves();
    // The service's overlay with every waiting edit laid over it; regroups when it changed.
    void showComposed(bool force);
    void regroup();
    void setState(TranscriptState state, const QString &text = {});
    void setFocus(std::optional<TranscriptFocusTarget> focus);
    void setEditError(const QString &text);
    void setAssigning(bool assigning);
    void dropEverything();
    // Edits a closed view of this meeting could not save, taken back from the keeper.
    void reclaimKeptEdits();

    QPointer<APIClient> m_api;
    QPointer<TranscriptSaveKeeper> m_keeper;
    QString m_reviewUriId;
    TranscriptBlocksModel *m_blocks;
    std::optional<TranscriptFilePayload> m_raw;
    std::optional<ReviewFileMetadata> m_base;  // the service's overlay, as last read
    std::optional<ReviewFileMetadata> m_shown; // m_base with the waiting edits
    // Blocks grouped away under this overlay, taken by the next regrouping when it still holds.
    std::optional<std::pair<std::optional<ReviewFileMetadata>, TranscriptGroups>> m_grouped;
    std::optional<QString> m_fileId;
    QList<PendingEdit> m_pending;
    quint64 m_generation = 1;      // meeting, workspace and discards: older answers are dropped
    bool m_inFlight = false;       // a save request is on its way
    bool m_draining = false;       // the loop that sends the waiting edits runs
    bool m_regroupWaiting = false; // a transcript arrived while a save was on its way
    bool m_speakersChangedWhileSaving = false;
    // Speaker changes the service confirmed: a read that began before one is read again.
    quint64 m_speakerChanges = 0;
    bool m_saveFailed = false;
    bool m_assigning = false;
    bool m_savingOnly = false; // kept by the keeper after its view closed
    bool m_held = false;       // no further edit is sent
    int m_version = 0;
    TranscriptState m_state = TranscriptState::Loading;
    QString m_unavailableText;
    std::optional<TranscriptFocusTarget> m_focus;
    QString m_editError;
    QList<SpeakerStat> m_speakerStats;
    std::optional<bool> m_analyticsAvailable;
};
