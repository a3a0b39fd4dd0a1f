// The content panel's models against the local service over real HTTP: the transcript tab's
// search and speaker mentions and its jumps consumed by id, the meeting's notes documents opened
// in the stored scope and switched with it (a failed switch writes the scope back), the jump rule,
// and the assistant tab's status and card actions over a real tick.

#include "Await.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "Features/Overlay/Tabs/OverlayTranscriptModel.h"
#include "ListModelChecker.h"
#include "Live/MeetingAssistantModel.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "OverlayTabsFixture.h"
#include "OverlayTabsTests.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Tab = MeetingOverlayState::Tab;

namespace {

QStringList groupIds(const OverlayTranscriptModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data(OverlayTranscriptModel::GroupIdRole).toString();
    return out;
}

OverlayTabsFixture *fx = nullptr;

} // namespace

void OverlayTabsTests::initTestCase()
{
    fx = new OverlayTabsFixture;
    QVERIFY(fx->setUp());
    fx->say({{u"Priya Raman"_s, u"Let us go through the budget for the launch."_s},
             {u"Ben Ortiz"_s, u"I don't think the Café booking fits."_s},
             {u"Priya Raman"_s, u"Marketing asked for another ten thousand."_s},
             {u"Ben Ortiz"_s, u"The budget is fine if we move the event."_s}});
}

void OverlayTabsTests::cleanupTestCase()
{
    delete fx;
    fx = nullptr;
}

void OverlayTabsTests::transcriptSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("offered");

    const QStringList all{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s};
    QTest::newRow("no query") << QString() << all << QStringList();
    QTest::newRow("a word in two groups")
        << u"budget"_s << QStringList{u"s0"_s, u"s3"_s} << QStringList();
    QTest::newRow("punctuation between letters")
        << u"dont"_s << QStringList{u"s1"_s} << QStringList();
    QTest::newRow("accents and case") << u"cafe"_s << QStringList{u"s1"_s} << QStringList();
    QTest::newRow("lone @ filters nothing, offers everyone")
        << u"@"_s << all << QStringList{u"Priya Raman"_s, u"Ben Ortiz"_s};
    QTest::newRow("typing a speaker")
        << u"@be"_s << QStringList{u"s1"_s, u"s3"_s} << QStringList{u"Ben Ortiz"_s};
    // The chips offer speakers the search hides.
    QTest::newRow("chips see past the search") << u"marketing @"_s << QStringList{u"s2"_s}
                                               << QStringList{u"Priya Raman"_s, u"Ben Ortiz"_s};
    QTest::newRow("text and speaker") << u"budget @ben "_s << QStringList{u"s3"_s} << QStringList();
    QTest::newRow("a speaker nobody is") << u"@nobody "_s << QStringList() << QStringList();
}

void OverlayTabsTests::transcriptSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, offered);

    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    content.setDefaults(fx->defaults.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    const auto checker = TestSupport::checkListModel(transcript);
    QTRY_COMPARE(transcript->rowCount(), 4);

    transcript->setQuery(query);
    QCOMPARE(groupIds(*transcript), groups);
    QCOMPARE(transcript->mentionActive(), !offered.isEmpty() || query.endsWith(u'@'));
    QCOMPARE(transcript->mentionNames(), offered);
    // The copy is the whole transcript, whatever the search.
    QCOMPARE(transcript->transcriptText().split(u'\n').size(), 4);
    QVERIFY(transcript->transcriptText().startsWith(
        u"00:00 Priya Raman: Let us go through the budget for the launch.\n"_s));
}

