// The pane's state over a meeting loaded from the local service: the search with speaker words,
// the chips, jumps and their flashes, the edit toggle and the speaker picker, the track-phrase
// popover's dismissals, and the highlights of the three-hour demo meeting.

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/TranscriptPane/TranscriptPaneModel.h"
#include "ListModelChecker.h"
#include "MediaRoutes.h"
#include "PaneFixture.h"
#include "TranscriptPaneTests.h"
#include "WavFile.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QStringList shownSpeakers(TranscriptPaneModel &pane)
{
    QStringList out;
    for (int row = 0; row < pane.results()->count(); ++row)
        out.append(pane.results()
                       ->data(pane.results()->index(row), TranscriptBlocksModel::SpeakerNameRole)
                       .toString());
    return out;
}

QString blockIdAt(TranscriptPaneModel &pane, int row)
{
    return pane.blocks()
        ->data(pane.blocks()->index(row), TranscriptBlocksModel::BlockIdRole)
        .toString();
}

} // namespace

void TranscriptPaneModelTests::searchKeepsTheSpeakersBlocks()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    QCOMPARE(pane.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    const int all = pane.groupCount();
    QVERIFY(all > 3);
    QCOMPARE(pane.results()->count(), all);

    pane.setQuery(u"@ana"_s);
    const QStringList ana = shownSpeakers(pane);
    QVERIFY(!ana.isEmpty() && ana.size() < all);
    QVERIFY(std::all_of(ana.cbegin(), ana.cend(),
                        [](const QString &n) { return n == u"Ana Ortiz"_s; }));
    QCOMPARE(pane.groupCount(), all); // the tab count stays that of every block

    // A speaker word and text: Ana's blocks that say it, however it is spelt.
    pane.setQuery(u"@ANA ONBOARDING"_s);
    QVERIFY(pane.results()->count() >= 1);
    QVERIFY(pane.results()->count() < ana.size());
    pane.setQuery(u"@ana zzzqqq"_s);
    QVERIFY(pane.noMatches());
    // Escape.
    pane.clearQuery();
    QVERIFY(!pane.noMatches());
    QCOMPARE(pane.results()->count(), all);
    // A lone "@" is no search.
    pane.setQuery(u"@"_s);
    QCOMPARE(pane.results()->count(), all);
}

void TranscriptPaneModelTests::chipsCompleteTheQuery()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    QSignalSpy mentions(&pane, &TranscriptPaneModel::mentionsChanged);
    pane.setQuery(u"checklist @be"_s);
    QVERIFY(pane.mentionRowShown());
    QCOMPARE(pane.mentionChips()->rows().size(), 1);
    QCOMPARE(pane.mentionChips()->rows().first().name, u"Ben Clarke"_s);
    pane.completeSpeaker(u"Ben Clarke"_s);
    QCOMPARE(pane.query(), u"checklist @Ben @Clarke "_s);
    QVERIFY(!pane.mentionRowShown());
    QVERIFY(mentions.count() >= 2);
    const QStringList shown = shownSpeakers(pane);
    QVERIFY(!shown.isEmpty());
    QVERIFY(std::all_of(shown.cbegin(), shown.cend(),
                        [](const QString &n) { return n == u"Ben Clarke"_s; }));

    // Plain text naming a speaker: the chip replaces it.
    pane.setQuery(u"chen"_s);
    QVERIFY(pane.mentionRowShown());
    pane.completeSpeaker(u"Chen Wei"_s);
    QCOMPARE(pane.query(), u"@Chen @Wei "_s);
}

void TranscriptPaneModelTests::jumpsFlashAndClear()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setFlashMs(300);
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    pane.setTab(TranscriptTab::Highlights);
    QSignalSpy tabs(&pane, &TranscriptPaneModel::tabRequested);
    QSignalSpy jumps(&pane, &TranscriptPaneModel::jumpRequested);
    const QString first = blockIdAt(pane, 1), second = blockIdAt(pane, 2);

    pane.jumpTo(first);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().value<TranscriptTab::Value>(), TranscriptTab::Transcript);
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps.first().first().toInt(), 1);
    QCOMPARE(pane.flashedGroup(), first);
    // Another block before the flash ends: only it flashes, for its own 300 ms. A timer of the
    // same length started between two jumps runs out after the first jump's wait and before the
    // second's; it notes what is flashed then.
    std::optional<QString> between;
    const auto noteBetween = [&] {
        between.reset();
        QTimer::singleShot(300, Qt::PreciseTimer, &pane, [&] { between = pane.flashedGroup(); });
    };
    noteBetween();
    pane.jumpTo(second);
    QCOMPARE(pane.flashedGroup(), second);
    QTRY_VERIFY_WITH_TIMEOUT(between.has_value(), 15000);
    QCOMPARE(*between, second); // the first jump's wait was over
    QTRY_COMPARE_WITH_TIMEOUT(pane.flashedGroup(), QString(), 15000);

    // The same block twice: the flash ends with the first jump's wait, not the second's.
    pane.jumpTo(first);
    noteBetween();
    pane.jumpTo(first);
    QCOMPARE(pane.flashedGroup(), first);
    QTRY_VERIFY_WITH_TIMEOUT(between.has_value(), 15000);
    QCOMPARE(*between, QString());

    // A jump to a time: the last block starting at or before it.
    pane.jumpToTime(1e9);
    QCOMPARE(pane.flashedGroup(), blockIdAt(pane, pane.groupCount() - 1));
}

