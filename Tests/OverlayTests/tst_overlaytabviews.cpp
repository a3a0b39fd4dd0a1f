// The content panel's views offscreen over the local service: the prep tab saves what the user
// types but never sends back a change another writer made, and pictures of every tab for the own
// recording (before its meeting exists), a notetaker joining and in the call (with the assistant
// and its Ask sidebar), and a detected call, wide and narrow, land in test-output.

#include "Await.h"
#include "BuildPaths.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayNotesModel.h"
#include "Features/Overlay/Tabs/OverlayTranscriptModel.h"
#include "LayoutClashes.h"
#include "ListModelChecker.h"
#include "Live/MeetingAssistantModel.h"
#include "Look/Tokens.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "OverlayTabsFixture.h"
#include "OverlayTabsTests.h"
#include "QmlHarness.h"
#include "Recorder/RecordingController.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;
using Tab = MeetingOverlayState::Tab;

namespace {

OverlayTabsFixture *tabViewsFixture = nullptr;

struct Panel {
    std::unique_ptr<QmlHarness> qml = std::make_unique<QmlHarness>();
    QQuickItem *view = nullptr;

    bool load(OverlayContentModel *content, QSize size)
    {
        qml->engine().addImportPath(u"qrc:/"_s);
        if (!qml->compiles(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s)))
            return false;
        view = qml->loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                             {{u"model"_s, QVariant::fromValue(content)}}, size);
        if (!view)
            return false;
        QmlHarness::fillWindow(view);
        // The overlay floats over a call's window; a dark one stands in for it.
        view->window()->setColor(QColor(0x20, 0x21, 0x24));
        view->setSize(size);
        return true;
    }
    void resize(QSize size)
    {
        view->window()->resize(size);
        view->setSize(size);
    }
};

const QList<QPair<Tab, QString>> tabs = {{Tab::LiveNotes, u"notes"_s},
                                         {Tab::Transcript, u"transcript"_s},
                                         {Tab::MeetingNotes, u"prep"_s},
                                         {Tab::Assistant, u"assistant"_s}};

// Every tab, wide (980), narrow (460) and at the panel's smallest (460 by 280), as
// `source-tab-width[-height].png`; in none does a control lie over another or a text run past its
// card.
void pictureEveryTab(Panel &panel, MeetingOverlayState &state, const QString &source)
{
    for (const auto &[tab, name] : tabs) {
        state.setTab(tab);
        for (const QSize size : {QSize(980, 420), QSize(460, 420), QSize(460, 280)}) {
            panel.resize(size);
            QVERIFY(QmlHarness::laidOut(panel.view->window()));
            const QString picture =
                QStringLiteral("overlay-%1-%2-%3%4.png")
                    .arg(source, name)
                    .arg(size.width())
                    .arg(size.height() == 420 ? QString()
                                              : u"-"_s + QString::number(size.height()));
            QVERIFY(QmlHarness::grab(panel.view->window(), TestSupport::outputPath(picture)));
            const QStringList clashes = TestSupport::layoutClashes(panel.view);
            QVERIFY2(clashes.isEmpty(), qPrintable(picture + u'\n' + clashes.join(u'\n')));
        }
    }
}

} // namespace

void OverlayTabViewsTests::initTestCase()
{
    tabViewsFixture = new OverlayTabsFixture;
    QVERIFY(tabViewsFixture->setUp());
    tabViewsFixture->say(OverlayTabsFixture::budgetCall());
    tabViewsFixture->summarise(QJsonObject{
        {u"overview"_s, QJsonArray{u"The launch budget is short by ten thousand."_s,
                                   u"Event spend may move to next quarter."_s}},
        {u"sections"_s,
         QJsonArray{QJsonObject{
             {u"heading"_s, u"Budget"_s},
             {u"bullets"_s,
              QJsonArray{QJsonObject{{u"text"_s, u"Finance to confirm by Friday"_s},
                                     {u"metadata"_s, QJsonObject{{u"kind"_s, u"action"_s},
                                                                 {u"owner"_s, u"Priya"_s}}}},
                         QJsonObject{{u"text"_s, u"<b>Markup</b> stays text\n  as typed"_s}}}}}}}});
}

void OverlayTabViewsTests::cleanupTestCase()
{
    delete tabViewsFixture;
    tabViewsFixture = nullptr;
}

