/*
 * Joins a meeting's transcript, a recording's playback clock and the search query into the state a
 * transcript pane shows. Transcript groups flow from the detail into the block model, which feeds
 * both the search results and the playback tracker; the rows sent out for jumps and for following
 * are positions among the results, not among the blocks. Detail and playback can be swapped or
 * null, and each setter drops the old connections before it takes over the new object. Derived
 * values such as mention chips and highlights are cached and compared, so their signals fire on a
 * real difference.
 */
#include "Features/TranscriptPane/TranscriptPaneModel.h"

#include "Models/WorkedApart.h"

#include <QTimer>

using namespace TranscriptPaneRules;

// These connections join the pane's own models and last as long as it does, unlike those to a
// detail or a playback, which are kept in lists so they can be dropped.
TranscriptPaneModel::TranscriptPaneModel(QObject *parent)
    : QObject(parent), m_blocks(new TranscriptBlocksModel(this)),
      m_results(new TranscriptSearchModel(this)), m_tracker(new TranscriptPlaybackTracker(this)),
      m_highlightRows(new RowList<TranscriptHighlightRow>(this)),
      m_chipRows(new RowList<TranscriptChipRow>(this))
{
    m_results->setSource(m_blocks);
    m_tracker->setTranscript(m_blocks);
    connect(m_blocks, &TranscriptBlocksModel::countChanged, this,
            &TranscriptPaneModel::groupCountChanged);
    // The chips depend on the speakers as well as on the query, so a new transcript has to rebuild
    // them even when the query stays the same.
    connect(m_blocks, &TranscriptBlocksModel::groupsChanged, this, [this] {
        m_speakers = seenSpeakers(m_blocks->groups());
        refreshMentions();
    });
    connect(m_results, &TranscriptSearchModel::resultsChanged, this,
            &TranscriptPaneModel::refreshNoMatches);
    connect(m_tracker, &TranscriptPlaybackTracker::positionChanged, this,
            &TranscriptPaneModel::positionChanged);
}

TranscriptPaneModel::~TranscriptPaneModel()
{
    // The lists are handed over by move, so nothing that runs after this may read them.
    WorkedApart::letGo(std::move(m_highlights), std::move(m_speakers), std::move(m_chips));
}

// Null is allowed: the adopt calls at the end then empty the blocks and the highlights.
void TranscriptPaneModel::setDetail(MeetingDetailModel *detail)
{
    if (m_detail == detail)
        return;
    // The connections are dropped by handle because some come from the detail's document rather
    // than the detail itself, and one left behind would make an old meeting's signal act on the
    // new m_detail.
    for (const auto &c : std::as_const(m_detailConnections))
        disconnect(c);
    m_detailConnections.clear();
    m_detail = detail;
    if (detail) {
        // Taken before adoptTranscript runs below, so that switching to another meeting isn't
        // mistaken for a new version of the same transcript.
        m_lastVersion = detail->transcriptVersion();
        m_lastEditing = detail->isEditingTranscript();
        m_detailConnections = {
            connect(detail, &MeetingDetailModel::transcriptChanged, this,
                    &TranscriptPaneModel::adoptTranscript),
            connect(detail, &MeetingDetailModel::transcriptStateChanged, this,
                    [this] {
                        // The edit toggle and the no-match flag both depend on the transcript
                        // state, so they're refreshed along with it.
                        Q_EMIT transcriptStateChanged();
                        Q_EMIT editStateChanged();
                        refreshNoMatches();
                    }),
            connect(detail, &MeetingDetailModel::summaryChanged, this,
                    &TranscriptPaneModel::adoptSummary),
            connect(detail, &MeetingDetailModel::speakerPicturesChanged, this,
                    &TranscriptPaneModel::bumpSpeakers),
            connect(detail, &MeetingDetailModel::liveFallbackChanged, this,
                    &TranscriptPaneModel::editStateChanged),
            connect(detail, &MeetingDetailModel::versionsChanged, this,
                    &TranscriptPaneModel::editStateChanged),
            connect(detail->transcriptDocument(), &TranscriptDocument::savesChanged, this,
                    &TranscriptPaneModel::editStateChanged),
            connect(detail->transcriptDocument(), &TranscriptDocument::editErrorTextChanged, this,
                    &TranscriptPaneModel::editStateChanged),
            connect(detail->transcriptDocument(), &PageModel::errorTextChanged, this,
                    &TranscriptPaneModel::editStateChanged),
            connect(detail, &MeetingDetailModel::editingTranscriptChanged, this,
                    [this] {
                        const bool editing = m_detail->isEditingTranscript();
                        // The popover closes only when editing really flips; the edit state is
                        // announced either way.
                        if (editing != m_lastEditing) {
                            m_lastEditing = editing;
                            dismissTrackPopover();
                        }
                        Q_EMIT editStateChanged();
                    }),
        };
    }
    adoptTranscript();
    adoptSummary();
    bumpSpeakers();
    Q_EMIT detailChanged();
    Q_EMIT transcriptStateChanged();
    Q_EMIT editStateChanged();
    refreshNoMatches();
}

