#include "BuildPaths.h"
#include "SearchTests.h"

#include "Features/Search/SearchOverlayModel.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using TestSupport::QmlHarness;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

SearchOverlayModel *modelOf(QQuickItem *overlay)
{
    return qobject_cast<SearchOverlayModel *>(overlay->property("searchModel").value<QObject *>());
}

// The search overlay shown in a window of its own, filling it; null when it does not load.
QQuickItem *openOverlay(WindowFixture &fixture, QmlHarness &qml)
{
    fixture.app->chrome()->setShowSearch(true);
    QQuickItem *overlay = qml.loadItem(
        QUrl(u"qrc:/Mivra/Search/SearchOverlay.qml"_s),
        fixture.services({"api", "auth", "chrome", "navigator", "askDock"}), QSize(1360, 880));
    if (overlay)
        QmlHarness::fillWindow(overlay);
    return overlay;
}

bool shown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = QmlHarness::find(root, name);
    return item && item->isVisible();
}

// How many items under `item` are named with `prefix` (the rows of a list that are built).
int builtNamed(QQuickItem *item, const QString &prefix)
{
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        count += builtNamed(child, prefix);
    return count;
}

// Types the text into the window's focused item, key by key.
void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

void SearchViewTests::overlayWideAndNarrow()
{
    WindowFixture fixture;
    fixture.defaults.setValue(QLatin1String(SearchOverlayModel::kRecentKey),
                              QJsonArray{u"pricing"_s});
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    for (const char *file : {"SearchOverlay", "SearchInputRow", "PreSearchBody", "HoverRow",
                             "SearchResultsBody", "SortMenu", "NoResultsView", "ResultRow",
                             "FacetsPanel", "FacetRow", "SearchSectionLabel"})
        QVERIFY2(qml.compiles(QUrl(u"qrc:/Mivra/Search/%1.qml"_s.arg(QLatin1String(file)))), file);
    QQuickItem *overlay = openOverlay(fixture, qml);
    QVERIFY(overlay);
    QQuickWindow *window = overlay->window();
    SearchOverlayModel *model = modelOf(overlay);
    QVERIFY(model);
    model->setDefaults(&fixture.defaults);
    QCOMPARE(model->teamId(), u"tm_lumen"_s);

    // The field has the keys; what is typed offers to ask or search. Typing sends nothing.
    QQuickItem *field = QmlHarness::find(overlay, u"searchField"_s);
    QTRY_VERIFY(field->hasActiveFocus());
    QVERIFY(shown(overlay, u"recentRow-0"_s));
    QVERIFY(!shown(overlay, u"recentHint"_s));
    type(window, u"onboarding"_s);
    QCOMPARE(model->query(), u"onboarding"_s);
    QVERIFY(shown(overlay, u"askAction"_s));
    QVERIFY(shown(overlay, u"searchAction"_s));
    QVERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-actions.png"_s)));

    // Enter searches the local service's demo meetings.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(model->resultsState(), ContentState::List);
    QVERIFY(model->results()->rowCount() > 1);
    const QString first = model->matches().first().id;
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(overlay, u"resultRow-"_s + first)));
    // The snippet is escaped rich text: the marked word is highlighted, never raw tags.
    const QString snippet = QmlHarness::find(row, u"snippet"_s)->property("text").toString();
    QVERIFY2(snippet.contains(u"background-color:#FEF9C3"_s), qPrintable(snippet));
    QVERIFY(!snippet.contains(u"<mark>"_s));
    QCOMPARE(QmlHarness::find(overlay, u"resultCount"_s)->property("text").toString(),
             SearchRules::countText(model->results()->rowCount()));
    QmlHarness::hover(row);
    QTRY_COMPARE(model->hoveredRow(), first);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-wide.png"_s)));
    // The facets' Ask capsule is its label's height and 8 above and below it.
    QQuickItem *ask = QmlHarness::find(overlay, u"facetsAsk"_s);
    QQuickItem *askLabel = ask ? QmlHarness::find(ask, u"facetsAskLabel"_s) : nullptr;
    QVERIFY(askLabel && askLabel->isVisible());
    QCOMPARE(ask->height(), askLabel->height() + 16);
    QCOMPARE(askLabel->mapToItem(ask, QPointF(0, 0)).y(), 8.0);

    // The sort menu opens over the rows and closes on a choice; Escape closes it first.
    QmlHarness::click(QmlHarness::find(overlay, u"sortTrigger"_s));
    QVERIFY(model->sortOpen());
    QTRY_VERIFY(shown(overlay, u"sortDropDown"_s));
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-sort.png"_s)));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!model->sortOpen());
    QVERIFY(fixture.app->chrome()->showSearch());
    QmlHarness::click(QmlHarness::find(overlay, u"sortTrigger"_s));
    QmlHarness::click(QmlHarness::find(overlay, u"sortOption-1"_s));
    QCOMPARE(model->sortLabel(), u"By meeting"_s);
    QVERIFY(!model->sortOpen());

    // Ticking a source and a meeting that never meet leaves the no-results view, which then
    // suggests adjusting the filters.
    const QList<SearchFacet> meetings = model->meetingFacets();
    QVERIFY(meetings.size() >= 1);
    const QString uri = meetings.last().key;
    QString otherKind;
    for (const SearchFacet &kind : model->kindFacets()) {
        const QString key = kind.key;
        bool together = false;
        for (const MeetingSearchMatch &m : model->matches())
            together |= m.reviewUriId == uri && m.kind == key;
        if (!together)
            otherKind = key;
    }
    if (!otherKind.isEmpty()) {
        QmlHarness::click(QmlHarness::find(overlay, u"meetingFacet-"_s + uri));
        QmlHarness::click(QmlHarness::find(overlay, u"kindFacet-"_s + otherKind));
        QCOMPARE(model->resultsState(), ContentState::Empty);
        QTRY_VERIFY(shown(overlay, u"noResultsAsk"_s));
        QVERIFY(QmlHarness::laidOut(window));
        QVERIFY(QmlHarness::grab(window, output(u"search-no-results.png"_s)));
        model->toggleMeetingFilter(uri);
        model->toggleKindFilter(otherKind);
    }

    // Narrow: the card keeps its margins, the facets their width.
    window->resize(1000, 680);
    QTRY_COMPARE(overlay->width(), 1000.0);
    QQuickItem *card = QmlHarness::find(overlay, u"searchCard"_s);
    QTRY_COMPARE(card->width(), 1000.0 - 64);
    QVERIFY(QmlHarness::find(overlay, u"searchScroll"_s)->height() <= 560);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-narrow.png"_s)));

    // While a search runs: the progress line, and the facets of the hits before.
    fixture.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(500, [](LocalService::Reply late) {
                late.envelope(QJsonArray{
                    QJsonObject{{u"id"_s, u"late"_s},
                                {u"kind"_s, u"summary"_s},
                                {u"snippet"_s, u"<script>x</script> a <mark>pilot</mark> run "_s +
                                                   u"that goes on and on "_s.repeated(30)},
                                {u"review_uri_id"_s, u"pilot-review"_s},
                                {u"review_title"_s, u"Pilot review"_s},
                                {u"accessLevel"_s, u"private"_s},
                                {u"ts_start"_s, u"754"_s}}});
            });
        });
    const int facetsBefore = int(model->meetingFacets().size());
    model->runSearchFor(u"pilot"_s);
    QTRY_VERIFY(shown(overlay, u"searchingRow"_s));
    QVERIFY(!shown(overlay, u"resultList"_s));
    QCOMPARE(int(model->meetingFacets().size()), facetsBefore);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-searching.png"_s)));
    QTRY_COMPARE(model->resultsState(), ContentState::List);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-private.png"_s)));
    // A long snippet stops after its second line, its highlight kept.
    QQuickItem *longRow = nullptr;
    QTRY_VERIFY((longRow = QmlHarness::find(overlay, u"resultRow-late"_s)));
    QQuickItem *longSnippet = QmlHarness::find(longRow, u"snippet"_s);
    const qreal step = longSnippet->property("lineStep").toReal();
    QVERIFY(longSnippet->implicitHeight() > 2 * step);
    QCOMPARE(longSnippet->height(), 2 * step - 4);
    QVERIFY(longSnippet->property("text").toString().contains(u"background-color:#FEF9C3"_s));
    // A snippet of two lines or fewer shows whole: no letter of its last line is cut.
    longSnippet->setProperty("html", u"a <b>pilot</b> run"_s);
    QCOMPARE(longSnippet->height(), step - 4);

    // A click on a hit opens its meeting and closes the overlay.
    row = QmlHarness::find(overlay, u"resultRow-"_s + model->results()
                                                          ->data(model->results()->index(0),
                                                                 SearchResultsModel::MatchIdRole)
                                                          .toString());
    QVERIFY(row);
    const QString uriId =
        model->results()
            ->data(model->results()->index(0), SearchResultsModel::ReviewUriIdRole)
            .toString();
    QmlHarness::click(row, QPointF(row->width() / 2, 20));
    QVERIFY(!fixture.app->chrome()->showSearch());
    QCOMPARE(fixture.app->navigator()->openedMeetingId(), uriId);
    QCOMPARE(fixture.app->navigator()->pendingSearchSeek(), std::optional<double>(754));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void SearchViewTests::windowShowsTheOverlay()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickWindow *window = qml.loadWindow(QUrl(u"qrc:/Mivra/Shell/Main.qml"_s));
    QVERIFY(window);
    QTRY_VERIFY(QmlHarness::find(window, u"sidebar"_s));
    QVERIFY(!QmlHarness::find(window, u"searchOverlay"_s));
    fixture.app->chrome()->setShowSearch(true);
    QQuickItem *overlay = nullptr;
    QTRY_VERIFY((overlay = QmlHarness::find(window, u"searchOverlay"_s)));
    SearchOverlayModel *model = modelOf(overlay);
    QVERIFY(model);
    QTRY_VERIFY(QmlHarness::find(overlay, u"searchField"_s)->hasActiveFocus());
    type(window, u"renewal"_s);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(model->resultsState(), ContentState::List);
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window, output(u"search-window.png"_s)));
    // A click on the backdrop closes it; the next opening starts afresh.
    QmlHarness::click(QmlHarness::find(overlay, u"searchBackdrop"_s), QPointF(10, 10));
    QVERIFY(!fixture.app->chrome()->showSearch());
    QTRY_VERIFY(!QmlHarness::find(window, u"searchOverlay"_s));
    fixture.app->chrome()->setShowSearch(true);
    QTRY_VERIFY((overlay = QmlHarness::find(window, u"searchOverlay"_s)));
    model = modelOf(overlay);
    QCOMPARE(model->query(), QString());
    QVERIFY(!model->showResults());
    // The search is remembered; its row searches again.
    QQuickItem *recent = nullptr;
    QTRY_VERIFY((recent = QmlHarness::find(overlay, u"recentRow-0"_s)) && recent->isVisible());
    QmlHarness::click(recent);
    QCOMPARE(model->query(), u"renewal"_s);
    QTRY_COMPARE(model->resultsState(), ContentState::List);
    // Escape closes the overlay when no menu is open.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!fixture.app->chrome()->showSearch());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The rows are buttons: Tab reaches them, each is named, and Space runs its action. The Ask
