#include "SearchTests.h"

#include "API/APIError.h"
#include "Features/Search/SearchOverlayModel.h"
#include "ListModelChecker.h"
#include "Models/WorkedApart.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSearchRoute = u"/team/:teamId/reviews/search"_s;

// A model wired to the fixture's application, searching Ana's workspace.
struct Overlay {
    WindowFixture fixture;
    SearchOverlayModel model;

    Overlay()
    {
        model.setDefaults(&fixture.defaults);
        model.setApi(fixture.app->api());
        model.setChrome(fixture.app->chrome());
        model.setNavigator(fixture.app->navigator());
        model.setAskDock(&fixture.dock);
        model.setTeamId(u"tm_lumen"_s);
        fixture.app->chrome()->setShowSearch(true);
    }
    int searches() const
    {
        return int(fixture.service->requestLog().filter(u"/reviews/search"_s).size());
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < model.results()->rowCount(); ++row)
            ids << model.results()
                       ->data(model.results()->index(row), SearchResultsModel::MatchIdRole)
                       .toString();
        return ids;
    }
    // The search route answers with these hits (or `answer` decides).
    void answer(std::function<void(const QString &q, LocalService::Reply &)> answer)
    {
        fixture.service->override(
            "GET", kSearchRoute,
            [answer](const LocalService::Request &r, LocalService::Reply &reply) {
                answer(r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), reply);
            });
    }
    void waitUntilDone() { QTRY_VERIFY(!model.busy()); }
};

QJsonObject hitJson(const QString &id, const QString &uri, const QString &title,
                    const QString &kind = u"transcript"_s, const QString &ts = {})
{
    QJsonObject o{{u"id"_s, id},
                  {u"kind"_s, kind},
                  {u"snippet"_s, u"about <mark>%1</mark>"_s.arg(id)},
                  {u"review_uri_id"_s, uri},
                  {u"review_title"_s, title}};
    if (!ts.isEmpty())
        o.insert(u"ts_start"_s, ts);
    return o;
}

} // namespace

void SearchModelTests::searchTextIsEncoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("snippet");
    QTest::newRow("plus signs") << u"C++"_s << u"q=C%2B%2B&mode=search&strategy=hybrid"_s
                                << u"<mark>C++</mark> & a/b?c planning"_s;
    QTest::newRow("slash and question mark")
        << u"a/b?c"_s << u"q=a%2Fb%3Fc&mode=search&strategy=hybrid"_s
        << u"C++ & <mark>a/b?c</mark> planning"_s;
}

void SearchModelTests::searchTextIsEncoded()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QFETCH(QString, snippet);
    Overlay o;
    // A meeting whose title holds both texts; the local service's own search finds it.
    QJsonArray reviews = o.fixture.service->state().value(u"reviews"_s).toArray();
    QJsonObject first = reviews.at(0).toObject();
    first.insert(u"title"_s, u"C++ & a/b?c planning"_s);
    reviews.replace(0, first);
    o.fixture.service->state().insert(u"reviews"_s, reviews);
    QString received;
    o.fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/reviews/search"_s))
            received = r.query.toString(QUrl::FullyEncoded);
    });

    o.model.setQuery(text);
    o.model.runSearch();
    o.waitUntilDone();
    QCOMPARE(received, sent);
    QVERIFY(!o.model.matches().isEmpty());
    const MeetingSearchMatch &top = o.model.matches().first();
    QCOMPARE(top.kind, u"title"_s);
    QCOMPARE(top.snippet, snippet);
    QCOMPARE(top.reviewUriId, first.value(u"uriId"_s).toString());
    QCOMPARE(o.model.recent().first(), text);
}