void TranscriptPaneModel::setPlayback(RecordingPlayer *playback)
{
    if (m_playback == playback)
        return;
    // This must come before m_playback changes, since the clock's lambda reads that pointer
    // unchecked.
    for (const auto &c : std::as_const(m_playbackConnections))
        disconnect(c);
    m_playbackConnections.clear();
    m_playback = playback;
    if (playback) {
        auto syncReady = [this] { m_tracker->setReady(m_playback && m_playback->ready()); };
        m_playbackConnections = {
            connect(playback->clock(), &PlaybackClock::currentTimeChanged, this,
                    [this] { m_tracker->setTime(m_playback->clock()->currentTime()); }),
            connect(playback, &RecordingPlayer::readyChanged, this, syncReady),
        };
        // The signals report only later changes, so the present state is pushed by hand. The time
        // goes first, so the tracker doesn't become ready while holding the previous recording's
        // position.
        m_tracker->setTime(playback->clock()->currentTime());
        syncReady();
    } else {
        m_tracker->setReady(false);
    }
    Q_EMIT playbackChanged();
}

void TranscriptPaneModel::setTab(TranscriptTab::Value tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    dismissTrackPopover();
    Q_EMIT tabChanged();
    // The edit toggle shows on the transcript tab only, so a tab change can alter it.
    Q_EMIT editStateChanged();
}

void TranscriptPaneModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    // Results and chips are brought up to date before queryChanged goes out, so its listeners read
    // values that fit the new query.
    m_results->setQuery(query);
    dismissTrackPopover();
    refreshMentions();
    Q_EMIT queryChanged();
}

MeetingDetailModel::TranscriptState TranscriptPaneModel::transcriptState() const
{
    // No detail counts as loading, which also keeps noMatches false.
    return m_detail ? m_detail->transcriptState() : MeetingDetailModel::TranscriptState::Loading;
}

QString TranscriptPaneModel::transcriptMessage() const
{
    return m_detail ? m_detail->transcriptMessage() : QString();
}

bool TranscriptPaneModel::noMatches() const
{
    return m_noMatches;
}

void TranscriptPaneModel::refreshNoMatches()
{
    // An empty result list counts only once the transcript is ready; while it loads or after it
    // failed, the pane has another message to give.
    const bool none =
        transcriptState() == MeetingDetailModel::TranscriptState::Ready && m_results->count() == 0;
    if (none == m_noMatches)
        return;
    m_noMatches = none;
    Q_EMIT noMatchesChanged();
}

bool TranscriptPaneModel::editToggleShown() const
{
    return m_detail && m_tab == TranscriptTab::Transcript &&
           m_detail->transcriptState() == MeetingDetailModel::TranscriptState::Ready &&
           m_detail->isViewingPinnedVersion() && !m_detail->isUsingLiveTranscriptFallback();
}

// Unlike editToggleShown, this ignores the tab, so editing stays on while another tab is in front.
bool TranscriptPaneModel::editing() const
{
    return m_detail && m_detail->isEditingTranscript() && m_detail->isViewingPinnedVersion() &&
           !m_detail->isUsingLiveTranscriptFallback();
}

bool TranscriptPaneModel::savingTranscript() const
{
    return m_detail && m_detail->transcriptDocument()->saving();
}

bool TranscriptPaneModel::saveFailed() const
{
    return m_detail && m_detail->transcriptDocument()->saveFailed();
}