void OverlayTabViewsTests::prepTabSavesOnlyTheUsersEdits()
{
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::MeetingNotes);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    content.setDefaults(tabViewsFixture->defaults.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    QSignalSpy opened(&content, &OverlayContentModel::notesOpened);
    content.setSource(OverlaySource::remote(live.get()));
    Panel panel;
    QVERIFY2(panel.load(&content, QSize(560, 420)), qPrintable(panel.qml->warnings().join(u'\n')));
    QTRY_COMPARE(opened.size(), 1);
    QQuickItem *editor = QmlHarness::find(panel.view, u"notesTextEdit"_s);
    QVERIFY(editor);

    // Another writer changes the notes; the live updates bring the line into the editor.
    PrepNotesModel other;
    other.setApi(tabViewsFixture->api.get());
    other.setAuth(tabViewsFixture->auth.get());
    TestSupport::await(other.load(OverlayTabsFixture::meeting));
    other.setText(other.text() + u"\nFrom a colleague"_s);
    QVERIFY(TestSupport::await(other.flush(OverlayTabsFixture::meeting)));
    const int saves = tabViewsFixture->count("PATCH", u"/notes"_s);
    QTRY_VERIFY_WITH_TIMEOUT(editor->property("text").toString().contains(u"From a colleague"_s),
                             10000);
    // Longer than the save delay: that change is not sent back as an edit of ours.
    QTest::qWait(1200);
    QCOMPARE(tabViewsFixture->count("PATCH", u"/notes"_s), saves);
    QCOMPARE(content.notesDocument()->saveStatus(), PrepNotesModel::SaveStatus::idle);

    // What the user types is saved.
    editor->forceActiveFocus();
    QTest::keyClick(panel.view->window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(panel.view->window(), '!');
    QTRY_VERIFY(content.notesDocument()->text().endsWith(u"From a colleague!"_s));
    QTRY_COMPARE_WITH_TIMEOUT(tabViewsFixture->count("PATCH", u"/notes"_s), saves + 1, 10000);
    QTRY_COMPARE(QmlHarness::find(panel.view, u"prepSaveStatus"_s)->property("text").toString(),
                 u"Saved"_s);
    // The scope buttons dim while held down.
    QCOMPARE(QmlHarness::pressedOpacity(QmlHarness::find(panel.view, u"sharedMode"_s)), 0.7);
    QVERIFY(panel.qml->warnings().isEmpty());
}

// A failed load leaves the editor read-only (no typing that could never be saved) and offers a
// retry; a failed save says so in red and keeps the text until a retry saves it.
void OverlayTabViewsTests::prepTabAfterAFailedLoadOrSave()
{
    const QString notesPath = u"/team/:teamId/reviews/:uriId/notes"_s;
    tabViewsFixture->service->override(
        "GET", notesPath, [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.error(500, u"internal"_s, u"The notes are unavailable"_s);
        });
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::MeetingNotes);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    content.setDefaults(tabViewsFixture->defaults.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    Panel panel;
    QVERIFY2(panel.load(&content, QSize(560, 420)), qPrintable(panel.qml->warnings().join(u'\n')));
    const auto find = [&panel](const QString &name) { return QmlHarness::find(panel.view, name); };
    PrepNotesModel *notes = content.notesDocument();
    QTRY_VERIFY_WITH_TIMEOUT(notes->loadFailed(), 10000);
    QVERIFY(find(u"notesTextEdit"_s)->property("readOnly").toBool());
    find(u"notesTextEdit"_s)->forceActiveFocus();
    QTest::keyClick(panel.view->window(), 'x');
    QCOMPARE(find(u"notesTextEdit"_s)->property("text").toString(), QString());
    QVERIFY(!find(u"prepPlaceholder"_s)->isVisible());
    QVERIFY(find(u"prepLoadFailure"_s)->isVisible());
    QCOMPARE(content.prep()->loadFailureText(),
             u"Couldn't load the notes: The notes are unavailable"_s);
    // The scopes stay free: a switch loads the other document afresh.
    QVERIFY(find(u"personalMode"_s)->isEnabled());
    QVERIFY(QmlHarness::grab(panel.view->window(),
                             TestSupport::outputPath(u"overlay-prep-load-failed.png"_s)));

    tabViewsFixture->service->dropOverride("GET", notesPath);
    QmlHarness::click(find(u"prepRetryLoad"_s));
    QTRY_VERIFY_WITH_TIMEOUT(notes->editable(), 10000);
    QTRY_VERIFY(!find(u"prepLoadFailure"_s)->isVisible());
    QVERIFY(!find(u"notesTextEdit"_s)->property("readOnly").toBool());
    const QString before = notes->text();

    tabViewsFixture->service->override(
        "PATCH", notesPath, [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.error(500, u"internal"_s, u"Try again"_s);
        });
    find(u"notesTextEdit"_s)->forceActiveFocus();
    QTest::keyClick(panel.view->window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(panel.view->window(), '?');
    QQuickItem *status = find(u"prepSaveStatus"_s);
    QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(), u"Save failed"_s, 10000);
    QCOMPARE(status->property("color").value<QColor>(), Look::color(Look::Pelto::red));
    QVERIFY(notes->text().endsWith(u'?'));
    // The retry saves what was typed.
    tabViewsFixture->service->dropOverride("PATCH", notesPath);
    QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(), u"Saved"_s, 15000);
    QVERIFY(status->property("color").value<QColor>() != Look::color(Look::Pelto::red));
    QVERIFY(notes->text().endsWith(u'?'));
    notes->setText(before);
    QVERIFY(TestSupport::await(notes->flush(OverlayTabsFixture::meeting)));
    QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
}