// capsule takes clicks inside its shape only.
void SearchViewTests::rowsAreKeyboardButtons()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *overlay = openOverlay(fixture, qml);
    QVERIFY(overlay);
    QQuickWindow *window = overlay->window();
    SearchOverlayModel *model = modelOf(overlay);
    QTRY_VERIFY(QmlHarness::find(overlay, u"searchField"_s)->hasActiveFocus());
    type(window, u"renewal"_s);
    const auto nameOf = [](QQuickItem *item) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(item);
        return element ? element->text(QAccessible::Name) : QString();
    };
    QVERIFY(nameOf(QmlHarness::find(overlay, u"askAction"_s)).contains(u"Ask mivra"_s));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(model->resultsState(), ContentState::List);
    QVERIFY(QmlHarness::laidOut(window));

    // The Ask capsule's corner is outside its shape: nothing happens there.
    QQuickItem *ask = QmlHarness::find(overlay, u"facetsAsk"_s);
    QmlHarness::click(ask, QPointF(2, 2));
    QVERIFY(fixture.app->chrome()->showSearch());

    const QString first = model->matches().first().id;
    const QString title = model->results()
                              ->data(model->results()->index(0), SearchResultsModel::TitleRole)
                              .toString();
    QQuickItem *row = QmlHarness::find(overlay, u"resultRow-"_s + first);
    QVERIFY(row);
    QCOMPARE(nameOf(row), title);
    for (int tabs = 0; tabs < 40 && !row->hasActiveFocus(); ++tabs)
        QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(row->hasActiveFocus());
    QVERIFY(QmlHarness::grab(window, output(u"search-row-focused.png"_s)));
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY(!fixture.app->chrome()->showSearch());
    QCOMPARE(fixture.app->navigator()->openedMeetingId(),
             model->results()
                 ->data(model->results()->index(0), SearchResultsModel::ReviewUriIdRole)
                 .toString());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A search finding hundreds: the rows are made a stretch at a time as the results are scrolled