void OverlayTabsTests::completingAMentionFiltersBySpeaker()
{
    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    QTRY_COMPARE(transcript->rowCount(), 4);

    transcript->setQuery(u"budget @be"_s);
    QCOMPARE(transcript->mentionNames(), QStringList{u"Ben Ortiz"_s});
    transcript->completeMention(u"Ben Ortiz"_s);
    QCOMPARE(transcript->query(), u"budget @Ben @Ortiz "_s);
    QVERIFY(!transcript->mentionActive());
    QCOMPARE(groupIds(*transcript), QStringList{u"s3"_s});
    // The marks are escaped rich text around the matches only.
    QCOMPARE(transcript->index(0).data(OverlayTranscriptModel::MarkedTextRole).toString(),
             u"The <span style=\"background-color:rgba(59,130,246,0.45);color:#ffffff\">budget"
             u"</span> is fine if we move the event."_s);
}

void OverlayTabsTests::jumpsAreConsumedByTheirId()
{
    MeetingOverlayState state(*fx->defaults);
    state.setTab(Tab::LiveNotes);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    QTRY_COMPARE(transcript->rowCount(), 4);
    transcript->setQuery(u"marketing"_s);

    // A card's time: the transcript tab comes up, the search clears, the nearest line's group
    // flashes and the list stops following an older group.
    content.navigateToTranscript(7.5);
    QCOMPARE(state.tab(), Tab::Transcript);
    QVERIFY(state.expanded());
    QVERIFY(state.hasNavigationRequest());
    QTRY_VERIFY(!state.hasNavigationRequest());
    QCOMPARE(transcript->query(), QString());
    QCOMPARE(transcript->flashedGroupId(), u"s1"_s);
    QVERIFY(!transcript->following());

    // Back at the bottom (within 40 of the end) the list follows again.
    transcript->updateFollow(559, 400, 1000, false);
    QVERIFY(!transcript->following());
    transcript->updateFollow(560, 400, 1000, false);
    QVERIFY(transcript->following());
    // Two requests in one turn: the first handling consumes only its own id, the newer one is
    // served after it.
    QSignalSpy focused(transcript, &OverlayTranscriptModel::focusRequested);
    state.showInTranscript(0);
    state.showInTranscript(17);
    QTRY_VERIFY(!state.hasNavigationRequest());
    QTRY_COMPARE(transcript->flashedGroupId(), u"s3"_s);
    QCOMPARE(focused.size(), 2);
    QCOMPARE(focused.last().first().toInt(), 3);
    // A jump to the newest group keeps the list following (the list went to the older group and
    // came back to the end first).
    transcript->updateFollow(300, 400, 1000, false);
    transcript->updateFollow(560, 400, 1000, false);
    QVERIFY(transcript->following());
    state.showInTranscript(18);
    QTRY_VERIFY(!state.hasNavigationRequest());
    QVERIFY(transcript->following());
    // A jump to an older group from the end: the list's own scroll away reports positions still
    // near the end at first; following stays off.
    state.showInTranscript(0);
    QTRY_VERIFY(!state.hasNavigationRequest());
    QVERIFY(!transcript->following());
    transcript->updateFollow(560, 400, 1000, false);
    transcript->updateFollow(555, 400, 1000, false);
    QVERIFY(!transcript->following());
    transcript->updateFollow(300, 400, 1000, false);
    QVERIFY(!transcript->following());

    // The flash ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(transcript->flashedGroupId(), QString(), 5000);

    // A time that is no time changes nothing.
    state.setTab(Tab::Assistant);
    state.setExpanded(false);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        content.navigateToTranscript(bad);
        QCOMPARE(state.tab(), Tab::Assistant);
        QVERIFY(!state.expanded());
        QVERIFY(!state.hasNavigationRequest());
    }
}