// In the smallest panel the slash menu stays inside it and its list scrolls: the keyboard reaches
// the last entry, shown.
void OverlayTabViewsTests::prepSlashMenuStaysInsideASmallPanel()
{
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::MeetingNotes);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    content.setDefaults(tabViewsFixture->defaults.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    Panel panel;
    const QSize smallest(int(MeetingOverlayState::minWidth), int(MeetingOverlayState::minHeight));
    QVERIFY2(panel.load(&content, smallest), qPrintable(panel.qml->warnings().join(u'\n')));
    PrepNotesModel *notes = content.notesDocument();
    QTRY_VERIFY_WITH_TIMEOUT(notes->editable(), 10000);
    const QString before = notes->text();
    QQuickWindow *window = panel.view->window();
    QQuickItem *edit = QmlHarness::find(panel.view, u"notesTextEdit"_s);
    edit->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, '/');
    auto *menu =
        QmlHarness::find(panel.view, u"prepEditor"_s)->findChild<QObject *>(u"editorMenu"_s);
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QVERIFY(QmlHarness::laidOut(window));

    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF inWindow(QPointF(0, 0), QSizeF(window->size()));
    QVERIFY(inWindow.contains(sceneRect(menu->property("background").value<QQuickItem *>())));
    QQuickItem *list = QmlHarness::find(window->contentItem(), u"editorMenuList"_s);
    QVERIFY(list->property("contentHeight").toReal() > list->height());
    int count = 0;
    while (QmlHarness::find(window->contentItem(), u"menuEntry%1"_s.arg(count)))
        ++count;
    QCOMPARE(count, 8); // no Ask entries in the overlay
    for (int i = 0; i < count; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(menu->property("currentIndex").toInt(), count - 1);
    QQuickItem *last = QmlHarness::find(window->contentItem(), u"menuEntry%1"_s.arg(count - 1));
    QTRY_VERIFY(sceneRect(list).contains(sceneRect(last)));
    QVERIFY(inWindow.contains(sceneRect(last)));
    QVERIFY(QmlHarness::grab(window, TestSupport::outputPath(u"overlay-prep-slash-menu.png"_s)));
    // Escape keeps the "/" and the typing goes on in the editor.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    QTest::keyClick(window, 'x');
    QTRY_VERIFY2(notes->text().endsWith(u"/x"_s), qPrintable(notes->text().right(20)));

    notes->setText(before);
    QVERIFY(TestSupport::await(notes->flush(OverlayTabsFixture::meeting)));
    QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
}

// Notes filled from the calendar say so over the editor, in Shared mode, not over the
// assistant's section.
void OverlayTabViewsTests::prepCalendarLineOutsideTheAssistantMode()
{
    const QString notesPath = u"/team/:teamId/reviews/:uriId/notes"_s;
    tabViewsFixture->service->override(
        "GET", notesPath, [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"cursor"_s, u"1"_s},
                {u"blocks"_s, QJsonArray{QJsonObject{{u"id"_s, u"b1"_s},
                                                     {u"type"_s, u"h2"_s},
                                                     {u"html"_s, u"Agenda"_s},
                                                     {u"sortOrder"_s, 1},
                                                     {u"origin"_s, u"calendar_agenda_42"_s}}}}});
        });
    {
        MeetingOverlayState state(*tabViewsFixture->defaults);
        state.setTab(Tab::MeetingNotes);
        OverlayContentModel content(&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get());
        content.setDefaults(tabViewsFixture->defaults.get());
        auto live = tabViewsFixture->session(u"in_call"_s);
        content.setSource(OverlaySource::remote(live.get()));
        Panel panel;
        QVERIFY(panel.load(&content, QSize(560, 420)));
        QQuickItem *line = QmlHarness::find(panel.view, u"calendarSynced"_s);
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 10000);
        QCOMPARE(line->property("text").toString(), u"Synced from calendar"_s);
        QQuickItem *editorArea = QmlHarness::find(panel.view, u"prepEditorArea"_s);
        QCOMPARE(editorArea->y(), line->y() + line->height());
        QmlHarness::click(QmlHarness::find(panel.view, u"assistantMode"_s));
        QTRY_VERIFY(!line->isVisible());
        QmlHarness::click(QmlHarness::find(panel.view, u"sharedMode"_s));
        QTRY_VERIFY(line->isVisible());
        QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
    }
    tabViewsFixture->service->dropOverride("GET", notesPath);
}