void SearchModelTests::localServiceMarksEveryWord()
{
    Overlay o;
    // A long transcript line: its snippet is a window around the words, cut with "…".
    QJsonObject transcripts = o.fixture.service->state().value(u"transcripts"_s).toObject();
    QJsonObject transcript = transcripts.value(u"weekly-product-sync-0224"_s).toObject();
    QJsonArray segments = transcript.value(u"segments"_s).toArray();
    QString filler;
    for (int i = 0; i < 20; ++i)
        filler += u"words that say little "_s;
    segments.append(QJsonObject{{u"id"_s, u"long"_s},
                                {u"start"_s, 3725.0},
                                {u"end"_s, 3740.0},
                                {u"text"_s, filler + u"then the Zephyr budget <b>plan</b> and "_s +
                                                filler + u"zephyr again"_s},
                                {u"speaker"_s, u"spk_0"_s}});
    transcript.insert(u"segments"_s, segments);
    transcripts.insert(u"weekly-product-sync-0224"_s, transcript);
    o.fixture.service->state().insert(u"transcripts"_s, transcripts);

    o.model.runSearchFor(u"zephyr  BUDGET"_s);
    o.waitUntilDone();
    QCOMPARE(o.model.matches().size(), 1);
    const MeetingSearchMatch hit = o.model.matches().first();
    QCOMPARE(hit.kind, u"transcript"_s);
    QCOMPARE(hit.tsStart, std::optional<QString>(u"1:02:05"_s));
    QCOMPARE(hit.reviewUriId, u"weekly-product-sync-0224"_s);
    QVERIFY2(hit.snippet.startsWith(u"\u2026"_s) && hit.snippet.endsWith(u"\u2026"_s),
             qPrintable(hit.snippet));
    QVERIFY2(hit.snippet.contains(u"<mark>Zephyr</mark> <mark>budget</mark> <b>plan</b>"_s),
             qPrintable(hit.snippet));
    QVERIFY(hit.snippet.size() < 260);
    // Every word must occur: "budget" alone in a title or summary does not make a hit.
    o.model.runSearchFor(u"zephyr nowhere"_s);
    o.waitUntilDone();
    QCOMPARE(o.model.resultsState(), ContentState::Empty);
}

void SearchModelTests::submitGuards()
{
    Overlay o;
    o.fixture.defaults.setValue(QLatin1String(SearchOverlayModel::kRecentKey),
                                QJsonArray{u"Budget"_s, u"roadmap"_s});
    o.model.setDefaults(&o.fixture.defaults);
    const int before = o.searches();

    // Blanks only: nothing is sent and the recent list stays.
    o.model.setQuery(u"   "_s);
    o.model.runSearch();
    QVERIFY(!o.model.busy());
    QVERIFY(!o.model.showResults());
    QCOMPARE(o.model.recent(), (QStringList{u"Budget"_s, u"roadmap"_s}));

    // No workspace: nothing at all, not even a recent entry.
    o.model.setTeamId(QString());
    o.model.runSearchFor(u"budget"_s);
    QVERIFY(!o.model.busy());
    QCOMPARE(o.model.recent(), (QStringList{u"Budget"_s, u"roadmap"_s}));
    QCOMPARE(o.searches(), before);

    // Trimmed, shown trimmed, remembered with the latest spelling first.
    o.model.setTeamId(u"tm_lumen"_s);
    o.model.setQuery(u"  budget  "_s);
    o.model.runSearch();
    QVERIFY(o.model.busy());
    QVERIFY(o.model.showResults());
    QCOMPARE(o.model.resultsState(), ContentState::Loading);
    QCOMPARE(o.model.countText(), u"Searching\u2026"_s);
    QCOMPARE(o.model.query(), u"budget"_s);
    QCOMPARE(o.model.submitted(), u"budget"_s);
    QCOMPARE(o.model.recent(), (QStringList{u"budget"_s, u"roadmap"_s}));
    QCOMPARE(o.fixture.defaults.value(QLatin1String(SearchOverlayModel::kRecentKey)),
             QJsonValue(QJsonArray{u"budget"_s, u"roadmap"_s}));
    o.waitUntilDone();
    QCOMPARE(o.searches(), before + 1);

    // "Clear all" empties the stored list too.
    o.model.clearRecent();
    QVERIFY(o.model.recent().isEmpty());
    QCOMPARE(o.fixture.defaults.value(QLatin1String(SearchOverlayModel::kRecentKey)),
             QJsonValue(QJsonArray()));
}

