#include "BuildPaths.h"
#include "MeetingPageTests.h"

#include "API/Models/MeetingRecords.h"
#include "ClientIdle.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "Features/Playback/PlaybackPreferences.h"
#include "LayoutClashes.h"
#include "Look/Tokens.h"
#include "QmlHarness.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include "LongMeetingDemo.h"
#include "VersionDemo.h"

#include <QDir>
#include <QFile>
#include <QJSValue>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

MeetingPageModel *pageModel(QQuickItem *page)
{
    return qobject_cast<MeetingPageModel *>(page->property("pageModel").value<QObject *>());
}

// How the page splits its area now.
MeetingPaneLayout paneLayout(QQuickItem *page)
{
    return page->property("paneLayout").value<MeetingPaneLayout>();
}

// The toolbar's More menu is open.
bool moreMenuOpen(QQuickItem *page)
{
    return QmlHarness::find(page, u"meetingToolbar"_s)->property("showMoreMenu").toBool();
}

// The length of a list property, whether QML holds it as a JavaScript array or a variant list.
qsizetype listLength(QObject *object, const char *name)
{
    QVariant value = object ? object->property(name) : QVariant();
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value.toList().size();
}

bool shown(QObject *root, const QString &name)
{
    QQuickItem *item = QmlHarness::find(root, name);
    return item && item->isVisible();
}

// Opens the demo meeting `uriId` from the navigator and loads the page for it, 1400 by 900, filling
// the window; null when the meeting is not in the service.
QQuickItem *openPage(WindowFixture &fixture, QmlHarness &qml, const QString &uriId)
{
    const std::optional<QJsonObject> record =
        LocalService::find(*fixture.service, u"reviews"_s, u"uriId"_s, uriId);
    if (!record)
        return nullptr;
    fixture.app->navigator()->open(MeetingRecords::of(Review::fromJson(*record)));
    QQuickItem *page = qml.loadItem(
        QUrl(u"qrc:/Mivra/MeetingPage/MeetingPage.qml"_s),
        fixture.services({"api", "auth", "navigator", "chrome", "snapshots", "notesKeeper",
                          "transcriptKeeper", "saveKeeper", "linkOpener", "askDock", "overlay"}),
        QSize(1400, 900));
    if (page) {
        QmlHarness::fillWindow(page);
        // The page is built a part a turn.
        if (!QTest::qWaitFor([&] { return page->property("built").toBool(); }, 10000))
            return nullptr;
    }
    return page;
}

// How wide the style button shows its name, and how wide the whole name is.
std::pair<qreal, qreal> styleNameWidths(QQuickItem *page)
{
    QQuickItem *button = QmlHarness::find(page, u"styleButton"_s);
    QQuickItem *label = button ? QmlHarness::find(button, u"buttonLabel"_s) : nullptr;
    if (!label || !label->isVisible())
        return {0, 1};
    return {label->width(), button->property("labelNaturalWidth").toReal()};
}

// The toolbar's first and last controls stand on one line.
bool toolbarIsOneRow(QQuickItem *page)
{
    QQuickItem *first = QmlHarness::find(page, u"styleButton"_s);
    QQuickItem *last = QmlHarness::find(page, u"moreButton"_s);
    return first && last &&
           qAbs(first->mapToScene(QPointF(0, first->height() / 2)).y() -
                last->mapToScene(QPointF(0, last->height() / 2)).y()) < 1;
}

} // namespace