void OverlayTabsTests::notesOpenInTheStoredScopeAndFollowIt()
{
    fx->defaults->setValue(u"notesScope"_s, u"personal"_s);
    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    content.setDefaults(fx->defaults.get());
    auto live = fx->session(u"in_call"_s);
    QSignalSpy opened(&content, &OverlayContentModel::notesOpened);
    content.setSource(OverlaySource::remote(live.get()));
    QTRY_COMPARE(opened.size(), 1);
    QPointer<PrepNotesModel> notes = content.notesDocument();
    QPointer<PrepNotesModel> personal = content.personalDocument();
    QCOMPARE(notes->scope(), NotesScope::personal);
    QCOMPARE(personal->scope(), NotesScope::personal);
    QVERIFY(notes->isLive() && personal->isLive());
    QCOMPARE(content.prep()->mode(), OverlayPrepModel::Mode::Personal);

    // The prep tab's "Shared" writes the stored choice; the document follows it.
    content.prep()->chooseShared();
    QCOMPARE(fx->defaults->string(u"notesScope"_s), std::optional<QString>(u"shared"_s));
    QTRY_VERIFY(notes->scope() == NotesScope::shared && !notes->switchingScope());
    QCOMPARE(personal->scope(), NotesScope::personal); // the personal notes stay personal
    QCOMPARE(content.prep()->mode(), OverlayPrepModel::Mode::Shared);

    // Any other word switches nothing and is left as it is (a switch would be under way at once).
    fx->defaults->setValue(u"notesScope"_s, u"Personal"_s);
    QVERIFY(!notes->switchingScope());
    QCOMPARE(notes->scope(), NotesScope::shared);
    QCOMPARE(fx->defaults->string(u"notesScope"_s), std::optional<QString>(u"Personal"_s));

    // A switch whose unsaved text cannot be saved keeps the document and writes its scope back.
    fx->service->override("PATCH", u"/team/:teamId/reviews/:uriId/notes"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"broken"_s, u"Not now"_s);
                          });
    content.prep()->userEdited(notes->editableText() + u"\nUnsaved line"_s);
    fx->defaults->setValue(u"notesScope"_s, u"personal"_s);
    QTRY_COMPARE_WITH_TIMEOUT(fx->defaults->string(u"notesScope"_s),
                              std::optional<QString>(u"shared"_s), 10000);
    QCOMPARE(notes->scope(), NotesScope::shared);
    QVERIFY(notes->text().contains(u"Unsaved line"_s));

    // Hiding stops both documents' live updates at once; the notes are saved on their way out.
    content.clear();
    QVERIFY(!personal || !personal->isLive());
    QVERIFY(!notes || !notes->isLive());
    QVERIFY(!content.notesDocument());
    QTRY_VERIFY_WITH_TIMEOUT(!notes, 10000);
    fx->defaults->setValue(u"notesScope"_s, u"shared"_s);
    fx->service->dropOverride("PATCH", u"/team/:teamId/reviews/:uriId/notes"_s);
}

void OverlayTabsTests::assistantTabFollowsTheAssistant()
{
    QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    // Lines the service's assistant finds something in.
    fx->say(OverlayTabsFixture::budgetCall());
    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    QTRY_COMPARE(live->transcription()->segmentCount(), 4);
    state.setTab(Tab::Assistant);
    QCOMPARE(content.shownTab(), Tab::MeetingNotes); // no assistant yet: the prep tab

    MeetingAssistantModel assistant;
    assistant.setNow([&now] { return now; });
    assistant.start(fx->api.get(), fx->auth.get(), OverlayTabsFixture::meeting, {}, {},
                    live->transcription(), nullptr);
    assistant.stop(); // the test steps it itself
    assistant.start(fx->api.get(), fx->auth.get(), OverlayTabsFixture::meeting, {}, {},
                    live->transcription(), nullptr);
    content.setAssistant(&assistant);
    QCOMPARE(content.shownTab(), Tab::Assistant);
    OverlayAssistantModel *tab = content.assistantTab();
    const auto checker = TestSupport::checkListModel(tab);
    tab->setNow([&now] { return now; });
    QCOMPARE(tab->statusText(), u"Listening for the conversation"_s);
    QCOMPARE(tab->emptyText(), u"Suggestions appear here as the conversation unfolds."_s);

    TestSupport::await(assistant.checks()->step());
    QVERIFY(tab->rowCount() > 0);
    QCOMPARE(tab->emptyText(), QString());
    QCOMPARE(tab->statusText(), u"Checked just now"_s);
    now = now.addSecs(75);
    emit assistant.checks()->changed(); // the text is read again with the next change
    QCOMPARE(tab->statusText(), u"Checked 1:15 ago"_s);

    const int before = tab->rowCount();
    const QString first = tab->index(0).data(OverlayAssistantModel::IdRole).toString();
    tab->dismiss(first);
    QCOMPARE(tab->rowCount(), before - 1);
    if (tab->rowCount() > 0) {
        const QString next = tab->index(0).data(OverlayAssistantModel::IdRole).toString();
        tab->done(next);
        QCOMPARE(tab->rowCount(), before - 2);
    }

    // A source's time files the jump through the content panel.
    tab->showInTranscript(12.5);
    QCOMPARE(state.tab(), Tab::Transcript);
    QCOMPARE(state.navigationSeconds(), 12.5);
    assistant.stop();
}