void SearchModelTests::staleAnswersAreDropped()
{
    Overlay o;
    // The service has answered `count` searches, and the answers have been read.
    const auto answered = [&](int count) {
        return TestSupport::answersRead(*o.fixture.service, *o.fixture.app->api(),
                                        u"/reviews/search"_s, count);
    };
    o.answer([](const QString &q, LocalService::Reply &reply) {
        if (q == u"slow")
            reply.after(400, [](LocalService::Reply late) {
                late.envelope(QJsonArray{hitJson(u"slow"_s, u"m1"_s, u"Old"_s)});
            });
        else if (q == u"slow failure")
            reply.after(400, [](LocalService::Reply late) {
                late.error(500, u"boom"_s, u"Old failure"_s);
            });
        else
            reply.envelope(QJsonArray{hitJson(q, u"m2"_s, u"New"_s)});
    });

    // A newer search wins, whether the older answer succeeds or fails.
    int searches = 0;
    for (const QString &older : {u"slow"_s, u"slow failure"_s}) {
        o.model.runSearchFor(older);
        o.model.runSearchFor(u"fresh"_s);
        QTRY_COMPARE(o.shownIds(), QStringList{u"fresh"_s});
        searches += 2;
        QVERIFY(answered(searches));
        QCOMPARE(o.shownIds(), QStringList{u"fresh"_s});
        QCOMPARE(o.model.searchError(), QString());
        QVERIFY(!o.model.busy());
    }

    // A workspace switch never shows the old workspace's answer.
    o.model.runSearchFor(u"slow"_s);
    QVERIFY(o.model.busy());
    o.model.setTeamId(u"tm_side"_s);
    QVERIFY(!o.model.busy());
    QVERIFY(!o.model.showResults());
    QVERIFY(o.model.matches().isEmpty());
    QVERIFY(answered(++searches));
    QVERIFY(o.model.matches().isEmpty());
    QVERIFY(!o.model.showResults());
    QCOMPARE(o.model.errorText(), QString());

    // "Clear" while a search runs: the pre-search body, and the late answer changes nothing.
    o.model.runSearchFor(u"slow"_s);
    o.model.resetAll();
    QVERIFY(!o.model.showResults());
    QCOMPARE(o.model.query(), QString());
    QVERIFY(answered(++searches));
    QVERIFY(!o.model.showResults());
    QVERIFY(o.model.matches().isEmpty());
}

void SearchModelTests::failuresSayWhy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("status without message") << 0 << u"Request failed (500)"_s;
    QTest::newRow("service message") << 1 << u"Search index is rebuilding"_s;
    QTest::newRow("connection dropped") << 2 << u"Meeting search is not available right now."_s;
    // A success whose body is no JSON: the user reads what happened, not the decoder's words.
    QTest::newRow("answer of the wrong shape") << 3 << unreadableAnswerText();
    // A long answer is read a hit at a time: a hit of the wrong shape fails it all the same.
    QTest::newRow("long answer with a hit of the wrong shape") << 4 << unreadableAnswerText();
}

void SearchModelTests::failuresSayWhy()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    Overlay o;
    o.answer([kind](const QString &q, LocalService::Reply &reply) {
        if (q == u"ok")
            reply.envelope(QJsonArray{hitJson(u"ok"_s, u"m1"_s, u"Fine"_s)});
        else if (kind == 0)
            reply.send(500, "{}");
        else if (kind == 1)
            reply.error(503, u"search_unavailable"_s, u"Search index is rebuilding"_s);
        else if (kind == 2)
            reply.drop();
        else if (kind == 3)
            reply.send(200, "<html>Search is busy</html>", "text/html");
        else {
            QJsonArray hits;
            for (int i = 0; i < 500; ++i)
                hits.append(hitJson(QString::number(i), u"m1"_s, QString(200, u'x')));
            hits.append(QJsonObject{{u"id"_s, 3}});
            reply.envelope(hits);
        }
    });
    o.model.runSearchFor(u"ok"_s);
    o.waitUntilDone();
    o.model.toggleKindFilter(u"transcript"_s);
    o.model.runSearchFor(u"broken"_s);
    QVERIFY(!o.model.hasFilters());
    o.waitUntilDone();
    QCOMPARE(o.model.searchError(), message);
    for (const QString &word : {u"decode"_s, u"Envelope"_s, u"offset"_s})
        QVERIFY2(!o.model.searchError().contains(word, Qt::CaseInsensitive),
                 qPrintable(o.model.searchError()));
    QCOMPARE(o.model.resultsState(), ContentState::Error);
    QVERIFY(o.model.showResults());
    QVERIFY(o.model.matches().isEmpty());
    QCOMPARE(o.model.countText(), u"0 results"_s);
    QVERIFY(o.model.meetingFacets().isEmpty());
    QCOMPARE(o.model.query(), u"broken"_s);
    // Never a sign-out for a search of its own.
    QVERIFY(o.fixture.auth()->isSignedIn());
}

