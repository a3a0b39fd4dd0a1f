// The notes editor and its toolbar under the offscreen platform, over a real notes document
// loaded from the local service: clean loads, placeholder and spinner, a failed load that leaves
// the editor read-only with a retry, and the toolbar's commands with the link prompt.

#include "BuildPaths.h"
#include "NotesFixture.h"

#include "Await.h"
#include "QmlHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingNotesPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_NotesEditorPlugin)

using namespace Qt::StringLiterals;
using TestSupport::await;
using TestSupport::QmlHarness;

namespace {

const QString editorMeeting = u"weekly-product-sync-0224"_s;

void typeText(QWindow *window, const QByteArray &text)
{
    for (char c : text)
        QTest::keyClick(window, c);
}

} // namespace

class NotesEditorViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> service;
    QTemporaryDir dir;
    NotesClient ana;

    QQuickItem *loadEditor(QmlHarness &qml, PrepNotesModel *notes, const char *picture)
    {
        qml.engine().addImportPath(u"qrc:/"_s);
        qml.engine().rootContext()->setContextProperty(u"testNotes"_s, notes);
        QQuickItem *root = qml.loadItemFromData(R"(
import QtQuick
import Mivra.NotesEditor
Item {
    width: 640; height: 420
    PrepToolbar { objectName: "toolbar"; x: 20; y: 10 }
    PrepEditor { objectName: "editor"; x: 20; y: 70; width: 600; prep: testNotes }
}
)",
                                                QSize(640, 420));
        if (!root || !QmlHarness::laidOut(root->window()))
            return nullptr;
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("notes-%1.png")).arg(picture));
        return root;
    }