QString TranscriptPaneModel::saveFailureText() const
{
    // A failed save implies a detail, so m_detail can be used unchecked below.
    if (!saveFailed())
        return {};
    const TranscriptDocument *document = m_detail->transcriptDocument();
    const QString what =
        document->unsavedEditCount() > 1
            ? QStringLiteral("Couldn't save %1 transcript edits").arg(document->unsavedEditCount())
            : QStringLiteral("Couldn't save the transcript edit");
    const QString reason = document->editErrorText();
    // Three unsaved edits with the reason "Offline" give "Couldn't save 3 transcript edits:
    // Offline"; a single one without a reason gives "Couldn't save the transcript edit."
    return reason.isEmpty() ? what + u'.' : what + QStringLiteral(": ") + reason;
}

QString TranscriptPaneModel::reloadFailureText() const
{
    // Without a transcript shown, the failure is the pane's whole message already.
    if (!m_detail || transcriptState() != MeetingDetailModel::TranscriptState::Ready)
        return {};
    return m_detail->transcriptDocument()->errorText();
}

void TranscriptPaneModel::retrySave()
{
    // saveFailed is false without a detail, so this check covers the null case too.
    if (saveFailed())
        m_detail->transcriptDocument()->retrySaves();
}

void TranscriptPaneModel::discardEdits()
{
    if (saveFailed())
        m_detail->transcriptDocument()->discardUnsavedEdits();
}

void TranscriptPaneModel::setTrackPopoverOpen(bool open)
{
    if (m_trackPopoverOpen == open)
        return;
    m_trackPopoverOpen = open;
    Q_EMIT trackPopoverOpenChanged();
}

void TranscriptPaneModel::requestTab(TranscriptTab::Value tab)
{
    // Only asks: m_tab stays as it is until setTab is called.
    Q_EMIT tabRequested(tab);
}

void TranscriptPaneModel::completeSpeaker(const QString &name)
{
    // Read before setQuery, which replaces m_mention through refreshMentions.
    const bool whole = m_mention && m_mention->replaceWholeQuery;
    setQuery(TranscriptPaneRules::completeSpeaker(m_query, name, whole));
}

void TranscriptPaneModel::toggleEditing()
{
    // Editing can't be switched on or off while a save is under way.
    if (!m_detail || savingTranscript())
        return;
    m_detail->setEditingTranscript(!m_detail->isEditingTranscript());
}

void TranscriptPaneModel::jumpTo(const QString &groupId)
{
    if (groupId.isEmpty())
        return;
    if (m_tab != TranscriptTab::Transcript)
        Q_EMIT tabRequested(TranscriptTab::Transcript);
    // A block the search hides has no row: no jump is requested then, but the block is still
    // marked as flashed.
    const int row = resultRowOf(groupId);
    if (row >= 0)
        Q_EMIT jumpRequested(row);
    setFlashed(groupId);
    // Each jump clears its own flash, unless a later jump flashed another block meanwhile.
    QTimer::singleShot(m_flashMs, this, [this, groupId] {
        if (m_flashed == groupId)
            setFlashed({});
    });
}

// Finds the last block starting at or before the time, which relies on blocks being in start
// order. With starts 0, 10, none, 20 and a time of 15, it takes the block at 10: the untimed one
// is passed over and 20 ends the loop.
void TranscriptPaneModel::jumpToTime(double seconds)
{
    const TranscriptGroups &groups = m_blocks->groups();
    QString target;
    for (const MeetingTranscriptGroup &group : groups) {
        if (group.start && *group.start > seconds)
            break;
        // An untimed block is taken only while there is no target yet, as a stand-by until a timed
        // one fits.
        if (group.start || target.isEmpty())
            target = group.id;
    }
    // A time before the first start, such as 2 when the first block starts at 5, goes to the first
    // block. An empty transcript leaves the target empty, which jumpTo ignores.
    if (target.isEmpty() && !groups.isEmpty())
        target = groups.first().id;
    jumpTo(target);
}

void TranscriptPaneModel::seekFromBlock(const QVariant &seconds)
{
    if (!m_playback || !m_playback->ready() || !seconds.isValid() || seconds.isNull())
        return;
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    // A value that doesn't convert to a number is dropped instead of seeking to 0.
    if (ok)
        m_playback->seek(value);
}

void TranscriptPaneModel::openHighlight(int index)
{
    if (index < 0 || index >= m_highlights.size())
        return;
    const Highlight &h = m_highlights.at(index);
    // A highlight without a start sends an invalid variant, so receivers must check for it.
    Q_EMIT seekRequested(h.start ? QVariant(*h.start) : QVariant());
}

void TranscriptPaneModel::scrollStarted()
{
    dismissTrackPopover();
}