// The "Assistant" mode lists the assistant's section of the personal notes, live, and the
// "Personal" editor never shows it.
void OverlayTabViewsTests::prepAssistantModeShowsItsSection()
{
    PrepNotesModel personal;
    personal.setApi(tabViewsFixture->api.get());
    personal.setAuth(tabViewsFixture->auth.get());
    personal.setScope(NotesScope::personal);
    TestSupport::await(personal.load(OverlayTabsFixture::meeting));
    const auto write = [&](const QString &text) {
        personal.setText(text);
        return TestSupport::await(personal.flush(OverlayTabsFixture::meeting));
    };
    // The panel of the call, in "Assistant" mode.
    struct Shown {
        std::unique_ptr<RemoteLiveSession> live = tabViewsFixture->session(u"in_call"_s);
        MeetingOverlayState state{*tabViewsFixture->defaults};
        OverlayContentModel content{&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get()};
        Panel panel;
        bool open()
        {
            state.setTab(Tab::MeetingNotes);
            content.setDefaults(tabViewsFixture->defaults.get());
            content.setSource(OverlaySource::remote(live.get()));
            if (!panel.load(&content, QSize(560, 420)))
                return false;
            QmlHarness::click(QmlHarness::find(panel.view, u"assistantMode"_s));
            return QmlHarness::find(panel.view, u"prepAssistantArea"_s)->isVisible();
        }
        QQuickItem *find(const QString &name) const { return QmlHarness::find(panel.view, name); }
        // Made (the list makes its header once laid out) and shown.
        bool shows(const QString &name) const
        {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // The section's rows made, in order.
        QStringList rows() const
        {
            auto *list = find(u"prepAssistantArea"_s);
            QList<QQuickItem *> made;
            for (QQuickItem *row :
                 list->property("contentItem").value<QQuickItem *>()->childItems())
                if (row->objectName() == u"assistantSectionRow"_s && row->isVisible())
                    made << row;
            std::sort(made.begin(), made.end(),
                      [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            QStringList out;
            for (QQuickItem *row : std::as_const(made))
                out << row->property("modelData").toString();
            return out;
        }
    };

    // No section in the personal notes: the mode says so, in a scroll view with its bar. (One
    // panel at a time: each harness takes the message handler over.)
    QVERIFY(write(u"My own line"_s));
    {
        Shown shown;
        QVERIFY(shown.open());
        const QList<QQuickItem *> parts = shown.find(u"prepAssistantArea"_s)->childItems();
        QVERIFY(std::any_of(parts.cbegin(), parts.cend(), [](QQuickItem *item) {
            return QByteArray(item->metaObject()->className()).contains("ScrollBar");
        }));
        QTRY_VERIFY(shown.shows(u"noAssistantActivity"_s));
        QVERIFY(!shown.shows(u"assistantSectionTitle"_s));

        // The assistant writes its report meanwhile: the mode lists its title and rows, in
        // order, without the cursor and the checks count.
        QVERIFY(write(u"My own line\n\n# Assistant\n\u2022 Objective: Agree the launch budget\n"
                      u"\u2022 Open: Budget owner is Priya\n\u2022 Cursor: 12\n"
                      u"\u2022 3 checks (cloud)"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shown.shows(u"assistantSectionTitle"_s), 10000);
        QVERIFY(!shown.shows(u"noAssistantActivity"_s));
        QCOMPARE(shown.find(u"assistantSectionTitle"_s)->property("text"),
                 QVariant(u"Assistant"_s));
        QTRY_COMPARE(shown.rows(), (QStringList{u"Objective: Agree the launch budget"_s,
                                                u"Open: Budget owner is Priya"_s}));

        // The "Personal" editor shows the user's own line alone.
        QmlHarness::click(shown.find(u"personalMode"_s));
        QTRY_VERIFY(shown.find(u"prepEditorArea"_s)->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(shown.content.notesDocument()->scope(), NotesScope::personal,
                                  10000);
        QTRY_COMPARE(shown.find(u"notesTextEdit"_s)->property("text").toString(), u"My own line"_s);
        QmlHarness::click(shown.find(u"sharedMode"_s)); // the stored choice back
        QTRY_COMPARE_WITH_TIMEOUT(shown.content.notesDocument()->scope(), NotesScope::shared,
                                  10000);
        QVERIFY2(shown.panel.qml->warnings().isEmpty(),
                 qPrintable(shown.panel.qml->warnings().join(u'\n')));
    }
    // Opened with the report there: shown at once.
    {
        Shown shown;
        QVERIFY(shown.open());
        QTRY_VERIFY(shown.shows(u"assistantSectionTitle"_s));
        QVERIFY(!shown.shows(u"noAssistantActivity"_s));
    }
    // A report of thousands of rows: none is made until the mode shows, then only those in view,
    // from the first.
    {
        QString report = u"# Assistant\n"_s;
        for (int i = 1; i <= 3000; ++i)
            report += u"\u2022 Open: point %1 of the launch\n"_s.arg(i);
        QVERIFY(write(report));
        Shown shown;
        shown.state.setTab(Tab::MeetingNotes);
        shown.content.setDefaults(tabViewsFixture->defaults.get());
        shown.content.setSource(OverlaySource::remote(shown.live.get()));
        QVERIFY(shown.panel.load(&shown.content, QSize(560, 420)));
        QTRY_VERIFY_WITH_TIMEOUT(shown.content.prep()->assistantRows().size() == 3000, 10000);
        QVERIFY(shown.rows().isEmpty());
        QmlHarness::click(shown.find(u"assistantMode"_s));
        QTRY_VERIFY(shown.shows(u"assistantSectionTitle"_s));
        QTRY_VERIFY(!shown.rows().isEmpty());
        const QStringList rows = shown.rows();
        QVERIFY2(rows.size() < 100, qPrintable(QString::number(rows.size())));
        QCOMPARE(rows.first(), u"Open: point 1 of the launch"_s);
    }
    QVERIFY(write(u"My own line"_s)); // the next call starts without a report
}

namespace {

// `count` lines about the launch, two speakers taking turns (a group each).
QList<QPair<QString, QString>> longCall(int count)
{
    QList<QPair<QString, QString>> lines;
    for (int i = 0; i < count; ++i)
        lines.append(
            {i % 2 ? u"Ben Ortiz"_s : u"Priya Raman"_s,
             u"Point %1 about the launch: the budget, the venue and who signs off."_s.arg(i + 1)});
    return lines;
}

} // namespace

// Each answer of the call's feeds lays out again only the rows it changed: a new transcript line
// leaves the groups before it alone, and long notes (read on a worker) change the one bullet that
// changed.
void OverlayTabViewsTests::feedsReReadOnlyTheRowsThatChanged()
{
    const QJsonValue summaries = tabViewsFixture->service->state().value(u"summaries"_s);
    const auto restore = qScopeGuard([&] {
        tabViewsFixture->service->state().insert(u"summaries"_s, summaries);
        tabViewsFixture->say(OverlayTabsFixture::budgetCall());
    });
    const auto notes = [](int count, int changed, const QString &mark) {
        QJsonArray bullets;
        for (int i = 0; i < count; ++i)
            bullets.append(QJsonObject{
                {u"text"_s, u"Point %1 of the launch%2"_s.arg(i).arg(i == changed ? mark : "")}});
        return QJsonObject{{u"sections"_s, QJsonArray{QJsonObject{{u"heading"_s, u"Launch"_s},
                                                                  {u"bullets"_s, bullets}}}}};
    };
    tabViewsFixture->say(longCall(8));
    tabViewsFixture->summarise(notes(400, -1, {}));
    MeetingOverlayState state(*tabViewsFixture->defaults);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    OverlayNotesModel *rows = content.notes();
    const auto checkTranscript = TestSupport::checkListModel(transcript);
    const auto checkNotes = TestSupport::checkListModel(rows);
    QTRY_COMPARE_WITH_TIMEOUT(transcript->rowCount(), 8, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 401, 10000);
    QCOMPARE(rows->index(400).data(OverlayNotesModel::TextRole),
             QVariant(u"Point 399 of the launch"_s));

    // The lowest row each change names.
    const auto firstChanged = [](const QSignalSpy &spy) {
        int first = std::numeric_limits<int>::max();
        for (const QList<QVariant> &change : spy)
            first = std::min(first, change.at(0).value<QModelIndex>().row());
        return first;
    };
    QSignalSpy transcriptChanges(transcript, &QAbstractItemModel::dataChanged);
    tabViewsFixture->say(longCall(9));
    QTRY_COMPARE_WITH_TIMEOUT(transcript->rowCount(), 9, 10000);
    QVERIFY2(firstChanged(transcriptChanges) >= 8,
             qPrintable(QString::number(firstChanged(transcriptChanges))));

    QSignalSpy notesChanges(rows, &QAbstractItemModel::dataChanged);
    tabViewsFixture->summarise(notes(400, 150, u" (moved)"_s));
    QTRY_COMPARE_WITH_TIMEOUT(rows->index(151).data(OverlayNotesModel::TextRole),
                              QVariant(u"Point 150 of the launch (moved)"_s), 10000);
    tabViewsFixture->summarise(notes(400, 200, u" (kept)"_s));
    QTRY_COMPARE_WITH_TIMEOUT(rows->index(201).data(OverlayNotesModel::TextRole),
                              QVariant(u"Point 200 of the launch (kept)"_s), 10000);
    QCOMPARE(rows->index(151).data(OverlayNotesModel::TextRole),
             QVariant(u"Point 150 of the launch"_s));
    QCOMPARE(rows->rowCount(), 401);
    for (const QList<QVariant> &change : std::as_const(notesChanges)) {
        const int first = change.at(0).value<QModelIndex>().row();
        const int last = change.at(1).value<QModelIndex>().row();
        QVERIFY2(first == last && (first == 151 || first == 201),
                 qPrintable(u"%1-%2"_s.arg(first).arg(last)));
    }
}

void OverlayTabViewsTests::transcriptFollowsTheNewestLine()
{
    int lines = 30;
    tabViewsFixture->say(longCall(lines));
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::Transcript);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    Panel panel;
    QVERIFY(panel.load(&content, QSize(560, 420)));
    QQuickItem *list = QmlHarness::find(panel.view, u"overlayTranscriptList"_s);
    QQuickItem *bar = QmlHarness::find(panel.view, u"transcriptScrollBar"_s);
    QQuickItem *search = QmlHarness::find(panel.view, u"transcriptSearch"_s);
    QVERIFY(list && bar && search);
    QQuickWindow *window = panel.view->window();
    const auto top = [list] {
        return list->property("contentY").toDouble() - list->property("originY").toDouble();
    };
    const auto bottom = [list] {
        return list->property("contentHeight").toDouble() +
               list->property("bottomMargin").toDouble() - list->height();
    };
    const auto atTheEnd = [&] { return std::abs(top() - bottom()) < 1; };
    const auto where = [&] { return u"at %1 of %2"_s.arg(top()).arg(bottom()).toUtf8(); };
    const auto say = [&](int count) {
        tabViewsFixture->say(longCall(count));
        QTRY_COMPARE_WITH_TIMEOUT(content.transcript()->rowCount(), count, 10000);
        QVERIFY(QmlHarness::laidOut(window));
    };
    QTRY_COMPARE_WITH_TIMEOUT(content.transcript()->rowCount(), lines, 10000);
    QVERIFY(QmlHarness::laidOut(window));
    QTRY_VERIFY2(atTheEnd(), where().constData());
    QVERIFY(bottom() > 600);

    // A new line: the list goes to it.
    say(++lines);
    QTRY_VERIFY2(atTheEnd(), where().constData());

    // A search typed: new lines leave the list where it is, even once the search is cleared;
    // the line after that brings the end again.
    search->forceActiveFocus();
    for (const char key : {'l', 'a', 'u', 'n', 'c', 'h'})
        QTest::keyClick(window, key);
    QCOMPARE(content.transcript()->query(), u"launch"_s);
    QVERIFY(QmlHarness::laidOut(window));
    list->setProperty("contentY", list->property("originY").toDouble() + 200);
    const double searched = top();
    say(++lines);
    QVERIFY2(std::abs(top() - searched) < 1, where().constData());
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(content.transcript()->query(), QString());
    say(++lines);
    QTRY_VERIFY2(atTheEnd(), where().constData());
    QVERIFY(content.transcript()->following());

    // The scroll bar dragged up: the reader stays there as lines come, until back at the end.
    const QPointF handle(bar->width() / 2, bar->height() * (bar->property("position").toDouble() +
                                                            bar->property("size").toDouble() / 2));
    const QPoint from = bar->mapToScene(handle).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int dy = 10; dy <= 120; dy += 10)
        QTest::mouseMove(window, from - QPoint(0, dy));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(0, 120));
    const double read = top();
    QVERIFY2(read < bottom() - 200, where().constData());
    QVERIFY(!content.transcript()->following());
    say(++lines);
    QVERIFY2(std::abs(top() - read) < 1, where().constData());
    list->setProperty("contentY", list->property("originY").toDouble() + bottom());
    QVERIFY(content.transcript()->following());
    say(++lines);
    QTRY_VERIFY2(atTheEnd(), where().constData());

    // A jump from the live end to the first moment: the next line leaves the list there, and so
    // does a line's follow request still on its way when the jump starts.
    QSignalSpy jumped(content.transcript(), &OverlayTranscriptModel::focusRequested);
    state.showInTranscript(0);
    QTRY_COMPARE(jumped.size(), 1);
    emit content.transcript()->followRequested();
    QTRY_VERIFY(!state.hasNavigationRequest());
    QTRY_VERIFY2(top() < bottom() - 200, where().constData());
    QVERIFY(!content.transcript()->following());
    say(++lines);
    QTest::qWait(300);
    QVERIFY(!content.transcript()->following());
    QVERIFY2(top() < bottom() - 200, where().constData());
    QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
}

// The copy button puts the whole transcript on the clipboard and ticks; a second copy while it
// ticks keeps the first copy's reset, so the tick goes when the first copy's time is up.
void OverlayTabViewsTests::transcriptCopyTicksFromTheFirstCopy()
{
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::Transcript);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    transcript->setTimings({.flashMs = 1500, .copiedMs = 300});
    Panel panel;
    QVERIFY(panel.load(&content, QSize(560, 420)));
    QTRY_VERIFY_WITH_TIMEOUT(transcript->rowCount() > 2, 10000);
    QQuickItem *button = QmlHarness::find(panel.view, u"copyTranscriptButton"_s);
    QVERIFY(button);
    const auto icon = [button] {
        const QList<QQuickItem *> face =
            button->property("contentItem").value<QQuickItem *>()->childItems();
        return face.isEmpty() ? QString() : face.first()->property("name").toString();
    };
    QCOMPARE(icon(), u"copy"_s);

    // A search narrows the list, not the copy: one line per group of the whole transcript.
    const int groups = transcript->rowCount();
    transcript->setQuery(u"Point 1"_s);
    QVERIFY(transcript->rowCount() < groups);
    QVERIFY(QmlHarness::laidOut(panel.view->window()));
    QGuiApplication::clipboard()->setText(u"before"_s);
    QmlHarness::click(button);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, transcript->transcriptText());
    QCOMPARE(copied.count(u'\n') + 1, groups);
    QVERIFY(transcript->copied());
    QTRY_COMPARE(icon(), u"check"_s);

    // The first reset is due when the second copy comes (no events ran meanwhile): the tick goes
    // at once, not a whole interval after the second copy. The first copy's tick may have gone
    // already on a busy machine: the pair starts afresh from no tick.
    QTRY_VERIFY_WITH_TIMEOUT(!transcript->copied(), 10000);
    transcript->copyTranscript();
    QThread::msleep(350);
    transcript->copyTranscript();
    QVERIFY(transcript->copied());
    QTRY_VERIFY_WITH_TIMEOUT(!transcript->copied(), 150);
    QTRY_COMPARE(icon(), u"copy"_s);
    QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));

    // The timings only ever shorten: asked for longer, the tick still goes after its 1.2 s.
    OverlayTranscriptModel held;
    held.setTimings({.flashMs = 600000, .copiedMs = 600000});
    held.copyTranscript();
    QVERIFY(held.copied());
    QTRY_VERIFY_WITH_TIMEOUT(!held.copied(), 60000);
}