void TranscriptPaneModelTests::jumpToAHiddenBlockScrollsNowhere()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    pane.setQuery(u"@ana"_s);
    QString hidden;
    for (int row = 0; row < pane.groupCount() && hidden.isEmpty(); ++row) {
        if (pane.blocks()
                ->data(pane.blocks()->index(row), TranscriptBlocksModel::SpeakerNameRole)
                .toString() != u"Ana Ortiz"_s)
            hidden = blockIdAt(pane, row);
    }
    QVERIFY(!hidden.isEmpty());
    QSignalSpy jumps(&pane, &TranscriptPaneModel::jumpRequested);
    pane.jumpTo(hidden);
    QCOMPARE(jumps.count(), 0);
    QCOMPARE(pane.flashedGroup(), hidden);
    QCOMPARE(pane.query(), u"@ana"_s);
}

void TranscriptPaneModelTests::editToggle()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    QVERIFY(!pane.editToggleShown());
    pane.setDetail(&f.detail);
    QVERIFY(!pane.editToggleShown()); // loading
    f.open(u"weekly-product-sync-0224"_s);
    QVERIFY(pane.editToggleShown());
    pane.setTab(TranscriptTab::Highlights);
    QVERIFY(!pane.editToggleShown());
    pane.setTab(TranscriptTab::Transcript);

    pane.toggleEditing();
    QVERIFY(f.detail.isEditingTranscript());
    QVERIFY(pane.editing());
    // The speaker picker closes itself when editing ends (its own tests and the view's).
    pane.toggleEditing();
    QVERIFY(!f.detail.isEditingTranscript());
    QVERIFY(!pane.editing());
}

void TranscriptPaneModelTests::trackPopoverClosesOnChanges()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    QSignalSpy dismissed(&pane, &TranscriptPaneModel::trackPopoverDismissRequested);
    const QList<std::function<void()>> changes{
        [&] { pane.setQuery(u"x"_s); },
        [&] { pane.setTab(TranscriptTab::Highlights); },
        [&] { pane.scrollStarted(); },
        [&] { f.detail.setEditingTranscript(!f.detail.isEditingTranscript()); },
    };
    for (const auto &change : changes) {
        pane.setTrackPopoverOpen(true);
        const int before = int(dismissed.count());
        change();
        QCOMPARE(dismissed.count(), before + 1);
        QVERIFY(!pane.trackPopoverOpen());
    }
    // Nothing to dismiss: no request.
    pane.scrollStarted();
    QCOMPARE(dismissed.count(), changes.size());
}

void TranscriptPaneModelTests::highlightsOfTheLongMeeting()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    const auto checker = TestSupport::checkListModel(pane.results());
    pane.setDetail(&f.detail);
    f.open(QString::fromLatin1(LocalService::longMeetingUriId));
    QCOMPARE(pane.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    QVERIFY2(pane.groupCount() > 1000, qPrintable(QString::number(pane.groupCount())));
    // Seven topics, three questions, three action items, in time order.
    QCOMPARE(pane.highlightCount(), 13);
    double last = -1;
    for (const auto &h : pane.highlightList()) {
        QVERIFY(h.start);
        QVERIFY(*h.start >= last);
        last = *h.start;
    }
    QSignalSpy seeks(&pane, &TranscriptPaneModel::seekRequested);
    pane.openHighlight(0);
    QCOMPARE(seeks.first().first().toDouble(), *pane.highlightList().first().start);
    // The accented guest is found without her letters.
    pane.setQuery(u"@lukasiewicz"_s);
    QVERIFY(pane.results()->count() > 0);
    QVERIFY(pane.results()->count() < pane.groupCount());
}

