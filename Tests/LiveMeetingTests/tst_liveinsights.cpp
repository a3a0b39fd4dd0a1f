// The live screen's insights sidebar offscreen, with no recording: its folds as the user leaves
// them (stored, read again after a restart), the rail opening the one section it names, and the
// empty sections without count badges. Pictures land in test-output.

#include "BuildPaths.h"
#include "Features/LiveMeeting/LiveMeetingModel.h"
#include "Preferences/UserDefaults.h"
#include "QmlHarness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

QQuickItem *sectionBody(QQuickItem *sidebar, const QString &section)
{
    return QmlHarness::find(QmlHarness::find(sidebar, section), u"sectionBody"_s);
}

// Which of Speakers, Questions and Topics show their content.
QList<bool> openSections(QQuickItem *sidebar)
{
    QList<bool> open;
    for (const QString &section : {u"speakersSection"_s, u"questionsSection"_s, u"topicsSection"_s})
        open.append(sectionBody(sidebar, section)->isVisible());
    return open;
}

void sidebarPicture(QQuickItem *item, const QString &name)
{
    QVERIFY(QmlHarness::laidOut(item->window()));
    QVERIFY(QmlHarness::grab(item->window(), TestSupport::outputPath(name)));
}

} // namespace

class LiveInsightsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First launch: expanded, every section open, no badge on an empty section. The header's
    // clicks close sections and fold the sidebar, and that is what a restart finds. A rail
    // button opens the sidebar with its own section open; the others stay as they were.
    void foldsAreKeptAndTheRailOpensOneSection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"defaults.json"_s);
        auto defaults = std::make_unique<UserDefaults>(path);
        LiveMeetingModel model;
        model.setDefaults(defaults.get());
        QmlHarness qml;
        qml.engine().addImportPath(u"qrc:/"_s);
        QQuickItem *sidebar =
            qml.loadItem(QUrl(u"qrc:/Mivra/LiveMeeting/LiveInsightsSidebar.qml"_s),
                         {{u"model"_s, QVariant::fromValue(&model)}}, QSize(288, 640));
        QVERIFY2(sidebar, qPrintable(qml.warnings().join(u'\n')));
        sidebar->setSize(QSizeF(288, 640));

        QVERIFY(!model.folds()->collapsed());
        QCOMPARE(openSections(sidebar), QList<bool>({true, true, true}));
        for (QQuickItem *badge :
             {QmlHarness::find(QmlHarness::find(sidebar, u"speakersSection"_s), u"sectionCount"_s),
              QmlHarness::find(QmlHarness::find(sidebar, u"questionsSection"_s), u"sectionCount"_s),
              QmlHarness::find(QmlHarness::find(sidebar, u"topicsSection"_s), u"sectionCount"_s)})
            QVERIFY(!badge->isVisible());
        sidebarPicture(sidebar, u"live-insights-empty.png"_s);

        // Questions and Topics closed by their headers, then the sidebar folded.
        QmlHarness::click(
            QmlHarness::find(QmlHarness::find(sidebar, u"questionsSection"_s), u"sectionHeader"_s));
        QmlHarness::click(
            QmlHarness::find(QmlHarness::find(sidebar, u"topicsSection"_s), u"sectionHeader"_s));
        QCOMPARE(openSections(sidebar), QList<bool>({true, false, false}));
        QmlHarness::click(QmlHarness::find(sidebar, u"insightsPanelButton"_s));
        QVERIFY(model.folds()->collapsed());
        QVERIFY(QmlHarness::find(sidebar, u"insightsRail"_s)->isVisible());
        sidebar->setWidth(48); // as the screen lays the rail out
        sidebarPicture(sidebar, u"live-insights-rail.png"_s);

        // A restart reads the same folds.
        defaults.reset();
        UserDefaults restarted(path);
        LiveInsightFolds folds;
        folds.setDefaults(&restarted);
        QVERIFY(folds.collapsed());
        QVERIFY(folds.speakersOpen());
        QVERIFY(!folds.questionsOpen());
        QVERIFY(!folds.topicsOpen());
        model.setDefaults(&restarted);

        // The Questions rail button: expanded, Questions open, Topics still closed.
        QmlHarness::click(QmlHarness::find(sidebar, u"railQuestions"_s));
        QVERIFY(!model.folds()->collapsed());
        sidebar->setWidth(288);
        QVERIFY(!QmlHarness::find(sidebar, u"insightsRail"_s)->isVisible());
        QCOMPARE(openSections(sidebar), QList<bool>({true, true, false}));
        QVERIFY(restarted.boolean(u"liveInsightsQuestionsOpen"_s).value_or(false));
        QCOMPARE(restarted.boolean(u"liveInsightsCollapsed"_s), std::optional<bool>(false));
        sidebarPicture(sidebar, u"live-insights-questions.png"_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LiveInsightsViewTest, Gui)
#include "tst_liveinsights.moc"