// Leaving the transcript tab and coming back starts it afresh: no search, following the newest
// line, no row flashed from an earlier jump.
void OverlayTabViewsTests::leavingTheTranscriptStartsItAfresh()
{
    tabViewsFixture->say(longCall(20));
    MeetingOverlayState state(*tabViewsFixture->defaults);
    state.setTab(Tab::Transcript);
    OverlayContentModel content(&state, tabViewsFixture->api.get(), tabViewsFixture->auth.get());
    auto live = tabViewsFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    OverlayTranscriptModel *transcript = content.transcript();
    Panel panel;
    QVERIFY(panel.load(&content, QSize(560, 420)));
    QTRY_COMPARE_WITH_TIMEOUT(transcript->rowCount(), 20, 10000);
    QVERIFY(QmlHarness::laidOut(panel.view->window()));

    // A jump to the first moment flashes it and stops following; then a search.
    state.showInTranscript(0);
    QTRY_VERIFY(!transcript->flashedGroupId().isEmpty());
    QVERIFY(!transcript->following());
    transcript->setQuery(u"venue"_s);
    state.setTab(Tab::Assistant);
    QVERIFY(QmlHarness::laidOut(panel.view->window()));
    state.setTab(Tab::Transcript);
    QVERIFY(QmlHarness::laidOut(panel.view->window()));
    QCOMPARE(transcript->query(), QString());
    QCOMPARE(QmlHarness::find(panel.view, u"transcriptSearch"_s)->property("text").toString(),
             QString());
    QVERIFY(transcript->following());
    QCOMPARE(transcript->flashedGroupId(), QString());
    QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
}