void OverlayTabsTests::gripDragTakesItsStartOnce()
{
    MeetingOverlayState state(*fx->defaults);
    state.setContentSize(QSizeF(2000, 100)); // out of bounds, as a stored size may be
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    content.dragResize(1, 1);
    QCOMPARE(state.contentSize(), QSizeF(980, 280)); // the first movement brings it inside
    content.endResize();
    // Each movement is the whole movement since the drag began, from the size it began with.
    content.dragResize(-100, 50);
    content.dragResize(-200, 100);
    QCOMPARE(state.contentSize(), QSizeF(780, 380));
    content.dragResize(-900, -900);
    QCOMPARE(state.contentSize(), QSizeF(460, 280));
    content.dragResize(-250, 0); // back inside the limit only past it
    QCOMPARE(state.contentSize(), QSizeF(730, 280));
    content.endResize();
    content.dragResize(10, 0);
    QCOMPARE(state.contentSize(), QSizeF(740, 280));
    content.setPanelOpacity(0.1);
    QCOMPARE(state.opacity(), 0.35);
    state.setContentSize(MeetingOverlayState::defaultSize);
    state.setOpacity(1);
}

void OverlayTabsTests::askComposerSendsTheTrimmedDraft()
{
    // An assistant without a meeting: a question fails with its message, which is enough here.
    MeetingAssistantModel assistant;
    assistant.start(nullptr, nullptr, QString(), {}, {u"Zoe"_s, u"adam"_s}, nullptr, nullptr);
    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    content.setAssistant(&assistant);
    OverlayAskModel *ask = content.ask();
    QVERIFY(!ask->open());
    assistant.ask()->open();
    QVERIFY(ask->open());
    QCOMPARE(ask->phase(), OverlayAskModel::Phase::Idle);
    QCOMPARE(ask->people(), (QStringList{u"Zoe"_s, u"adam"_s}));

    ask->setDraft(u" \t "_s);
    QVERIFY(!ask->canSend());
    ask->send();
    QCOMPARE(ask->draft(), u" \t "_s); // a blank draft stays
    ask->setDraft(u"  what about"_s);
    ask->insertPerson(u"Zoe"_s);
    QCOMPARE(ask->draft(), u"  what about @Zoe "_s);
    ask->send();
    QCOMPARE(ask->draft(), QString());
    QCOMPARE(ask->question(), u"what about @Zoe"_s);
    QTRY_COMPARE(ask->phase(), OverlayAskModel::Phase::Failed);
    QCOMPARE(ask->errorText(), u"Not connected to a meeting."_s);

    // Closing the sidebar ends the ask and drops what was typed.
    ask->setDraft(u"half a question"_s);
    ask->close();
    QVERIFY(!ask->open());
    QCOMPARE(ask->draft(), QString());
}

