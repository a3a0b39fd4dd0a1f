#pragma once

// The load of an opened meeting: the meeting, then its summary, action items, speakers,
// members, suggestions, findings and topic hits (asked together, applied one after another,
// each only while its load is still the newest), then the transcript. It seeds the page from
// the local recording's snapshot or the notetaker's live material while the final files are
// being made, starts the polls the meeting needs, and switches the version or the primary
// recording shown. Its progress is the page's status (`Page`, the model's).

#include "MeetingDetail/MeetingDetailFetch.h"
#include "MeetingDetail/MeetingDetailPolls.h"
#include "MeetingDetail/MeetingDetailState.h"
#include "Models/PageModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MeetingDetailLoad : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The load belongs to its MeetingDetailModel.")
    // The recording being made the primary one, while the request runs.
    Q_PROPERTY(
        QString selectingRecordingId READ selectingRecordingIdText NOTIFY selectingRecordingChanged)
public:
    // Where a load reports its progress: only the newest load applies, a failed first load is
    // an error, a failed refresh keeps what is shown.
    class Page {
    public:
        virtual PageModel::Token beginPageLoad() = 0;
        virtual bool pageLoadApplies(PageModel::Token token) const = 0;
        virtual void finishPageLoad(PageModel::Token token) = 0;
        virtual void failPageLoad(PageModel::Token token, const std::exception_ptr &failure) = 0;
        virtual void cancelPageLoad() = 0;

    protected:
        ~Page() = default;
    };

    MeetingDetailLoad(MeetingDetailState &state, MeetingDetailFetch &fetch,
                      MeetingDetailPolls &polls, Page &page, QObject *parent = nullptr);

    // The full (re)load; stops the polls first.
    QCoro::Task<void> load();
    // After the meeting's settings were saved elsewhere: forgets the edited title and style.
    QCoro::Task<void> reloadMeetingSettings();
    // The meeting in full, fetched already by whoever opened it: the next load shows it instead
    // of asking for it again (once; another meeting or workspace drops it).
    void setFetchedDetail(const ReviewDetail &detail) { m_fetchedDetail = detail; }
    // Another meeting or workspace: what the load kept goes.
    void reset();

    QCoro::Task<void> selectVersion(QString id);
    QCoro::Task<void> pinSelectedVersion();
    QCoro::Task<void> selectRecording(QString recordingId);
    Q_INVOKABLE void showVersion(const QString &id) { selectVersion(id); }
    Q_INVOKABLE void makePrimaryRecording(const QString &id) { selectRecording(id); }

    const std::optional<QString> &selectingRecordingId() const { return m_selectingRecordingId; }
    QString selectingRecordingIdText() const { return m_selectingRecordingId.value_or(QString()); }

Q_SIGNALS:
    void selectingRecordingChanged();
    // The meeting was merged into another one: the page opens that one instead.
    void redirected(const QString &canonicalUriId);

private:
    using Epoch = MeetingDetailState::Epoch;
    // Shows the local recording's snapshot, if any; true when a reload of the meeting shown
    // keeps its summary and transcript for now.
    bool seedFromSnapshot();
    QCoro::Task<void> loadPersistedLiveFallback(QString teamId, Epoch epoch);
    void setSelectingRecordingId(std::optional<QString> id);

    MeetingDetailState &m_state;
    MeetingDetailFetch &m_fetch;
    MeetingDetailPolls &m_polls;
    Page &m_page;
    std::optional<ReviewDetail> m_fetchedDetail;
    std::optional<QString> m_selectingRecordingId;
    quint64 m_versionGen = 0; // the newest version switch
};