void PageViewTests::pageWideAndNarrow()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    for (const char *file :
         {"MeetingPage", "MeetingMainPane", "MeetingBreadcrumbRow", "MeetingTitleRow",
          "MeetingMetaRow", "MeetingToolbar", "MeetingIconButton", "MeetingMoreMenu",
          "MeetingDeleteDialog", "MeetingDownloadDialog", "MeetingTranscriptRail"})
        QVERIFY2(qml.compiles(QUrl(u"qrc:/Mivra/MeetingPage/%1.qml"_s.arg(QLatin1String(file)))),
                 file);

    QQuickItem *page = openPage(fixture, qml, u"northwind-renewal"_s);
    QVERIFY(page);
    MeetingPageModel *model = pageModel(page);
    QVERIFY(model);
    QTRY_VERIFY_WITH_TIMEOUT(model->model()->hasDetail() && !model->model()->loading(), 20000);
    QCOMPARE(paneLayout(page).side, MeetingPaneSide::Transcript);
    for (const QString &part : {u"insightsSidebar"_s, u"transcriptPane"_s, u"notesSummary"_s,
                                u"splitDivider"_s, u"mainPane"_s, u"styleButton"_s})
        QVERIFY2(shown(page, part), qPrintable(part));
    QVERIFY(QmlHarness::find(page, u"playbackBar"_s));
    // What is hidden until opened is not built: the video of a recording without one, the notes
    // editor until the notes tab shows.
    for (const QString &part :
         {u"downloadDialog"_s, u"deleteDialog"_s, u"transcriptRail"_s, u"trackPhraseCard"_s,
          u"segmentEditor"_s, u"speakerNameInput"_s, u"highlightsList"_s, u"notesToolbar"_s,
          u"styleSearch"_s, u"inlineVideo"_s, u"notesEditor"_s})
        QVERIFY2(!QmlHarness::find(page, part), qPrintable(part));
    QVERIFY(!QmlHarness::find(page, u"meetingDate"_s)->property("text").toString().isEmpty());
    // The owner's avatar: white 10-pt semibold initials on a grey tile, no ring.
    QQuickItem *owner = QmlHarness::find(page, u"ownerAvatar"_s);
    QQuickItem *initials = QmlHarness::find(owner, u"avatarInitials"_s);
    QVERIFY(owner && initials && initials->isVisible());
    QCOMPARE(initials->property("text").toString(), u"AO"_s);
    QCOMPARE(initials->property("color").value<QColor>(), QColor(Qt::white));
    const QFont initialsFont = initials->property("font").value<QFont>();
    QCOMPARE(initialsFont.pointSizeF(), 10 * 0.75);
    QCOMPARE(initialsFont.weight(), QFont::DemiBold);
    QCOMPARE(initials->parentItem()->property("color").value<QColor>(),
             QColor::fromRgb(Look::Palette::gray300));
    QVERIFY(!QmlHarness::find(owner, u"avatarOutline"_s)->isVisible());
    QVERIFY(QmlHarness::find(page, u"meetingTitle"_s)
                ->property("text")
                .toString()
                .endsWith(u" - Northwind renewal negotiation"_s));
    QTRY_COMPARE(model->playback()->state(), MeetingPlaybackModel::State::Ready);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-wide.png"_s)));

    // The title's pencil and the divider's line show only while the pointer is over them.
    QQuickItem *pencil = QmlHarness::find(page, u"editTitle"_s);
    QQuickItem *line = QmlHarness::find(page, u"dividerLine"_s);
    QCOMPARE(pencil->opacity(), 0.0);
    QCOMPARE(line->opacity(), 0.0);
    QmlHarness::hover(QmlHarness::find(page, u"meetingTitle"_s));
    QTRY_COMPARE(pencil->opacity(), 1.0);
    QmlHarness::hover(QmlHarness::find(page, u"splitDivider"_s));
    QTRY_COMPARE(line->opacity(), 1.0);
    QTRY_COMPARE(pencil->opacity(), 0.0);
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-hover.png"_s)));
    QmlHarness::hover(QmlHarness::find(page, u"insightsSidebar"_s));
    QTRY_COMPARE(line->opacity(), 0.0);

    // A phrase picked in the transcript opens the one track-phrase card over the pane; the pane
    // closes it again, and hears when it closed.
    // Run where the pane is made, beside its editing layer and the card.
    QQuickItem *pane = QmlHarness::find(page, u"transcriptPane"_s);
    const auto run = [pane](const char *script) {
        QQmlExpression expression(qmlContext(pane), pane, QString::fromLatin1(script));
        expression.evaluate();
        return !expression.hasError();
    };
    QObject *paneModel = pane->property("paneModel").value<QObject *>();
    QVERIFY(run("transcriptPane.paneModel.trackPopoverOpen = true;"
                "transcriptPane.trackPhraseRequested('renewal', transcriptPane)"));
    QTRY_VERIFY(shown(page, u"trackPhrasePopover"_s));
    QTRY_VERIFY(shown(page, u"topicSuggestions"_s)); // the workspace's topics have come
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-track-phrase.png"_s)));
    // The card lies over the transcript under the header, 8 from its top at the least, and the
    // header stays usable: a click in the search field reaches it.
    QQuickItem *card = QmlHarness::find(page, u"trackPhraseCard"_s);
    QQuickItem *list = QmlHarness::find(page, u"transcriptList"_s);
    QVERIFY2(
        card->mapToScene({0, 0}).y() >= list->mapToScene({0, 0}).y() + 8 - 0.5,
        qPrintable(u"%1 %2"_s.arg(card->mapToScene({0, 0}).y()).arg(list->mapToScene({0, 0}).y())));
    QQuickItem *search = QmlHarness::find(page, u"searchInput"_s);
    QmlHarness::click(search);
    QTRY_VERIFY(search->hasActiveFocus());
    QVERIFY(run("transcriptPane.trackPopoverDismissRequested()"));
    QTRY_VERIFY(!shown(page, u"trackPhrasePopover"_s));
    QTRY_VERIFY(!paneModel->property("trackPopoverOpen").toBool());

    // The pane's pencil lays the naming module's segment editor over the transcript, and takes it
    // away again.
    QmlHarness::click(QmlHarness::find(page, u"editButton"_s));
    QTRY_VERIFY(shown(page, u"segmentEditor"_s));
    QVERIFY(!shown(page, u"transcriptList"_s));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::click(QmlHarness::find(page, u"editButton"_s));
    QTRY_VERIFY(!QmlHarness::find(page, u"segmentEditor"_s));

    // The More menu under its button; "Delete meeting" asks first, "Cancel" sends nothing.
    QmlHarness::click(QmlHarness::find(page, u"moreButton"_s));
    QTRY_VERIFY(shown(page->window(), u"deleteRow"_s));
    QVERIFY(!QmlHarness::find(page->window(), u"reprocessRow"_s)->isVisible()); // no reprocess
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-more-menu.png"_s)));
    QmlHarness::click(QmlHarness::find(page->window(), u"deleteRow"_s));
    QTRY_VERIFY(shown(page, u"deleteDialog"_s));
    QVERIFY(page->property("confirmDelete").toBool());
    QVERIFY(!moreMenuOpen(page));
    QTRY_VERIFY(!shown(page->window(), u"deleteRow"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-delete.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"cancelDelete"_s));
    QTRY_VERIFY(!shown(page, u"deleteDialog"_s));
    QVERIFY(!page->property("confirmDelete").toBool());
    QCOMPARE(fixture.requests(u"POST /team/tm_lumen/reviews/northwind-renewal/cancel"_s), 0);

    // The download dialog offers what the meeting has.
    page->setProperty("showDownloadDialog", true);
    QTRY_VERIFY(shown(page, u"downloadDialog"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-downloads.png"_s)));
    // "Download" asks where, proposing the file's name; the answer replaces the file there once
    // the download is complete and shows it in the file manager.
    QStringList revealed;
    model->setFileRevealer([&revealed](const QString &path) { revealed << path; });
    // Every showing starts on the transcript, whose file type shows.
    QCOMPARE(QmlHarness::find(page, u"downloadChip"_s)->property("visible").toBool(), true);
    QmlHarness::click(QmlHarness::find(page, u"startDownload"_s));
    QObject *saveDialog =
        QmlHarness::find(page, u"downloadDialog"_s)->findChild<QObject *>(u"saveDialog"_s);
    QVERIFY(saveDialog);
    QTRY_VERIFY(saveDialog->property("visible").toBool());
    const QString proposed =
        QmlHarness::find(page, u"downloadDialog"_s)->property("proposedName").toString();
    QVERIFY2(proposed.endsWith(u"-Northwind renewal negotiation_transcript.json"_s),
             qPrintable(proposed));
    QTemporaryDir folder;
    const QString target = folder.filePath(proposed);
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's own file");
    }
    // The dialog proposes the name; the user picks a folder that holds a file of that name.
    QCOMPARE(saveDialog->property("currentFile").toUrl().fileName(), proposed);
    saveDialog->setProperty("currentFile", QUrl::fromLocalFile(target));
    QMetaObject::invokeMethod(saveDialog, "accept");
    QTRY_VERIFY_WITH_TIMEOUT(revealed == QStringList{target}, 20000);
    QVERIFY(model->downloads()->downloadingKindText().isEmpty());
    {
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() != "the user's own file");
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(page->property("showDownloadDialog").toBool()); // the dialog stays for another one
    QmlHarness::click(QmlHarness::find(page, u"closeDownloadDialog"_s));
    QTRY_VERIFY(!page->property("showDownloadDialog").toBool());
    QTRY_VERIFY(!QmlHarness::find(page, u"downloadDialog"_s));

    // The title editor.
    QmlHarness::hover(QmlHarness::find(page, u"meetingTitle"_s));
    QTRY_COMPARE(pencil->opacity(), 1.0);
    QCOMPARE(QmlHarness::pressedOpacity(pencil), 0.7); // held down, the pencil dims
    QTRY_VERIFY(model->titleEditor()->editing());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-title-editor.png"_s)));
    // A blank draft cannot be saved: the check is disabled but drawn as it was, as the "x" is.
    auto *saveTitle = QmlHarness::find(page, u"saveTitle"_s);
    model->titleEditor()->setDraft(u" \t"_s);
    QTRY_VERIFY(!saveTitle->isEnabled());
    QCOMPARE(saveTitle->opacity(), 1.0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-title-editor-blank.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"cancelTitle"_s));
    QTRY_VERIFY(!model->titleEditor()->editing());

    // Narrow: the transcript pane keeps its 390 points beside the main pane.
    fixture.app->chrome()->setWindowWidth(980); // a compact window folds the insights
    page->window()->resize(980, 700);
    QTRY_COMPARE(page->width(), 980.0);
    QTRY_VERIFY(model->preferences()->insightsCollapsed());
    QCOMPARE(paneLayout(page).side, MeetingPaneSide::Transcript);
    QVERIFY(paneLayout(page).mainWidth >= 280);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-narrow.png"_s)));

    // The Ask dock open: a folded rail stands for the transcript; its entries close the dock.
    fixture.dock.setOpen(true);
    QTRY_COMPARE(paneLayout(page).side, MeetingPaneSide::Rail);
    QVERIFY(shown(page, u"transcriptRail"_s));
    QVERIFY(!shown(page, u"transcriptPane"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-rail.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"railHighlights"_s));
    QTRY_VERIFY(!fixture.dock.isOpen());
    QCOMPARE(model->transcriptTab(), TranscriptTab::Highlights);
    QTRY_COMPARE(paneLayout(page).side, MeetingPaneSide::Transcript);

    // Fullscreen: the main pane alone, no sidebar.
    QmlHarness::click(QmlHarness::find(page, u"fullscreenToggle"_s));
    QTRY_COMPARE(paneLayout(page).side, MeetingPaneSide::None);
    QVERIFY(!shown(page, u"insightsSidebar"_s));
    QVERIFY(!shown(page, u"transcriptPane"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(u"meeting-page-fullscreen.png"_s)));

    // The copy button copies the summary and shows a check; each burst of copies clears the
    // check 1.5 s after its first. Timers fire in the order they fall due, however late: a copy
    // 1 s after the first still sees the check, and 0.6 s after that it is gone unless that copy
    // restarted the 1.5 s.
    QTRY_VERIFY(model->model()->hasSummary());
    QQuickItem *copyButton = QmlHarness::find(page, u"copySummaryButton"_s);
    QmlHarness::click(copyButton);
    QVERIFY(model->summaryCopied());
    QCOMPARE(copyButton->property("iconName").toString(), u"check"_s);
    bool checkAtSecondCopy = false;
    std::optional<bool> checkAfterBurst;
    QTimer::singleShot(1000, Qt::PreciseTimer, page, [&] {
        checkAtSecondCopy = model->summaryCopied();
        QmlHarness::click(copyButton);
        QTimer::singleShot(600, Qt::PreciseTimer, page,
                           [&] { checkAfterBurst = model->summaryCopied(); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(checkAfterBurst.has_value(), 20000);
    QVERIFY(checkAtSecondCopy);
    QVERIFY(!*checkAfterBurst);
    QCOMPARE(copyButton->property("iconName").toString(), u"copy"_s);

    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void PageViewTests::assembledPage_data()
{
    QTest::addColumn<QString>("uriId");
    QTest::addColumn<QString>("dropdown"); // the toolbar button whose dropdown is opened
    QTest::newRow("normal") << u"northwind-renewal"_s << u"styleButton"_s;
    QTest::newRow("long day") << u"q3-planning-day"_s << u"styleButton"_s;
    QTest::newRow("versions") << u"launch-readiness-review"_s << u"versionButton"_s;
}

void PageViewTests::assembledPage()
{
    // The whole page as the window shows it: the sidebar, the main pane with its pickers and
    // tabs, the transcript pane; wide and narrow, a dropdown open, the notes tab.
    QFETCH(QString, uriId);
    QFETCH(QString, dropdown);
    WindowFixture fixture;
    LocalService::addLongMeetingDemo(*fixture.service);
    LocalService::addVersionDemoMeeting(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = openPage(fixture, qml, uriId);
    QVERIFY(page);
    MeetingPageModel *model = pageModel(page);
    // The page's hand-offs reach the program's Ask dock and overlay.
    QCOMPARE(model->askDock(), static_cast<AskDock *>(&fixture.dock));
    QCOMPARE(model->overlay(), fixture.app->overlay());
    QTRY_VERIFY_WITH_TIMEOUT(model->model()->hasDetail() && !model->model()->loading(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        model->model()->transcriptState() == MeetingDetailModel::TranscriptState::Ready, 20000);
    for (const QString &part :
         {u"insightsSidebar"_s, u"transcriptPane"_s, u"notesSummary"_s, u"summaryTabContent"_s})
        QVERIFY2(shown(page, part), qPrintable(part));
    model->preferences()->setInsightsCollapsed(
        false); // a stored preference an earlier page may have set
    const QString name = u"assembled-%1"_s.arg(uriId);
    QTRY_VERIFY(model->playback()->state() != MeetingPlaybackModel::State::Loading);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-wide.png"_s)));
    // One row, the style's name whole: other labels give way first.
    QVERIFY(toolbarIsOneRow(page));
    const auto [wideShown, whole] = styleNameWidths(page);
    QVERIFY2(wideShown > 0 &&
                 !QmlHarness::find(page, u"styleButton"_s)->property("labelTruncated").toBool(),
             qPrintable(u"%1 of %2"_s.arg(wideShown).arg(whole)));

    // A dropdown open over the page; a click elsewhere only closes it, and the More menu opened
    // next stands alone.
    QQuickItem *button = QmlHarness::find(page, dropdown);
    QTRY_VERIFY(button && button->isVisible());
    QmlHarness::click(button);
    const QString layer = dropdown == u"styleButton"_s ? u"styleDropdown"_s : u"versionDropdown"_s;
    QTRY_VERIFY(shown(page, layer));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-dropdown.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"moreButton"_s));
    QTRY_VERIFY(!shown(page, layer));
    QVERIFY(!moreMenuOpen(page));
    QmlHarness::click(QmlHarness::find(page, u"moreButton"_s));
    QTRY_VERIFY(shown(page->window(), u"deleteRow"_s));
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!moreMenuOpen(page));

    // The notes tab.
    model->setMainTab(MeetingTab::Notes);
    QTRY_VERIFY(shown(page, u"notesTabContent"_s));
    QTRY_VERIFY(shown(page, u"notesToolbar"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-notes.png"_s)));
    // "@" in the notes offers the workspace's people and meetings.
    QTRY_VERIFY_WITH_TIMEOUT(
        listLength(QmlHarness::find(page, u"notesTextView"_s), "mentionCandidates") > 0, 10000);
    QmlHarness::click(QmlHarness::find(page, u"notesTextEdit"_s), QPointF(4, 4));
    QTest::keyClick(page->window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(page->window(), ' ');
    QTest::keyClick(page->window(), '@');
    auto *mentionMenu =
        QmlHarness::find(page, u"notesTextView"_s)->findChild<QObject *>(u"editorMenu"_s);
    QVERIFY(mentionMenu);
    QTRY_VERIFY(mentionMenu->property("opened").toBool());
    QVERIFY(listLength(mentionMenu, "entries") > 0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-notes-mention.png"_s)));
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!mentionMenu->property("opened").toBool());
    // The formatting toolbar's commands reach the editor.
    const QString beforeBold = model->prep()->editableText();
    QmlHarness::click(QmlHarness::find(page, u"boldButton"_s));
    QTRY_VERIFY(model->prep()->editableText() != beforeBold);
    // The editor's "Ask" reaches the program's Ask dock, about this meeting.
    QVERIFY(QMetaObject::invokeMethod(QmlHarness::find(page, u"notesTextView"_s), "askMivra",
                                      Q_ARG(QString, u"What is left for finance?"_s)));
    QVERIFY(fixture.dock.isOpen());
    QCOMPARE(fixture.dock.takePendingQuestion(),
             AskQuestion(u"What is left for finance?"_s, model->review().uriId));
    fixture.dock.setOpen(false);
    // Text changed without a key (a merge, a re-read) is saved a moment later, as typing is.
    PrepNotesModel *prep = model->prep();
    QTRY_VERIFY_WITH_TIMEOUT(!prep->isDirty() && !prep->isRetryPending(), 10000);
    prep->setEditableText(prep->editableText() + u"\nMerged line"_s);
    QVERIFY(prep->isDirty());
    QTRY_VERIFY_WITH_TIMEOUT(!prep->isDirty(), 10000);
    // Notes that failed to load leave the toolbar shown but disabled over the read-only editor.
    const QString notesPath = u"/team/:teamId/reviews/:uriId/notes"_s;
    fixture.service->override("GET", notesPath,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, u"internal"_s, u"The notes are unavailable"_s);
                              });
    prep->chooseScope(u"personal"_s);
    QTRY_VERIFY_WITH_TIMEOUT(prep->loadFailed(), 10000);
    QTRY_VERIFY(shown(page, u"notesToolbar"_s));
    QVERIFY(!QmlHarness::find(page, u"notesToolbar"_s)->isEnabled());
    QCOMPARE(QmlHarness::find(page, u"boldButton"_s)->opacity(), 0.5);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-notes-failed.png"_s)));
    fixture.service->dropOverride("GET", notesPath);
    prep->chooseScope(u"shared"_s);
    QTRY_VERIFY_WITH_TIMEOUT(prep->editable(), 10000);
    QTRY_VERIFY(QmlHarness::find(page, u"notesToolbar"_s)->isEnabled());
    model->setMainTab(MeetingTab::Summary);

    // Narrow.
    fixture.app->chrome()->setWindowWidth(980);
    page->window()->resize(980, 700);
    QTRY_COMPARE(page->width(), 980.0);
    QTRY_VERIFY(model->preferences()->insightsCollapsed());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-narrow.png"_s)));
    // One row still: short of room the style's name is elided, but not below what shows it.
    QVERIFY(toolbarIsOneRow(page));
    const qreal narrowShown = styleNameWidths(page).first;
    QVERIFY2(narrowShown >= qMin(whole, 72.0) - 1, qPrintable(QString::number(narrowShown)));
    QmlHarness::click(QmlHarness::find(page, dropdown));
    QTRY_VERIFY(shown(page, layer));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(name + u"-narrow-dropdown.png"_s)));

    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void PageViewTests::controlsThatLeaveThePage()
{
    // As in the window: the page is loaded for the opened meeting and unloaded when it closes,
    // from inside the handler of the control that closed it.
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *scene = qml.loadItemFromData(R"(
import QtQuick
import Mivra.App
import Mivra.MeetingPage
Item {
    Loader {
        objectName: "loader"
        anchors.fill: parent
        sourceComponent: App.navigator.openedMeetingId !== "" ? page : undefined
    }
    Component {
        id: page
        MeetingPage {
            api: App.api
            auth: App.auth
            navigator: App.navigator
            chrome: App.chrome
            snapshots: App.snapshots
            notesKeeper: App.notesKeeper
            transcriptKeeper: App.transcriptKeeper
            saveKeeper: App.saveKeeper
            linkOpener: App.linkOpener
            askDock: App.askDock
            overlay: App.overlay
        }
    }
}
)",
                                             QSize(1400, 900));
    QVERIFY(scene);
    QmlHarness::fillWindow(scene);
    const QJsonObject record =
        LocalService::find(*fixture.service, u"reviews"_s, u"uriId"_s, u"northwind-renewal"_s)
            .value_or(QJsonObject());
    Navigator *navigator = fixture.app->navigator();
    // Opens the meeting and waits for its page; null when it did not come.
    const auto open = [&]() -> QQuickItem * {
        navigator->open(MeetingRecords::of(Review::fromJson(record)));
        QQuickItem *page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = QmlHarness::find(scene, u"meetingPage"_s)); },
                             5000))
            return nullptr;
        MeetingPageModel *model = pageModel(page);
        if (!QTest::qWaitFor(
                [&] { return model->model()->hasDetail() && page->property("built").toBool(); },
                20000))
            return nullptr;
        return page;
    };

    // "Action Items": the action items of this meeting.
    QmlHarness::click(QmlHarness::find(open(), u"actionItemsButton"_s));
    QTRY_VERIFY(!QmlHarness::find(scene, u"meetingPage"_s));
    QCOMPARE(navigator->section(), Section::ActionItems);
    QCOMPARE(navigator->property("actionItemsMeetingFilter").toString(),
             record[u"id"_s].toString());

    // The calendar button.
    QmlHarness::click(QmlHarness::find(open(), u"openCalendar"_s));
    QTRY_VERIFY(!QmlHarness::find(scene, u"meetingPage"_s));
    QCOMPARE(navigator->section(), Section::Calendar);

    // "Meetings" goes back.
    QmlHarness::click(QmlHarness::find(open(), u"breadcrumbBack"_s));
    QTRY_VERIFY(!QmlHarness::find(scene, u"meetingPage"_s));

    // A confirmed delete leaves once the service has removed the meeting.
    QQuickItem *page = open();
    QmlHarness::click(QmlHarness::find(page, u"moreButton"_s));
    QTRY_VERIFY(shown(scene->window(), u"deleteRow"_s));
    QmlHarness::click(QmlHarness::find(scene->window(), u"deleteRow"_s));
    QTRY_VERIFY(shown(page, u"confirmDelete"_s));
    QmlHarness::click(QmlHarness::find(page, u"confirmDelete"_s));
    QVERIFY(!page->property("confirmDelete").toBool()); // "Delete" closes the confirmation
    const QPointer<QQuickItem> leaving = page;
    QTRY_VERIFY_WITH_TIMEOUT(!QmlHarness::find(scene, u"meetingPage"_s), 10000);
    QCOMPARE(fixture.requests(u"POST /team/tm_lumen/reviews/northwind-renewal/cancel 200"_s), 1);
    // A warning from the page torn down would come late: once it is gone and the answers it
    // waited for have come.
    QTRY_VERIFY_WITH_TIMEOUT(!leaving, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(fixture.app->api()->session()), 60000);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void PageViewTests::moreMenuFlag_data()
{
    // The toolbar's dropdowns are the pickers' own; the toolbar keeps the More menu.
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<bool>("open");
    QTest::newRow("more") << QStringList{u"moreButton"_s} << true;
    QTest::newRow("more is set, not toggled")
        << QStringList{u"moreButton"_s, u"moreButton"_s} << true;
    QTest::newRow("settings closes more")
        << QStringList{u"moreButton"_s, u"settingsButton"_s} << false;
}