private Q_SLOTS:
    void init()
    {
        service = TestSupport::startLocalService();
        QVERIFY(ana.signIn(service->baseUrl(), dir.filePath(u"ana"_s), u"demo-token"_s));
    }
    void cleanup()
    {
        ana.reset();
        service.reset();
    }

    void editorShowsTheDocument()
    {
        QmlHarness qml;
        PrepNotesModel &notes = *ana.notes;
        QQuickItem *root = loadEditor(qml, &notes, "loading");
        QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *editor = QmlHarness::find(root, u"editor"_s);
        QVERIFY(QmlHarness::find(root, u"loadingSpinner"_s)->isVisible());
        QVERIFY(QmlHarness::find(root, u"placeholder"_s)->isVisible());
        // The text editor is made once the notes arrive, as editable as it stays: one turning
        // editable asks the clipboard about pasting, which on X loads every image plugin.
        QVERIFY(!QmlHarness::find(root, u"notesTextEdit"_s));
        QVERIFY(editor->height() >= 760); // no jump when the editor comes

        QSignalSpy changed(editor, SIGNAL(notesChanged()));
        await(notes.load(editorMeeting));
        QTRY_VERIFY(!QmlHarness::find(root, u"loadingSpinner"_s)->isVisible());
        QVERIFY(QmlHarness::find(root, u"notesTextEdit"_s)->property("readOnly") == false);
        QVERIFY(!QmlHarness::find(root, u"loadFailure"_s)->isVisible());
        QCOMPARE(QmlHarness::find(root, u"placeholder"_s)->property("text").toString(),
                 u"Prepare the call here: agenda, context, questions, talking points, and expected "
                 "follow-ups. Update it anytime before, during, or after the meeting."_s);

        // Typing reaches the document, hides the placeholder and reports the change.
        QQuickItem *edit = QmlHarness::find(root, u"notesTextEdit"_s);
        edit->forceActiveFocus();
        typeText(root->window(), "Agenda");
        QTRY_COMPARE(notes.text(), u"Agenda"_s);
        QVERIFY(!QmlHarness::find(root, u"placeholder"_s)->isVisible());
        QVERIFY(changed.count() >= 1);
        QVERIFY(!QmlHarness::find(root, u"calendarLabel"_s)->isVisible());
        QmlHarness::grab(root->window(),
                         TestSupport::outputPath(QStringLiteral("notes-typed.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void personalPlaceholder()
    {
        QmlHarness qml;
        PrepNotesModel &notes = *ana.notes;
        notes.setScopeName(u"personal"_s);
        await(notes.load(editorMeeting));
        QQuickItem *root = loadEditor(qml, &notes, "personal");
        QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *placeholder = QmlHarness::find(root, u"placeholder"_s);
        QCOMPARE(placeholder->property("text").toString(),
                 u"Private notes — only you can see these."_s);
        // Lines 9 apart (the kit's line spacing).
        QCOMPARE(placeholder->property("lineSpacing").toReal(), 9.0);
    }

    // A failed load shows why, keeps the editor read-only and offers another try.
    void failedLoadLeavesTheEditorDisabled()
    {
        auto failing = std::make_shared<bool>(true);
        service->override(
            "GET", u"/team/:teamId/reviews/:uriId/notes"_s,
            [failing](const LocalService::Request &, LocalService::Reply &reply) {
                if (*failing)
                    reply.error(500, u"internal"_s, u"The notes are unavailable"_s);
                else
                    reply.envelope(QJsonObject{{u"cursor"_s, u"3"_s}, {u"blocks"_s, QJsonArray{}}});
            });
        QmlHarness qml;
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(editorMeeting));
        QQuickItem *root = loadEditor(qml, &notes, "failed");
        QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
        QVERIFY(QmlHarness::find(root, u"loadFailure"_s)->isVisible());
        QVERIFY(!QmlHarness::find(root, u"placeholder"_s)->isVisible());
        QVERIFY(QmlHarness::find(root, u"notesTextEdit"_s)->property("readOnly").toBool());
        QCOMPARE(QmlHarness::find(root, u"notesTextView"_s)->property("editable").toBool(), false);

        *failing = false;
        QmlHarness::click(QmlHarness::find(root, u"retryLoad"_s));
        QTRY_VERIFY(notes.editable());
        QTRY_VERIFY(!QmlHarness::find(root, u"loadFailure"_s)->isVisible());
        QVERIFY(!QmlHarness::find(root, u"notesTextEdit"_s)->property("readOnly").toBool());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Notes filled from the calendar event say so; the editor reports changes of the text (also
    // merged ones), not its first display.
    void calendarLabelAndChanges()
    {
        service->override(
            "GET", u"/team/:teamId/reviews/:uriId/notes"_s,
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(
                    QJsonObject{{u"cursor"_s, u"1"_s},
                                {u"blocks"_s,
                                 QJsonArray{QJsonObject{{u"id"_s, u"b1"_s},
                                                        {u"type"_s, u"h2"_s},
                                                        {u"html"_s, u"Agenda"_s},
                                                        {u"sortOrder"_s, 1},
                                                        {u"origin"_s, u"calendar_agenda_42"_s}}}}});
            });
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(editorMeeting));
        QmlHarness qml;
        QQuickItem *root = loadEditor(qml, &notes, "calendar");
        QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *editor = QmlHarness::find(root, u"editor"_s);
        QSignalSpy changed(editor, SIGNAL(notesChanged()));
        QVERIFY(QmlHarness::find(root, u"calendarLabel"_s)->isVisible());
        QVERIFY(!QmlHarness::find(root, u"placeholder"_s)->isVisible());
        QCOMPARE(QmlHarness::find(root, u"notesTextEdit"_s)->property("text").toString(),
                 u"# Agenda"_s);
        QVERIFY(QmlHarness::laidOut(root->window()));
        QCoreApplication::processEvents(); // anything the first display put off
        QCOMPARE(changed.count(), 0);
        notes.setText(u"# Agenda\nAdded by someone else"_s);
        QCOMPARE(changed.count(), 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void toolbarSendsCommands()
    {
        QmlHarness qml;
        await(ana.notes->load(editorMeeting));
        QQuickItem *root = loadEditor(qml, ana.notes.get(), "toolbar");
        QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *toolbar = QmlHarness::find(root, u"toolbar"_s);
        QSignalSpy commands(toolbar, SIGNAL(command(QString, QString)));

        // The capsule is the button: its bounding corners take no click, its ring is round.
        QQuickItem *bold = QmlHarness::find(root, u"boldButton"_s);
        QmlHarness::click(bold, QPointF(1, 1));
        QCOMPARE(commands.count(), 0);
        QCOMPARE(bold->property("focusRadius").toReal(), bold->height() / 2);
        QmlHarness::click(bold);
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toString(), u"bold"_s);

        // The link prompt sends the address without surrounding blanks; an empty one nothing.
        // While it is open the page's window takes no click.
        auto *prompt = toolbar->findChild<QQuickWindow *>(u"linkPrompt"_s);
        QVERIFY(prompt);
        QmlHarness::click(QmlHarness::find(root, u"linkButton"_s));
        QTRY_VERIFY(prompt->property("opened").toBool());
        QmlHarness::click(bold);
        QCOMPARE(commands.count(), 1);
        typeText(prompt, " https://a.test/x  ");
        QmlHarness::grab(prompt, TestSupport::outputPath(QStringLiteral("notes-link.png")));
        QTest::keyClick(prompt, Qt::Key_Return);
        QTRY_COMPARE(commands.count(), 2);
        QCOMPARE(commands.at(1).at(0).toString(), u"link"_s);
        QCOMPARE(commands.at(1).at(1).toString(), u"https://a.test/x"_s);

        QTRY_VERIFY(!prompt->property("opened").toBool());
        QmlHarness::click(QmlHarness::find(root, u"linkButton"_s));
        QTRY_VERIFY(prompt->property("opened").toBool());
        typeText(prompt, "   ");
        QTest::keyClick(prompt, Qt::Key_Return);
        // The prompt closes before it would send the address.
        QTRY_VERIFY(!prompt->property("opened").toBool());
        QCOMPARE(commands.count(), 2);
        QmlHarness::click(QmlHarness::find(root, u"linkButton"_s));
        QTRY_VERIFY(prompt->property("opened").toBool());
        typeText(prompt, "x");
        QTest::keyClick(prompt, Qt::Key_Escape);
        QTRY_VERIFY(!prompt->property("opened").toBool());
        QCOMPARE(commands.count(), 2);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The link prompt is a window of its own, modal to the whole application, opened wholly inside
    // its page's window and beside the toolbar: below it where there is room, above it when the
    // toolbar floats at the bottom of the window (the meeting page).
    void linkPromptOpensInsideTheWindow_data()
    {
        QTest::addColumn<QByteArray>("placement");
        QTest::addColumn<bool>("below");
        QTest::newRow("toolbar at the top") << QByteArray("y: 10") << true;
        QTest::newRow("toolbar at the bottom")
            << QByteArray("anchors.bottom: parent.bottom; anchors.bottomMargin: 14") << false;
    }
    void linkPromptOpensInsideTheWindow()
    {
        QFETCH(QByteArray, placement);
        QFETCH(bool, below);
        QmlHarness qml;
        qml.engine().addImportPath(u"qrc:/"_s);
        QQuickItem *root = qml.loadItemFromData("import QtQuick\n"
                                                "import Mivra.NotesEditor\n"
                                                "Item { width: 640; height: 420\n"
                                                "  PrepToolbar { objectName: \"toolbar\"; x: 20; " +
                                                    placement + " }\n}\n",
                                                QSize(640, 420));
        QVERIFY2(root && QmlHarness::laidOut(root->window()),
                 qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *toolbar = QmlHarness::find(root, u"toolbar"_s);
        auto *prompt = toolbar->findChild<QQuickWindow *>(u"linkPrompt"_s);
        QVERIFY(prompt);
        QCOMPARE(prompt->modality(), Qt::ApplicationModal);
        QmlHarness::click(QmlHarness::find(root, u"linkButton"_s));
        QTRY_VERIFY(prompt->property("opened").toBool());
        QCOMPARE(prompt->transientParent(), root->window());
        QVERIFY(QmlHarness::laidOut(prompt));
        QmlHarness::grab(prompt, TestSupport::outputPath(below ? u"notes-link-below.png"_s
                                                               : u"notes-link-above.png"_s));

        auto globalRect = [](QQuickItem *item) {
            return QRectF(item->mapToGlobal(QPointF(0, 0)), item->size());
        };
        const QRectF window(root->window()->position(), root->window()->size());
        const QRectF box = globalRect(QmlHarness::find(prompt, u"linkCard"_s));
        const QRectF add = globalRect(QmlHarness::find(prompt, u"addLink"_s));
        const QRectF bar = globalRect(toolbar);
        QVERIFY2(window.contains(box),
                 qPrintable(u"prompt at y %1, %2 high"_s.arg(box.y()).arg(box.height())));
        QVERIFY(QRectF(prompt->screen()->geometry()).contains(box));
        QVERIFY(box.contains(add));
        QVERIFY(!box.intersects(bar));
        QCOMPARE(box.top() > bar.bottom(), below);

        // Typing goes to the address field at once.
        typeText(prompt, "x");
        QCOMPARE(QmlHarness::find(prompt, u"linkField"_s)->property("text").toString(), u"x"_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A column narrower than the toolbar's one row (the meeting page beside the Ask dock): the
    // commands wrap inside it, every one whole and clickable; wide, they stay on one row.
    void toolbarFitsItsColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("wide") << 600 << true;
        QTest::newRow("narrow") << 300 << false;
        QTest::newRow("very narrow") << 180 << false;
    }
    void toolbarFitsItsColumn()
    {
        QFETCH(int, column);
        QFETCH(bool, oneRow);
        QmlHarness qml;
        qml.engine().addImportPath(u"qrc:/"_s);
        QQuickItem *root = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.NotesEditor\nItem { width: 640; height: 300\n"
            "  PrepToolbar { objectName: \"toolbar\"; x: 20; y: 20; maxWidth: " +
                QByteArray::number(column) + " }\n}\n",
            QSize(640, 300));
        QVERIFY2(root && QmlHarness::laidOut(root->window()),
                 qPrintable(qml.warnings().join(u'\n')));
        QVERIFY(QmlHarness::grab(root->window(),
                                 TestSupport::outputPath(u"notes-toolbar-%1.png"_s.arg(column))));
        QQuickItem *toolbar = QmlHarness::find(root, u"toolbar"_s);
        QVERIFY(toolbar->width() <= column);
        QCOMPARE(toolbar->height() == 42.0, oneRow);
        const QRectF bar(0, 0, toolbar->width(), toolbar->height());
        const QList<QQuickItem *> buttons = toolbar->findChildren<QQuickItem *>();
        int commands = 0;
        for (QQuickItem *button : buttons) {
            // The link prompt's buttons stand in their own window.
            if (!button->inherits("QQuickAbstractButton") || button->window() != toolbar->window())
                continue;
            ++commands;
            const QRectF r =
                button->mapRectToItem(toolbar, QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(bar.adjusted(6, 6, -6, -6).contains(r),
                     qPrintable(button->property("label").toString()));
        }
        QCOMPARE(commands, 8);
        QSignalSpy sent(toolbar, SIGNAL(command(QString, QString)));
        QmlHarness::click(QmlHarness::find(root, u"boldButton"_s));
        QCOMPARE(sent.size(), 1);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NotesEditorViewTest, Gui)
#include "tst_noteseditor.moc"