void OverlayTabViewsTests::pictures()
{
    // The own recording before its meeting exists: empty states, nothing loaded.
    {
        MeetingOverlayState state(*tabViewsFixture->defaults);
        OverlayContentModel content(&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get());
        RecordingController recorder(tabViewsFixture->api.get(), tabViewsFixture->auth.get());
        content.setSource(OverlaySource::local(&recorder));
        Panel panel;
        QVERIFY2(panel.load(&content, QSize(980, 420)),
                 qPrintable(panel.qml->warnings().join(u'\n')));
        pictureEveryTab(panel, state, u"local"_s);
        QVERIFY(!content.notesDocument()->loaded());
        QCOMPARE(QmlHarness::find(panel.view, u"sharedMode"_s)->isEnabled(), false);
        QCOMPARE(QmlHarness::find(panel.view, u"sharedMode"_s)->opacity(), 0.45);
        QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
    }
    // A notetaker still joining: its status over the transcript's empty state.
    {
        tabViewsFixture->say({});
        MeetingOverlayState state(*tabViewsFixture->defaults);
        OverlayContentModel content(&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get());
        auto live = tabViewsFixture->session(u"joining"_s);
        content.setSource(OverlaySource::remote(live.get()));
        state.setTab(Tab::Transcript);
        Panel panel;
        QVERIFY(panel.load(&content, QSize(980, 420)));
        QCOMPARE(QmlHarness::find(panel.view, u"placeholderTitle"_s)->property("text").toString(),
                 u"Bot is joining"_s);
        QVERIFY(QmlHarness::find(panel.view, u"botStatusCapsule"_s)->isVisible());
        pictureEveryTab(panel, state, u"joining"_s);
        QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
    }
    // A detected call: one card per tab.
    {
        MeetingOverlayState state(*tabViewsFixture->defaults);
        OverlayContentModel content(&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get());
        DetectedMeeting call;
        call.windowTitle = u"Meet - Design review"_s;
        call.callUrl = u"https://meet.google.com/abc-defg-hij"_s;
        content.setSource(OverlaySource::detected(call));
        state.setTab(Tab::LiveNotes);
        Panel panel;
        QVERIFY(panel.load(&content, QSize(980, 420)));
        QCOMPARE(QmlHarness::find(panel.view, u"placeholderTitle"_s)->property("text").toString(),
                 u"No live notes yet"_s);
        // The card keeps 14 from the panel's edges: the clip inside the outline moves nothing.
        const QQuickItem *card = QmlHarness::find(panel.view, u"detectedCard"_s);
        QCOMPARE(card->mapToItem(panel.view, QPointF()), QPointF(14, 14));
        QCOMPARE(card->width(), panel.view->width() - 28);
        pictureEveryTab(panel, state, u"detected"_s);
        QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
    }
    // A notetaker in the call, with its transcript, notes, assistant and an answered question.
    {
        tabViewsFixture->say(OverlayTabsFixture::budgetCall());
        MeetingOverlayState state(*tabViewsFixture->defaults);
        state.setOpacity(0.6);
        OverlayContentModel content(&state, tabViewsFixture->api.get(),
                                    tabViewsFixture->auth.get());
        auto live = tabViewsFixture->session(u"in_call"_s);
        content.setSource(OverlaySource::remote(live.get()));
        QTRY_COMPARE(live->transcription()->segmentCount(), 4);
        QTRY_VERIFY(live->liveSummary()->hasContent());
        MeetingAssistantModel assistant;
        assistant.start(tabViewsFixture->api.get(), tabViewsFixture->auth.get(),
                        OverlayTabsFixture::meeting, {}, {u"Priya Raman"_s, u"Ben Ortiz"_s},
                        live->transcription(), nullptr);
        assistant.stop();
        assistant.start(tabViewsFixture->api.get(), tabViewsFixture->auth.get(),
                        OverlayTabsFixture::meeting, {}, {u"Priya Raman"_s, u"Ben Ortiz"_s},
                        live->transcription(), nullptr);
        QVERIFY(OverlayTabsFixture::prepared(assistant));
        TestSupport::await(assistant.checks()->step());
        content.setAssistant(&assistant);
        Panel panel;
        QVERIFY(panel.load(&content, QSize(980, 420)));
        pictureEveryTab(panel, state, u"incall"_s);
        // The service's text becomes rich text only once escaped.
        const OverlayNotesModel *notes = content.notes();
        QStringList html;
        for (int row = 0; row < notes->rowCount(); ++row)
            html << notes->index(row).data(OverlayNotesModel::RichTextRole).toString();
        QVERIFY2(html.join(u'|').contains(u"&lt;b&gt;Markup&lt;/b&gt; stays text"_s),
                 qPrintable(html.join(u'|')));
        // The owner after an action is drawn at 11.5 px: a size the rich-text reader keeps.
        {
            QTextDocument row;
            row.setHtml(html.filter(u"Priya"_s).value(0));
            std::optional<double> ownerSize;
            for (auto it = row.begin().begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(u"Priya"_s))
                    ownerSize = it.fragment().charFormat().fontPointSize();
            QCOMPARE(ownerSize, std::optional<double>(11.5 * 0.75));
        }
        // Bullets as stored (the line break kept); sections 16 apart, rows 7 apart and 7 under
        // their heading.
        state.setTab(Tab::LiveNotes);
        QVERIFY(QmlHarness::laidOut(panel.view->window()));
        QList<QQuickItem *> shown;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                const QString name = child->objectName();
                if (child->isVisible() && (name == u"notesHeading"_s || name == u"bulletText"_s))
                    shown << child;
                walk(child);
            }
        };
        walk(QmlHarness::find(panel.view, u"notesList"_s));
        const auto top = [](QQuickItem *item) { return item->mapToScene(QPointF()).y(); };
        // The status row stands 9 above and below its tallest item, the hairline right under it.
        {
            QQuickItem *row = QmlHarness::find(panel.view, u"notesStatusRow"_s);
            QVERIFY(row && row->isVisible());
            double tallest = 0, itemTop = 0;
            for (QQuickItem *item : row->childItems())
                if (item->isVisible() && item->height() > tallest) {
                    tallest = item->height();
                    itemTop = item->y();
                }
            QVERIFY(tallest > 0);
            QCOMPARE(itemTop, 9.0);
            QCOMPARE(row->height(), tallest + 18);
            QCOMPARE(QmlHarness::find(panel.view, u"notesStatus"_s)->x(), 14.0 + 12 + 7);
        }
        std::sort(shown.begin(), shown.end(),
                  [&](QQuickItem *a, QQuickItem *b) { return top(a) < top(b); });
        QStringList order;
        for (int i = 0; i < shown.size(); ++i) {
            const bool heading = shown[i]->objectName() == u"notesHeading"_s;
            order << (heading ? u"H"_s : u"r"_s);
            if (i > 0)
                QCOMPARE(top(shown[i]) - (top(shown[i - 1]) + shown[i - 1]->height()),
                         heading ? 16.0 : 7.0);
        }
        QCOMPARE(order.join(QString()), u"HrrHrr"_s);
        // Rich text reports no line count: the broken bullet stands two lines against one.
        QVERIFY(shown.last()->height() > 1.5 * shown.at(shown.size() - 2)->height());

        // A search with a marked word, and the Ask sidebar with an answered question.
        state.setTab(Tab::Transcript);
        content.transcript()->setQuery(u"budget"_s);
        assistant.ask()->open();
        assistant.ask()->submitTypedQuestion(u"What did Ben ask about the event?"_s);
        QTRY_COMPARE_WITH_TIMEOUT(content.ask()->rowCount(), 1, 60000);
        content.ask()->setDraft(u"And the budget?"_s);
        QTRY_COMPARE(panel.view->property("askProgress").toReal(), 1.0); // the sidebar slid in
        for (const int width : {980, 460}) {
            panel.resize(QSize(width, 420));
            QVERIFY(QmlHarness::laidOut(panel.view->window()));
            QVERIFY(QmlHarness::grab(
                panel.view->window(),
                TestSupport::outputPath(QStringLiteral("overlay-incall-ask-%1.png")).arg(width)));
            const QStringList clashes = TestSupport::layoutClashes(panel.view);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
            // Beside the sidebar the transcript is narrow: a speaker's name is cut only where
            // its line is full, never to leave room the clock does not take.
            QList<QQuickItem *> names;
            QList<QQuickItem *> todo{panel.view};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeFirst();
                if (item->objectName() == u"groupSpeaker"_s && item->isVisible())
                    names << item;
                todo << item->childItems();
            }
            QVERIFY(!names.isEmpty());
            for (QQuickItem *name : names) {
                QQuickItem *line = name->parentItem();
                const QQuickItem *last = line->childItems().last();
                double tallest = 0;
                for (QQuickItem *item : line->childItems())
                    if (item->isVisible()) {
                        last = item;
                        tallest = std::max(tallest, item->height());
                    }
                // The line is as tall as its tallest piece (the swatch), no taller.
                QCOMPARE(line->height(), tallest);
                const double end = last->x() + last->width();
                const double room = line->parentItem()->width();
                QVERIFY2(end <= room + 0.5, qPrintable(u"%1 past %2"_s.arg(end).arg(room)));
                if (name->width() < name->implicitWidth())
                    QVERIFY2(end > room - 1, qPrintable(u"%1 cut to %2 with %3 free"_s
                                                            .arg(name->property("text").toString())
                                                            .arg(name->width())
                                                            .arg(room - end)));
            }
        }
        QVERIFY2(panel.qml->warnings().isEmpty(), qPrintable(panel.qml->warnings().join(u'\n')));
        assistant.stop();
    }
}