void PageViewTests::moreMenuFlag()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, open);
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = openPage(fixture, qml, u"northwind-renewal"_s);
    QVERIFY(page);
    QVERIFY(!moreMenuOpen(page));
    for (const QString &press : presses)
        QmlHarness::click(QmlHarness::find(page, press));
    QTRY_COMPARE(moreMenuOpen(page), open);
    QTRY_COMPARE(shown(page->window(), u"deleteRow"_s), open);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void PageViewTests::keyboardPressesKeepOtherDropdowns_data()
{
    // Two toolbar buttons pressed from the keyboard, where no click-catcher closes an open
    // dropdown first: what each press closes is its own rule.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("open"); // the dropdowns open afterwards
    QTest::newRow("style keeps the versions")
        << u"versionButton"_s << u"styleButton"_s
        << QStringList{u"versionDropdown"_s, u"styleDropdown"_s};
    QTest::newRow("settings keeps the versions")
        << u"versionButton"_s << u"settingsButton"_s << QStringList{u"versionDropdown"_s};
    QTest::newRow("more keeps the versions")
        << u"versionButton"_s << u"moreButton"_s << QStringList{u"versionDropdown"_s, u"more"_s};
    QTest::newRow("versions close the style")
        << u"styleButton"_s << u"versionButton"_s << QStringList{u"versionDropdown"_s};
    QTest::newRow("settings closes the style")
        << u"styleButton"_s << u"settingsButton"_s << QStringList{};
    QTest::newRow("style closes more")
        << u"moreButton"_s << u"styleButton"_s << QStringList{u"styleDropdown"_s};
}

