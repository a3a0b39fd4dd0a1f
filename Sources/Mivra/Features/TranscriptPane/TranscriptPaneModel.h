#pragma once

// The state of the meeting page's transcript pane: the meeting's blocks as the search field
// filters them ("@name" words for speakers), the speaker chips offered while typing, the
// highlights taken from the summary, where playback is in the transcript and when the list
// follows it, jumps with their 1.2 s flash, the edit toggle, and when an open track-phrase popover
// must close. The view lays this out and forwards the user's actions; the meeting's data stay the
// detail model's.

#include "Contracts/RecordingPlayer.h"
#include "Features/TranscriptPane/TranscriptPaneRules.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"
#include "Transcript/TranscriptBlocksModel.h"
#include "Transcript/TranscriptPlaybackTracker.h"
#include "Transcript/TranscriptSearchModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The transcript pane's two tabs (a namespace of its own, so the values never shadow a model's in
// QML: TranscriptTab.Highlights).
namespace TranscriptTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { Transcript, Highlights };
Q_ENUM_NS(Value)
} // namespace TranscriptTab

// A card of the Highlights tab: its badge (`category` in its colours), the summary's time text
// (empty for none) and the text.
class TranscriptHighlightRow {
    Q_GADGET
    Q_PROPERTY(QString highlightId MEMBER highlightId)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QColor badgeColor MEMBER badgeColor)
    Q_PROPERTY(QColor badgeBackground MEMBER badgeBackground)
    Q_PROPERTY(QColor badgeBorder MEMBER badgeBorder)
    Q_PROPERTY(QString timestamp MEMBER timestamp)
    Q_PROPERTY(QString body MEMBER body)
public:
    QString highlightId;
    QString category;
    QColor badgeColor;
    QColor badgeBackground;
    QColor badgeBorder;
    QString timestamp;
    QString body;

    QString key() const { return highlightId; }
    bool operator==(const TranscriptHighlightRow &) const = default;
};

// A speaker chip under the search field.
class TranscriptChipRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QString name;
    QColor color;

    QString key() const { return name; }
    bool operator==(const TranscriptChipRow &) const = default;
};
#include <QtQml/qqmlregistration.h>

class TranscriptPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(RecordingPlayer *playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    // The page keeps the tab; the pane asks for changes.
    Q_PROPERTY(TranscriptTab::Value tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

    Q_PROPERTY(TranscriptBlocksModel *blocks READ blocks CONSTANT)
    // The blocks the search keeps, in order: the list the pane shows.
    Q_PROPERTY(TranscriptSearchModel *results READ results CONSTANT)
    Q_PROPERTY(TranscriptPlaybackTracker *tracker READ tracker CONSTANT)

    // Loading (also without a meeting), Unavailable or Ready.
    Q_PROPERTY(MeetingDetailState::TranscriptState transcriptState READ transcriptState NOTIFY
                   transcriptStateChanged)
    Q_PROPERTY(QString transcriptMessage READ transcriptMessage NOTIFY transcriptStateChanged)
    // Every block, whatever the search keeps.
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupCountChanged)
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY noMatchesChanged)

    Q_PROPERTY(TypedListModel *highlights READ highlights CONSTANT)
    Q_PROPERTY(int highlightCount READ highlightCount NOTIFY highlightsChanged)

    // The chip row under the search field: shown while `mentionRowShown`.
    Q_PROPERTY(bool mentionRowShown READ mentionRowShown NOTIFY mentionsChanged)
    Q_PROPERTY(TypedListModel *mentionChips READ mentionChips CONSTANT)

    Q_PROPERTY(bool editToggleShown READ editToggleShown NOTIFY editStateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editStateChanged)
    Q_PROPERTY(bool savingTranscript READ savingTranscript NOTIFY editStateChanged)
    // The service refused a transcript edit: it stays shown and waiting (never as saved) until
    // `retrySave()` sends it again or `discardEdits()` drops the waiting edits.
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY editStateChanged)
    Q_PROPERTY(QString saveFailureText READ saveFailureText NOTIFY editStateChanged)
    // Reading the transcript again failed while one is shown: it stays, and this says why until a
    // later read succeeds (empty otherwise).
    Q_PROPERTY(QString reloadFailureText READ reloadFailureText NOTIFY editStateChanged)

    // Grows when what a block shows of its speaker (picture, e-mail) may have changed.
    Q_PROPERTY(int speakersRevision READ speakersRevision NOTIFY speakersRevisionChanged)
    Q_PROPERTY(QString flashedGroup READ flashedGroup NOTIFY flashedGroupChanged)
    // Whether the track-phrase popover is open (its owner says so); playback does not move the
    // list meanwhile.
    Q_PROPERTY(bool trackPopoverOpen READ trackPopoverOpen WRITE setTrackPopoverOpen NOTIFY
                   trackPopoverOpenChanged)