QString TranscriptPaneModel::speakerPicture(const QString &code, const QString &name) const
{
    return m_detail ? m_detail->speakerPicture(code, name) : QString();
}

QString TranscriptPaneModel::speakerEmail(const QString &code) const
{
    if (!m_detail)
        return {};
    // The local keeps the map alive while the iterator points into it.
    const auto speakers = m_detail->speakersMeta();
    const auto it = speakers.constFind(code);
    return it == speakers.cend() ? QString() : it->email.value_or(QString());
}

void TranscriptPaneModel::bumpSpeakers()
{
    // Picture and email lookups take arguments and have no change signal of their own; the growing
    // number tells readers to ask again.
    ++m_speakersRevision;
    Q_EMIT speakersRevisionChanged();
}

void TranscriptPaneModel::adoptTranscript()
{
    m_blocks->setGroups(m_detail ? m_detail->transcript() : TranscriptGroups());
    // The overlay's speakers come with the transcript.
    bumpSpeakers();
    if (m_detail && m_detail->transcriptVersion() != m_lastVersion) {
        m_lastVersion = m_detail->transcriptVersion();
        dismissTrackPopover();
    }
    refreshNoMatches();
}

void TranscriptPaneModel::adoptSummary()
{
    QList<Highlight> next = TranscriptPaneRules::highlights(
        m_detail ? m_detail->summary() : std::optional<LiveSummaryContent>());
    if (next == m_highlights)
        return;
    // Rows are built in the same order as m_highlights, because openHighlight uses a row's index
    // to look up this list.
    m_highlights = std::move(next);
    QList<TranscriptHighlightRow> rows;
    rows.reserve(m_highlights.size());
    for (const Highlight &h : m_highlights) {
        const BadgeColors colors = badgeColors(h.kind);
        rows.append(TranscriptHighlightRow{h.id, categoryText(h.kind), colors.text,
                                           colors.background, colors.border,
                                           h.timestamp.value_or(QString()), h.text});
    }
    m_highlightRows->setRows(std::move(rows));
    Q_EMIT highlightsChanged();
}

void TranscriptPaneModel::refreshMentions()
{
    std::optional<MentionContext> context = mentionContext(m_query, m_speakers);
    QList<SpeakerChip> chips = context ? chipsFor(*context, m_speakers) : QList<SpeakerChip>();
    // Both are compared, since new speakers can change the chips while the mention itself stays
    // the same.
    if (context == m_mention && chips == m_chips)
        return;
    m_mention = std::move(context);
    m_chips = std::move(chips);
    QList<TranscriptChipRow> rows;
    for (const SpeakerChip &chip : m_chips)
        rows.append(TranscriptChipRow{chip.name, chip.color});
    m_chipRows->setRows(std::move(rows));
    Q_EMIT mentionsChanged();
}

void TranscriptPaneModel::positionChanged()
{
    const QString groupId = m_tracker->groupId();
    if (groupId == m_lastGroupId)
        return;
    // Remembered before the follow check, so a block reached while following is off isn't scrolled
    // to later; following resumes with the next change of block.
    m_lastGroupId = groupId;
    const FollowState state{m_playback && m_playback->isPlaying(), m_trackPopoverOpen,
                            m_tab == TranscriptTab::Transcript, m_query};
    if (!shouldFollow(state, groupId))
        return;
    const int row = resultRowOf(groupId);
    if (row >= 0)
        Q_EMIT followRequested(row);
}

void TranscriptPaneModel::dismissTrackPopover()
{
    if (!m_trackPopoverOpen)
        return;
    // The flag is cleared before the request goes out, so a view that answers with
    // setTrackPopoverOpen(false) changes nothing.
    setTrackPopoverOpen(false);
    Q_EMIT trackPopoverDismissRequested();
}

void TranscriptPaneModel::setFlashed(const QString &groupId)
{
    if (m_flashed == groupId)
        return;
    m_flashed = groupId;
    Q_EMIT flashedGroupChanged();
}

// Maps a block id to its source row, then to that row's place among the results. With results
// showing source rows 2, 5 and 9, a block at row 5 gives 1 and one at row 3 gives -1, as does an
// id the block model doesn't find.
int TranscriptPaneModel::resultRowOf(const QString &groupId) const
{
    const int sourceRow = m_blocks->rowOfBlock(groupId);
    return sourceRow < 0 ? -1 : int(m_results->sourceRows().indexOf(sourceRow));
}