void PageViewTests::keyboardPressesKeepOtherDropdowns()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, open);
    WindowFixture fixture;
    LocalService::addVersionDemoMeeting(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = openPage(fixture, qml, u"launch-readiness-review"_s);
    QVERIFY(page);
    MeetingPageModel *model = pageModel(page);
    QTRY_VERIFY_WITH_TIMEOUT(model->model()->hasDetail() && !model->model()->loading(), 20000);
    // A press from the keyboard is the button's click, with nothing over the page to take it.
    const auto press = [page](const QString &name) {
        QQuickItem *button = QmlHarness::find(page, name);
        QTRY_VERIFY(button && button->isVisible() && button->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    };
    const auto isOpen = [page](const QString &name) {
        return name == u"more"_s ? moreMenuOpen(page) : shown(page, name);
    };
    press(first);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(isOpen(first == u"versionButton"_s ? u"versionDropdown"_s
                       : first == u"styleButton"_s ? u"styleDropdown"_s
                                                   : u"more"_s));
    press(second);
    if (QTest::currentTestFailed())
        return;
    for (const QString &name : {u"versionDropdown"_s, u"styleDropdown"_s, u"more"_s})
        QTRY_VERIFY2(isOpen(name) == open.contains(name), qPrintable(name));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The page at its narrowest: the window's sidebar folds on a meeting page, and the page is the
// window less that rail (1200 gives 1134, the smallest window 914), less the Ask dock beside it
// (which always leaves the page 560). The header, the title editor, the playback bar with and
// without the speaker timeline and the action items card keep their controls apart and their
// texts inside their cards (TestSupport::layoutClashes); the main pane keeps its 280 (open
// insights that would leave it less show as their rail).
void PageViewTests::narrowestMainPaneKeepsItsControlsApart_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("dockOpen");
    QTest::addColumn<double>("fraction");
    QTest::newRow("1200 window, divider at its limit") << 1200 << 1134 << false << 0.3;
    QTest::newRow("1200 window, Ask dock at its widest") << 1200 << 560 << true << 0.7;
    QTest::newRow("1200 window, Ask dock at its default") << 1200 << 1134 - 400 << true << 0.7;
    QTest::newRow("smallest window, divider at its limit") << 980 << 914 << false << 0.3;
    QTest::newRow("smallest window, Ask dock open") << 980 << 560 << true << 0.7;
}

void PageViewTests::narrowestMainPaneKeepsItsControlsApart()
{
    QFETCH(int, window);
    QFETCH(int, page);
    QFETCH(bool, dockOpen);
    QFETCH(double, fraction);
    PlaybackPreferences().setSpeakerTimelineOpen(false);
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    fixture.app->chrome()->setWindowWidth(window);
    fixture.dock.setOpen(dockOpen);
    QQuickItem *item = openPage(fixture, qml, u"northwind-renewal"_s);
    QVERIFY(item);
    MeetingPageModel *model = pageModel(item);
    // The insights open as a first user finds them (a compact window folds them by itself).
    model->preferences()->setInsightsCollapsed(window < 1100);
    model->setLeftFraction(fraction);
    item->window()->resize(page, 740);
    QTRY_COMPARE(item->width(), double(page));
    QTRY_COMPARE(model->playback()->state(), MeetingPlaybackModel::State::Ready);
    QTRY_VERIFY(shown(item, u"actionItemsHint"_s));
    QQuickItem *bar = QmlHarness::find(item, u"playbackBar"_s);
    QVERIFY(bar && bar->isVisible());
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"-"_s);
    const auto apart = [&](const QString &picture) {
        QVERIFY(QmlHarness::laidOut(item->window()));
        QVERIFY(QmlHarness::grab(item->window(), output(picture + tag + u".png"_s)));
        const QStringList clashes = TestSupport::layoutClashes(item);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    };
    QVERIFY(QmlHarness::find(item, u"mainPane"_s)->width() >= 280);
    apart(u"narrowest-header-"_s);
    model->titleEditor()->start();
    QTRY_VERIFY(shown(item, u"titleField"_s));
    apart(u"narrowest-title-editor-"_s);
    model->titleEditor()->cancel();
    // The card scrolled into view for the picture.
    QQuickItem *card = QmlHarness::find(item, u"actionItemsCard"_s);
    QQuickItem *scroll = QmlHarness::find(item, u"mainPaneScroll"_s);
    QVERIFY(card && scroll);
    auto *content = scroll->property("contentItem").value<QQuickItem *>();
    scroll->setProperty("contentY", card->mapToItem(content, QPointF(0, 0)).y() - 24);
    apart(u"narrowest-hint-"_s);

    // The speaker timeline, offered at every width: at the divider's limit the bar is the
    // narrowest the page gives it (232), its button clicked open.
    QQuickItem *speakers = QmlHarness::find(bar, u"speakersButton"_s);
    QVERIFY(shown(bar, u"speakersButton"_s));
    QmlHarness::click(speakers);
    QTRY_VERIFY(shown(bar, u"timelineSummary"_s));
    apart(u"narrowest-timeline-"_s);
    PlaybackPreferences().setSpeakerTimelineOpen(false);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