// toward their end, never all at once, while the count is of every hit.
void SearchViewTests::longResultsAreMadeAsScrolledTo()
{
    WindowFixture fixture;
    fixture.service->setFlood({400, 0, false});
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *overlay = openOverlay(fixture, qml);
    QVERIFY(overlay);
    QQuickWindow *window = overlay->window();
    SearchOverlayModel *model = modelOf(overlay);
    model->runSearchFor(u"renewal"_s);
    // A flooded answer: a minute only ends a wait for a search that never comes.
    QTRY_COMPARE_WITH_TIMEOUT(model->resultsState(), ContentState::List, 60000);
    QVERIFY(QmlHarness::laidOut(window));
    const int held = model->results()->total();
    QVERIFY2(held >= 200, qPrintable(QString::number(held)));
    QCOMPARE(QmlHarness::find(overlay, u"resultCount"_s)->property("text").toString(),
             SearchRules::countText(held));
    const auto rows = [overlay] { return builtNamed(overlay, u"resultRow-"_s); };
    // What fills the view and the next view's worth, a stretch at a time.
    QTRY_VERIFY_WITH_TIMEOUT(rows() >= SearchResultsModel::stretch, 20000);
    QVERIFY2(rows() < held / 2, qPrintable(QString::number(rows())));
    QQuickItem *scroll = QmlHarness::find(overlay, u"searchScroll"_s);
    QVERIFY(scroll);
    // Scrolled to the end of what is made (the end moves as the rows made are laid out), again
    // and again: every hit comes.
    const auto toTheEnd = [scroll] {
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toReal() -
                                                          scroll->height()));
        return true;
    };
    for (int turns = 0; turns < 100 && rows() < held; ++turns) {
        const int before = rows();
        QTRY_VERIFY_WITH_TIMEOUT(toTheEnd() && rows() > before, 20000);
    }
    QCOMPARE(rows(), held);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