void SearchModelTests::filtersSortAndCount()
{
    Overlay o;
    const auto checker = TestSupport::checkListModel(o.model.results());
    o.answer([](const QString &, LocalService::Reply &reply) {
        reply.envelope(
            QJsonArray{hitJson(u"1"_s, u"b"_s, u"Budget"_s, u"transcript"_s, u"9:30"_s),
                       hitJson(u"2"_s, u"a"_s, u"Alpha"_s, u"summary"_s),
                       hitJson(u"3"_s, u"b"_s, u"Budget"_s, u"transcript"_s, u"10:05"_s)});
    });
    o.model.runSearchFor(u"budget"_s);
    o.waitUntilDone();
    QCOMPARE(o.shownIds(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(o.model.countText(), u"3 results"_s);

    o.model.toggleMeetingFilter(u"a"_s);
    QCOMPARE(o.shownIds(), QStringList{u"2"_s});
    QCOMPARE(o.model.countText(), u"1 result"_s);
    o.model.toggleKindFilter(u"transcript"_s);
    QCOMPARE(o.model.resultsState(), ContentState::Empty);
    QCOMPARE(o.model.countText(), u"0 results"_s);
    // The facets keep every meeting and count; only the ticks change.
    const QList<SearchFacet> meetings = o.model.meetingFacets();
    QCOMPARE(meetings.size(), 2);
    QCOMPARE(meetings[0].key, u"b"_s);
    QCOMPARE(meetings[0].count, 2);
    QVERIFY(!meetings[0].selected);
    QVERIFY(meetings[1].selected);
    o.model.toggleMeetingFilter(u"a"_s);
    QCOMPARE(o.shownIds(), (QStringList{u"1"_s, u"3"_s}));
    o.model.toggleKindFilter(u"transcript"_s);

    // By meeting (times as text: "10:05" first), and back to the server's order.
    o.model.setSortOpen(true);
    o.model.chooseSort(int(SearchRules::SortOrder::Meeting));
    QVERIFY(!o.model.sortOpen());
    QCOMPARE(o.model.sortLabel(), u"By meeting"_s);
    QCOMPARE(o.shownIds(), (QStringList{u"2"_s, u"3"_s, u"1"_s}));
    o.model.chooseSort(int(SearchRules::SortOrder::Relevance));
    QCOMPARE(o.shownIds(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // A new search clears the filters and closes the menu but keeps the order; "Clear" keeps it
    // too.
    o.model.chooseSort(int(SearchRules::SortOrder::Meeting));
    o.model.toggleKindFilter(u"summary"_s);
    o.model.setSortOpen(true);
    o.model.runSearchFor(u"again"_s);
    QVERIFY(!o.model.hasFilters());
    QVERIFY(!o.model.sortOpen());
    o.waitUntilDone();
    QCOMPARE(o.model.sortIndex(), int(SearchRules::SortOrder::Meeting));
    o.model.resetAll();
    QCOMPARE(o.model.sortIndex(), int(SearchRules::SortOrder::Meeting));
    QCOMPARE(o.model.results()->rowCount(), 0);
}

void SearchModelTests::manyHitsAStretchAtATime()
{
    // Far more hits than a stretch, a meeting to every two.
    Overlay o;
    const auto checker = TestSupport::checkListModel(o.model.results());
    const int hits = SearchResultsModel::stretch * 3 + 7;
    o.answer([hits](const QString &, LocalService::Reply &reply) {
        QJsonArray list;
        for (int i = 0; i < hits; ++i)
            list.append(hitJson(QString::number(i), u"m%1"_s.arg(i / 2), u"Meeting"_s));
        reply.envelope(list);
    });
    const auto expected = [](int from, int to) {
        QStringList ids;
        for (int i = from; i < to; ++i)
            ids << QString::number(i);
        return ids;
    };
    SearchResultsModel *results = o.model.results();
    o.model.runSearchFor(u"all"_s);
    o.waitUntilDone();
    // The first stretch is listed; the count, the total and the facets are of every hit.
    QCOMPARE(o.shownIds(), expected(0, SearchResultsModel::stretch));
    QCOMPARE(results->total(), hits);
    QCOMPARE(o.model.countText(), SearchRules::countText(hits));
    QCOMPARE(o.model.meetingFacets().size(), 12);
    QCOMPARE(o.model.kindFacets().value(0).count, hits);
    // Each stretch more joins in order, up to the last hit and no further.
    for (int stretches = 2; stretches <= 4; ++stretches) {
        results->showMore();
        QCOMPARE(o.shownIds(),
                 expected(0, std::min(hits, SearchResultsModel::stretch * stretches)));
    }
    results->showMore();
    QCOMPARE(results->rowCount(), hits);
    // A filter lists its hits from their first stretch.
    o.model.toggleMeetingFilter(u"m0"_s);
    QCOMPARE(o.shownIds(), expected(0, 2));
    QCOMPARE(o.model.countText(), SearchRules::countText(2));
    o.model.toggleMeetingFilter(u"m0"_s);
    QCOMPARE(o.shownIds(), expected(0, SearchResultsModel::stretch));
    // A new search starts from the first stretch again.
    results->showMore();
    o.model.runSearchFor(u"again"_s);
    o.waitUntilDone();
    QCOMPARE(o.shownIds(), expected(0, SearchResultsModel::stretch));
}

void SearchModelTests::aLongAnswerKeepsWhatItsRowsShow()
{
    // A long answer (sorted out apart from the window) whose every hit comes twice, each with the
    // meeting's speakers and the passage's speaker.
    Overlay o;
    const int distinct = int(WorkedApart::entries);
    o.answer([distinct](const QString &, LocalService::Reply &reply) {
        QJsonArray list;
        for (int i = 0; i < distinct * 2; ++i) {
            QJsonObject hit = hitJson(QString::number(i % distinct), u"m%1"_s.arg(i % 3),
                                      u"Meeting"_s, i % 2 ? u"summary"_s : u"transcript"_s);
            hit.insert(u"speaker_name"_s, u"Dana Reyes"_s);
            hit.insert(u"speaker_color"_s, u"#123456"_s);
            hit.insert(u"review_speakers"_s, QJsonArray{QJsonObject{{u"name"_s, u"Dana Reyes"_s}},
                                                        QJsonObject{{u"name"_s, u"Sam Ortiz"_s}}});
            list.append(hit);
        }
        reply.envelope(list);
    });
    o.model.runSearchFor(u"all"_s);
    o.waitUntilDone();
    // Each hit once, counted once in its meeting's and its kind's facet.
    QCOMPARE(o.model.results()->total(), distinct);
    QCOMPARE(o.model.countText(), SearchRules::countText(distinct));
    QCOMPARE(o.shownIds().value(1), u"1"_s);
    int inMeetings = 0;
    for (const SearchFacet &facet : o.model.meetingFacets())
        inMeetings += facet.count;
    QCOMPARE(inMeetings, distinct);
    QCOMPARE(o.model.kindFacets().size(), 2);
    QCOMPARE(o.model.kindFacets().value(0).count + o.model.kindFacets().value(1).count, distinct);
    // The texts its row shows stay; the speakers, which no row shows, are not held.
    for (const MeetingSearchMatch &hit : o.model.matches()) {
        QVERIFY(!hit.snippet.isEmpty() && hit.reviewTitle);
        QVERIFY(hit.reviewSpeakers.isEmpty() && !hit.speakerName && !hit.speakerColor);
    }
}

void SearchModelTests::openingAHit()
{
    Overlay o;
    Navigator *nav = o.fixture.app->navigator();
    WindowChrome *chrome = o.fixture.app->chrome();
    o.answer([](const QString &, LocalService::Reply &reply) {
        reply.envelope(
            QJsonArray{hitJson(u"clock"_s, u"m1"_s, u"One"_s, u"transcript"_s, u"754"_s),
                       hitJson(u"nowhere"_s, QString(), u"Lost"_s),
                       hitJson(u"vague"_s, u"m3"_s, u"Three"_s, u"title"_s, u"soon"_s),
                       hitJson(u"notes"_s, u"m4"_s, u"Four"_s, u"summary"_s, u"1:02:03"_s),
                       // A hit id listed again shows once, as first listed.
                       hitJson(u"clock"_s, u"m5"_s, u"Again"_s, u"transcript"_s, u"9"_s)});
    });
    o.model.runSearchFor(u"x"_s);
    o.waitUntilDone();
    QCOMPARE(o.model.results()->rowCount(), 4);

    // Without a meeting the hit cannot open: the overlay stays.
    o.model.openMatch(u"nowhere"_s);
    QVERIFY(chrome->showSearch());
    QVERIFY(nav->openedMeetingId().isEmpty());

    o.model.openMatch(u"clock"_s);
    QVERIFY(!chrome->showSearch());
    QCOMPARE(nav->openedMeetingId(), u"m1"_s);
    QCOMPARE(nav->pendingSearchSeek(), std::optional<double>(754));
    // The meeting page takes it once.
    QCOMPARE(nav->takePendingSearchSeek(), std::optional<double>(754));
    QCOMPARE(nav->takePendingSearchSeek(), std::nullopt);

    // A time that does not read opens without a seek; a summary hit carries its time too.
    o.model.openMatch(u"vague"_s);
    QCOMPARE(nav->openedMeetingId(), u"m3"_s);
    QCOMPARE(nav->pendingSearchSeek(), std::nullopt);
    o.model.openMatch(u"notes"_s);
    QCOMPARE(nav->openedMeetingId(), u"m4"_s);
    QCOMPARE(nav->pendingSearchSeek(), std::optional<double>(3723));
    // Opening a hit does not add to the recent searches.
    QCOMPARE(o.model.recent(), QStringList{u"x"_s});

    // B's enter reported before A's leave: A's leave leaves B lit.
    o.model.setRowHovered(u"clock"_s, true);
    o.model.setRowHovered(u"vague"_s, true);
    o.model.setRowHovered(u"clock"_s, false);
    QCOMPARE(o.model.hoveredRow(), u"vague"_s);
    o.model.setRowHovered(u"vague"_s, false);
    QCOMPARE(o.model.hoveredRow(), QString());
}

void SearchModelTests::askAndEscape()
{
    Overlay o;
    WindowChrome *chrome = o.fixture.app->chrome();
    QSignalSpy asked(&o.model, &SearchOverlayModel::askRequested);

    o.model.askMivra(u"  \n "_s);
    QVERIFY(chrome->showSearch());
    QCOMPARE(asked.count(), 0);

    // From a meeting page Ask is scoped to that meeting.
    o.fixture.app->navigator()->open(MeetingRecord(u"m9"_s, u"nine-uri"_s, u"Nine"_s));
    o.model.askMivra(u"  what did we decide?  "_s);
    QVERIFY(!chrome->showSearch());
    QVERIFY(o.fixture.dock.isOpen());
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].toString(), u"what did we decide?"_s);
    QCOMPARE(asked[0][1].toString(), u"nine-uri"_s);
    // The dock holds the question, with its meeting's public id, until the dock takes it.
    QCOMPARE(o.fixture.dock.pendingQuestion(),
             AskQuestion(u"what did we decide?"_s, u"nine-uri"_s));

    // Escape closes the sort menu first, then the overlay.
    chrome->setShowSearch(true);
    o.model.setSortOpen(true);
    o.model.cancelCommand();
    QVERIFY(!o.model.sortOpen());
    QVERIFY(chrome->showSearch());
    o.model.cancelCommand();
    QVERIFY(!chrome->showSearch());
}