public:
    explicit TranscriptPaneModel(QObject *parent = nullptr);
    ~TranscriptPaneModel() override;

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    RecordingPlayer *playback() const { return m_playback; }
    void setPlayback(RecordingPlayer *playback);
    TranscriptTab::Value tab() const { return m_tab; }
    void setTab(TranscriptTab::Value tab);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    TranscriptBlocksModel *blocks() const { return m_blocks; }
    TranscriptSearchModel *results() const { return m_results; }
    TranscriptPlaybackTracker *tracker() const { return m_tracker; }
    MeetingDetailModel::TranscriptState transcriptState() const;
    QString transcriptMessage() const;
    int groupCount() const { return m_blocks->count(); }
    bool noMatches() const;
    RowList<TranscriptHighlightRow> *highlights() const { return m_highlightRows; }
    int highlightCount() const { return int(m_highlights.size()); }
    const QList<TranscriptPaneRules::Highlight> &highlightList() const { return m_highlights; }
    bool mentionRowShown() const { return m_mention.has_value(); }
    RowList<TranscriptChipRow> *mentionChips() const { return m_chipRows; }
    const std::optional<TranscriptPaneRules::MentionContext> &mention() const { return m_mention; }
    bool editToggleShown() const;
    bool editing() const;
    bool saveFailed() const;
    QString saveFailureText() const;
    QString reloadFailureText() const;
    bool savingTranscript() const;
    int speakersRevision() const { return m_speakersRevision; }
    QString flashedGroup() const { return m_flashed; }
    bool trackPopoverOpen() const { return m_trackPopoverOpen; }
    void setTrackPopoverOpen(bool open);

    // How long a jumped-to block stays flashed; tests shorten it.
    void setFlashMs(int ms) { m_flashMs = ms; }

    // The tab buttons.
    Q_INVOKABLE void requestTab(TranscriptTab::Value tab);
    // A chip of the row under the search field.
    Q_INVOKABLE void completeSpeaker(const QString &name);
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    Q_INVOKABLE void toggleEditing();
    Q_INVOKABLE void retrySave();
    Q_INVOKABLE void discardEdits();
    // Scrolls to a block and flashes it: switches to the transcript tab, scrolls when the search
    // shows the block, flashes it for 1.2 s.
    Q_INVOKABLE void jumpTo(const QString &groupId);
    // The same for the last block that starts at or before a time (the first without one).
    Q_INVOKABLE void jumpToTime(double seconds);
    // A block's time or word: seeks when the recording is ready, else nothing.
    Q_INVOKABLE void seekFromBlock(const QVariant &seconds);
    // A highlight card: hands its time (undefined when it has none) to the page.
    Q_INVOKABLE void openHighlight(int index);
    // The user started scrolling the list.
    Q_INVOKABLE void scrollStarted();
    // A block speaker's picture ("" for none) and e-mail ("" for none).
    Q_INVOKABLE QString speakerPicture(const QString &code, const QString &name) const;
    Q_INVOKABLE QString speakerEmail(const QString &code) const;

Q_SIGNALS:
    void detailChanged();
    void playbackChanged();
    void tabChanged();
    void queryChanged();
    void transcriptStateChanged();
    void groupCountChanged();
    void noMatchesChanged();
    void highlightsChanged();
    void mentionsChanged();
    void editStateChanged();
    void speakersRevisionChanged();
    void flashedGroupChanged();
    void trackPopoverOpenChanged();

    // The pane asks the page for a tab.
    void tabRequested(TranscriptTab::Value tab);
    // Playback entered the block at this row of `results`: keep it in the middle of the list.
    void followRequested(int row);
    // A jump: the block at this row of `results` goes to the top of the list.
    void jumpRequested(int row);
    // A highlight's time for the page's jump (undefined when it has none).
    void seekRequested(const QVariant &seconds);
    // An open track-phrase popover must close (scrolling, tab, search, transcript or editing
    // changed).
    void trackPopoverDismissRequested();

private:
    void adoptTranscript();
    void bumpSpeakers();
    void adoptSummary();
    void refreshMentions();
    void refreshNoMatches();
    void positionChanged();
    void dismissTrackPopover();
    void setFlashed(const QString &groupId);
    int resultRowOf(const QString &groupId) const;

    QPointer<MeetingDetailModel> m_detail;
    QPointer<RecordingPlayer> m_playback;
    QList<QMetaObject::Connection> m_detailConnections;
    QList<QMetaObject::Connection> m_playbackConnections;
    TranscriptBlocksModel *m_blocks;
    TranscriptSearchModel *m_results;
    TranscriptPlaybackTracker *m_tracker;
    TranscriptTab::Value m_tab = TranscriptTab::Transcript;
    QString m_query;
    QList<TranscriptPaneRules::Highlight> m_highlights;
    RowList<TranscriptHighlightRow> *m_highlightRows;
    RowList<TranscriptChipRow> *m_chipRows;
    QList<TranscriptPaneRules::SpeakerChip> m_speakers;
    std::optional<TranscriptPaneRules::MentionContext> m_mention;
    QList<TranscriptPaneRules::SpeakerChip> m_chips;
    bool m_noMatches = false;
    QString m_flashed;
    QString m_lastGroupId;
    bool m_trackPopoverOpen = false;
    int m_flashMs = 1200;
    int m_lastVersion = -1;
    int m_speakersRevision = 0;
    bool m_lastEditing = false;
};