void TranscriptPaneModelTests::playbackMovesTheList()
{
    qputenv("GST_REGISTRY", QByteArray(qgetenv("HOME") + "/gst-registry.bin"));
    PaneTest::Fixture f;
    // Forty seconds of silence as the meeting's recording.
    LocalService::putRecording(*f.server, u"weekly-product-sync-0224"_s,
                               LocalService::wavFile(QByteArray(16000 * 2 * 40, '\0'), 16000));
    f.open(u"weekly-product-sync-0224"_s);
    MeetingPlaybackModel playback;
    playback.setApi(&f.api);
    playback.setOutput(MediaPlayer::Output::Silent);
    const std::optional<RecordingSelection> selection = f.detail.recordingSelection();
    TestSupport::await(
        playback.load(*f.detail.detail(), *selection, [selection] { return selection; }), 30000);
    QVERIFY(playback.ready());

    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    pane.setPlayback(&playback);
    QSignalSpy follow(&pane, &TranscriptPaneModel::followRequested);
    const MeetingTranscriptGroup &second = f.detail.transcript().at(1);
    const MeetingTranscriptGroup &third = f.detail.transcript().at(2);

    // Paused: the position moves, the list does not.
    pane.seekFromBlock(*second.start + 0.2);
    QTRY_COMPARE(pane.tracker()->groupId(), second.id);
    QCOMPARE(follow.count(), 0);

    // Playing: entering a block keeps it in view.
    playback.togglePlay();
    QTRY_VERIFY(playback.isPlaying());
    pane.seekFromBlock(*third.start + 0.2);
    QTRY_COMPARE(follow.count(), 1);
    QCOMPARE(follow.first().first().toInt(), 2);

    // Not while searching, nor with the track-phrase popover open.
    pane.setQuery(u"@"_s);
    pane.seekFromBlock(*second.start + 0.2);
    QTRY_COMPARE(pane.tracker()->groupId(), second.id);
    pane.setQuery(QString());
    pane.setTrackPopoverOpen(true);
    pane.seekFromBlock(*third.start + 0.2);
    QTRY_COMPARE(pane.tracker()->groupId(), third.id);
    QCOMPARE(follow.count(), 1);
    playback.togglePlay();
}

void TranscriptPaneModelTests::unavailableTranscriptShowsTheModelsText()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    QCOMPARE(pane.transcriptState(), MeetingDetailModel::TranscriptState::Loading);
    f.open(u"board-prep-failed"_s);
    QCOMPARE(pane.transcriptState(), MeetingDetailModel::TranscriptState::Unavailable);
    QVERIFY(!pane.transcriptMessage().isEmpty());
    QCOMPARE(pane.transcriptMessage(), f.detail.transcriptMessage());
    QVERIFY(!pane.editToggleShown());
    QVERIFY(!pane.noMatches());
    QCOMPARE(pane.groupCount(), 0);
}

// A transcript edit the service refuses is said so, with its reason, and waits: "Retry" sends it
// again once the service takes it, "Discard" drops it and shows the service's transcript. A reload
// that fails meanwhile keeps the transcript and the waiting edit and says why, until a later one
// succeeds.
void TranscriptPaneModelTests::refusedEditIsShownUntilRetriedOrDiscarded()
{
    PaneTest::Fixture f;
    TranscriptPaneModel pane;
    pane.setDetail(&f.detail);
    f.open(u"weekly-product-sync-0224"_s);
    TranscriptDocument *document = f.detail.transcriptDocument();
    const QVariantList segments =
        pane.blocks()->data(pane.blocks()->index(0), TranscriptBlocksModel::SegmentsRole).toList();
    const QString segment = segments.first().toMap().value(u"id"_s).toString();
    auto refuse = std::make_shared<bool>(true);
    int sent = 0;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [refuse, &sent](const LocalService::Request &, LocalService::Reply &reply) {
                           ++sent;
                           if (*refuse)
                               reply.error(409, u"locked"_s,
                                           u"The transcript is being processed"_s);
                           else
                               reply.envelope(QJsonObject{{u"metadata"_s, QJsonObject()}});
                       });
    const QString meetingRoute = u"/team/:teamId/reviews/:uriId"_s;
    f.server->override("GET", meetingRoute,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.error(500, u"server_error"_s, u"Service down"_s);
                       });
    QVERIFY(!pane.saveFailed());
    QVERIFY(pane.reloadFailureText().isEmpty());

    document->editText(segment, u"Edited once"_s);
    QTRY_VERIFY(pane.saveFailed());
    QCOMPARE(pane.saveFailureText(),
             u"Couldn't save the transcript edit: The transcript is being processed"_s);
    // The reload after the refusal failed too: said beside it.
    QTRY_COMPARE(pane.reloadFailureText(), u"Could not load meeting details."_s);
    // Still shown, and still waiting: never taken as saved.
    QCOMPARE(document->unsavedEditCount(), 1);
    QTRY_VERIFY(!document->saving());
    QCOMPARE(pane.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    QVERIFY(pane.blocks()
                ->data(pane.blocks()->index(0), TranscriptBlocksModel::TextRole)
                .toString()
                .contains(u"Edited once"_s));
    f.server->dropOverride("GET", meetingRoute);

    *refuse = false;
    pane.retrySave();
    QTRY_COMPARE(document->unsavedEditCount(), 0);
    QVERIFY(!pane.saveFailed());
    QCOMPARE(sent, 2);

    *refuse = true;
    document->editText(segment, u"Edited twice"_s);
    QTRY_VERIFY(pane.saveFailed());
    QTRY_VERIFY(!document->saving());
    pane.discardEdits();
    QVERIFY(!pane.saveFailed());
    QCOMPARE(document->unsavedEditCount(), 0);
    QTRY_VERIFY(!pane.blocks()
                     ->data(pane.blocks()->index(0), TranscriptBlocksModel::TextRole)
                     .toString()
                     .contains(u"Edited twice"_s));
    // A later load read the service again.
    QTRY_VERIFY(pane.reloadFailureText().isEmpty());
    QCOMPARE(sent, 3);
}