void OverlayTabsTests::notetakerLinesShowTheServicesSpeakers()
{
    // The notetaker's lines are drawn with the service's speaker table (by code): its name and
    // colour, also when the line already carries the name. A line without a speaker is "Speaker".
    const QJsonObject before = fx->service->state().value(u"transcripts"_s).toObject();
    QJsonObject transcripts = before;
    transcripts.insert(
        OverlayTabsFixture::meeting,
        QJsonObject{
            {u"segments"_s, QJsonArray{QJsonObject{{u"id"_s, u"c0"_s},
                                                   {u"start"_s, 0.0},
                                                   {u"end"_s, 4.0},
                                                   {u"speaker"_s, u"spk_0"_s},
                                                   {u"text"_s, u"Shall we start?"_s}},
                                       QJsonObject{{u"id"_s, u"c1"_s},
                                                   {u"start"_s, 6.0},
                                                   {u"end"_s, 9.0},
                                                   {u"text"_s, u"Yes, go ahead."_s}}}},
            {u"speakers"_s, QJsonObject{{u"spk_0"_s, QJsonObject{{u"name"_s, u"Chen Wei"_s},
                                                                 {u"color"_s, u"#D97706"_s}}}}}});
    fx->service->state().insert(u"transcripts"_s, transcripts);

    MeetingOverlayState state(*fx->defaults);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    QTRY_COMPARE(transcript->rowCount(), 2);
    const auto row = [transcript](int at, int role) { return transcript->index(at).data(role); };
    QCOMPARE(row(0, OverlayTranscriptModel::SpeakerNameRole).toString(), u"Chen Wei"_s);
    QCOMPARE(row(0, OverlayTranscriptModel::SpeakerColorRole).value<QColor>(), QColor(0xD97706));
    QCOMPARE(row(1, OverlayTranscriptModel::SpeakerNameRole).toString(), u"Speaker"_s);

    fx->service->state().insert(u"transcripts"_s, before);
}

void OverlayTabsTests::anAnswersSourcesAndCopy()
{
    // An answered question lists its sources; a moment of this meeting opens the transcript
    // there, and the copy puts the answer alone on the clipboard, marked for a moment.
    MeetingOverlayState state(*fx->defaults);
    state.setTab(Tab::Assistant);
    OverlayContentModel content(&state, fx->api.get(), fx->auth.get());
    auto live = fx->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    QTRY_COMPARE(live->transcription()->segmentCount(), 4);
    MeetingAssistantModel assistant;
    assistant.start(fx->api.get(), fx->auth.get(), OverlayTabsFixture::meeting, {},
                    {u"Priya Raman"_s, u"Ben Ortiz"_s}, live->transcription(), nullptr);
    QVERIFY(OverlayTabsFixture::prepared(assistant));
    TestSupport::await(assistant.checks()->step());
    content.setAssistant(&assistant);
    OverlayAskModel *ask = content.ask();
    assistant.ask()->open();
    assistant.ask()->submitTypedQuestion(u"What about the budget?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(ask->rowCount(), 1, 60000);

    const QVariantList sources = ask->index(0).data(OverlayAskModel::SourcesRole).toList();
    QVERIFY(!sources.isEmpty());
    const auto moment = std::find_if(sources.cbegin(), sources.cend(), [](const QVariant &v) {
        return v.value<OverlayAskSource>().kind == int(OverlayAskModel::SourceKind::ThisMeeting);
    });
    QVERIFY(moment != sources.cend());
    ask->openSource(0, int(moment - sources.cbegin()));
    QVERIFY(state.hasNavigationRequest());
    QCOMPARE(state.tab(), Tab::Transcript);
    ask->openSource(0, int(sources.size())); // no such source: nothing happens
    ask->openSource(3, 0);

    const QString answer = ask->index(0).data(OverlayAskModel::AnswerRole).toString();
    QVERIFY(!answer.isEmpty());
    ask->copyAnswer(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), answer);
    QCOMPARE(ask->copiedExchange(), ask->index(0).data(OverlayAskModel::ExchangeIdRole).toString());
    // The tick is the sidebar's own: closed and opened again, it starts afresh.
    ask->close();
    assistant.ask()->open();
    QTRY_VERIFY(ask->open());
    QCOMPARE(ask->copiedExchange(), QString());
    ask->copyAnswer(0);
    QVERIFY(!ask->copiedExchange().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(ask->copiedExchange(), QString(), 5000);
    assistant.stop();
}
