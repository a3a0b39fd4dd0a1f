#pragma once

// The summary tab of the meeting page over the page's `MeetingDetailModel`: which blocks show
// (placeholder, overview, action items card, sections), the placeholder's wording, the sections
// in the form the summary views read, the card's rows, and the tab's actions: completing or
// reopening an action item (from the card, with the row's busy mark until the model is done, or
// from a summary bullet), seeking to a time, and opening the Action Items page.
//
// Everything shown follows the detail model's published fields; nothing changes here before the
// service has answered. A toggle of a row that is still running is ignored, and so is a toggle of
// a dismissed item. While any toggle runs the bullets' check boxes rest (`bulletsHeld`): a bullet
// shows no progress of its own, and a second press would only send the status it showed again.

#include "Contracts/Navigator.h"
#include "Contracts/RecordingPlayer.h"
#include "MeetingActionRows.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "SummaryTabRules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class MeetingSummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    // Time links seek it when it is ready; its length reads the summary's times.
    Q_PROPERTY(RecordingPlayer *playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    // The notes document beside the summary: its scope decides the findings above the notes.
    Q_PROPERTY(PrepNotesModel *prep READ prep WRITE setPrep NOTIFY prepChanged)

    Q_PROPERTY(QString reviewUriId READ reviewUriId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showTopPlaceholder READ showTopPlaceholder NOTIFY changed)
    Q_PROPERTY(bool showOverview READ showOverview NOTIFY changed)
    Q_PROPERTY(bool showActionItems READ showActionItems NOTIFY changed)
    Q_PROPERTY(bool showSections READ showSections NOTIFY changed)
    Q_PROPERTY(bool showBottomPlaceholder READ showBottomPlaceholder NOTIFY changed)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle NOTIFY changed)
    Q_PROPERTY(QString placeholderMessage READ placeholderMessage NOTIFY changed)
    Q_PROPERTY(QString placeholderIcon READ placeholderIcon NOTIFY changed)
    Q_PROPERTY(bool placeholderBusy READ placeholderBusy NOTIFY changed)
    Q_PROPERTY(bool hasSpeakerSuggestions READ hasSpeakerSuggestions NOTIFY changed)
    Q_PROPERTY(bool hasFindings READ hasFindings NOTIFY changed)
    // The findings banner above the notes (the personal notes of a meeting with findings).
    Q_PROPERTY(bool showNotesFindings READ showNotesFindings NOTIFY changed)
    // The meeting as a `Review` whose captures are the loaded detail's (else the opened one's),
    // for the recordings card.
    Q_PROPERTY(QVariant recordingsReview READ recordingsReview NOTIFY recordingsChanged)

    Q_PROPERTY(QList<QString> overview READ overview NOTIFY summaryChanged)
    // The sections as the summary views read them: {heading, timeRange, bullets}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY summaryChanged)
    // The service's summary was longer than is kept, and what shows is cut short.
    Q_PROPERTY(bool shortened READ shortened NOTIFY summaryChanged)
    Q_PROPERTY(MeetingActionRows *actionRows READ actionRows CONSTANT)
    // An action item's toggle runs (from the card or a bullet): the bullets' boxes rest.
    Q_PROPERTY(bool bulletsHeld READ bulletsHeld NOTIFY togglesChanged)
    // The recording's length in seconds while known, else 0.
    Q_PROPERTY(double durationHint READ durationHint NOTIFY durationHintChanged)

public:
    explicit MeetingSummaryModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    RecordingPlayer *playback() const { return m_playback; }
    void setPlayback(RecordingPlayer *playback);
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);
    PrepNotesModel *prep() const { return m_prep; }
    void setPrep(PrepNotesModel *prep);

    QString reviewUriId() const { return m_detail ? m_detail->review().uriId : QString(); }
    bool loading() const;
    bool showTopPlaceholder() const { return m_blocks.topPlaceholder; }
    bool showOverview() const { return m_blocks.overview; }
    bool showActionItems() const { return m_blocks.actionItems; }
    bool showSections() const { return m_blocks.sections; }
    bool showBottomPlaceholder() const { return m_blocks.bottomPlaceholder; }
    QString placeholderTitle() const { return m_placeholder.title; }
    QString placeholderMessage() const { return m_placeholder.message; }
    QString placeholderIcon() const { return m_placeholder.icon; }
    bool placeholderBusy() const { return m_placeholder.busy; }
    bool hasSpeakerSuggestions() const;
    bool hasFindings() const;
    bool showNotesFindings() const;
    QVariant recordingsReview() const;
    QStringList overview() const;
    QVariantList sections() const { return m_sections; }
    bool shortened() const;
    MeetingActionRows *actionRows() const { return m_rows; }
    bool bulletsHeld() const { return m_toggles > 0; }
    double durationHint() const;

    // The card's check box: completes or reopens the item; ignored while its toggle runs and for
    // a dismissed item. Finishes when the detail model has re-read the items and the summary.
    Q_INVOKABLE void toggleItem(const QString &itemId);
    QCoro::Task<void> toggle(QString itemId);
    // A summary bullet's check box; nothing without an id, and refused while a toggle runs. The
    // item's card row, where it has one, shows the progress.
    Q_INVOKABLE void toggleBullet(const QString &itemId, const QString &currentStatus);
    QCoro::Task<void> toggleFromBullet(QString itemId, QString currentStatus);
    // A time link: seconds (a number) or null, which does nothing.
    Q_INVOKABLE void seek(const QVariant &seconds);
    // Leaves the meeting for the Action Items page filtered to it; the item selection asked for
    // earlier stays.
    Q_INVOKABLE void openActionItemsPage();
    // The same, selecting one item (none for an empty id).
    Q_INVOKABLE void openActionItem(const QString &itemId);

    // The sections of a summary in the views' form.
    static QVariantList viewSections(const std::optional<LiveSummaryContent> &summary);

Q_SIGNALS:
    void detailChanged();
    void playbackChanged();
    void navigatorChanged();
    void prepChanged();
    void changed();
    // The meeting's record or its loaded detail changed (its captures with them).
    void recordingsChanged();
    void summaryChanged();
    void durationHintChanged();
    void togglesChanged();
    // A time link was followed (after the playback was asked to seek): the transcript may
    // scroll there.
    void seekRequested(double seconds);

private:
    void update();
    void updateSummary();
    void updateRows();
    void openActionItems(const std::optional<QString> &itemId);

    QPointer<MeetingDetailModel> m_detail;
    QPointer<RecordingPlayer> m_playback;
    QPointer<Navigator> m_navigator;
    QPointer<PrepNotesModel> m_prep;
    MeetingActionRows *m_rows;
    SummaryTabRules::Blocks m_blocks;
    SummaryTabRules::Placeholder m_placeholder;
    QVariantList m_sections;
    // Toggles running, from the card and from bullets.
    int m_toggles = 0;
};
