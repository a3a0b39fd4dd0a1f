// The Slack share panel over a workspace with thousands of channels: only the rows in view are
// built, the filter narrows the list in the model, and a click on a row found by filtering posts
// to that channel.

#include "Features/Ask/AskDockModel.h"
#include "Features/Ask/AskSlackShareModel.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include "BuildPaths.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;

namespace {

constexpr int kChannels = 3000;

void seedChannels(LocalService::Server &service, int count = kChannels)
{
    QJsonArray channels;
    for (int i = 0; i < count; ++i)
        channels.append(QJsonObject{{u"id"_s, u"C%1"_s.arg(i, 5, 10, QLatin1Char('0'))},
                                    {u"name"_s, u"team-%1"_s.arg(i, 4, 10, QLatin1Char('0'))}});
    QJsonObject slack = service.state().value(u"slack"_s).toObject();
    QJsonObject team = slack.value(u"tm_lumen"_s).toObject();
    team.insert(u"channels"_s, channels);
    slack.insert(u"tm_lumen"_s, team);
    service.state().insert(u"slack"_s, slack);
}

int builtRows(QQuickItem *item)
{
    int rows =
        item->objectName().startsWith(u"slackChannel"_s) && item->objectName() != u"slackChannels"_s
            ? 1
            : 0;
    for (QQuickItem *child : item->childItems())
        rows += builtRows(child);
    return rows;
}

// One answered turn in the dock and its share panel, shown.
struct SharePanel {
    explicit SharePanel(WindowFixture &fixture)
        : dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
               fixture.app->linkOpener(), fixture.defaults)
    {
        AskTurn turn;
        turn.id = u"T1"_s;
        turn.question = u"What did we ship?"_s;
        turn.answer = u"The beta."_s;
        dock.chat()->turns()->setTurns({turn});
        qml.engine().addImportPath(u"qrc:/"_s);
        panel = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskSlackSharePanel.qml"_s),
                             {{u"dock"_s, QVariant::fromValue(&dock)}, {u"turnId"_s, u"T1"_s}},
                             QSize(320, 420));
    }
    AskDockModel dock;
    QmlHarness qml;
    QQuickItem *panel = nullptr;
};

} // namespace

class SlackShareTests : public QObject {
    Q_OBJECT
private slots:
    void thousandsOfChannels()
    {
        WindowFixture fixture;
        seedChannels(*fixture.service);
        SharePanel shown(fixture);
        QmlHarness &qml = shown.qml;
        QQuickItem *panel = shown.panel;
        QVERIFY2(panel, qPrintable(qml.warnings().join(u'\n')));
        auto *share = panel->property("share").value<AskSlackShareModel *>();
        QTRY_COMPARE(share->loadState(), AskSlackShareModel::LoadState::Loaded);
        QCOMPARE(share->rowCount(), kChannels);
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QVERIFY2(builtRows(panel) < 40, qPrintable(QString::number(builtRows(panel))));
        QVERIFY(panel->height() < 400);
        // The list stops at 240 and shows that it scrolls.
        QQuickItem *channels = QmlHarness::find(panel, u"slackChannels"_s);
        QCOMPARE(channels->height(), 240.0);
        QQuickItem *bar = QmlHarness::find(panel, u"channelListBar"_s);
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->property("size").toDouble() < 0.1);
        QVERIFY(
            QmlHarness::grab(panel->window(), TestSupport::outputPath(u"ask-share-many.png"_s)));

        // The filter keeps what matches, letter case aside, and says when nothing does.
        share->setFilter(u" TEAM-29"_s);
        QCOMPARE(share->rowCount(), 100);
        QVERIFY(!share->noMatch());
        share->setFilter(u"team-2999"_s);
        QCOMPARE(share->rowCount(), 1);
        share->setFilter(u"nothing-like-it"_s);
        QCOMPARE(share->rowCount(), 0);
        QVERIFY(share->noMatch());
        // "No channel matches." stands in the list, 4 above and below it.
        QQuickItem *noMatch = QmlHarness::find(panel, u"slackNoMatch"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            noMatch->isVisible() && channels->height() == noMatch->height() + 8, 15000);
        QVERIFY(channels->isAncestorOf(noMatch));

        // A row found by filtering posts to its own channel.
        share->setFilter(u"team-2999"_s);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = QmlHarness::find(panel, u"slackChannel0"_s)) && row->isVisible());
        QString posted;
        fixture.service->setObserver([&posted](const LocalService::Request &request) {
            if (request.path.endsWith(u"/slack/post"_s))
                posted = request.json().toObject().value(u"channelId"_s).toString();
        });
        // The list has taken its height again before the click lands on the row.
        QTRY_VERIFY(QmlHarness::find(panel, u"slackChannels"_s)->height() > row->height());
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QmlHarness::click(row);
        QTRY_COMPARE(share->postState(), AskSlackShareModel::PostState::Posted);
        QCOMPARE(posted, u"C02999"_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void aWorkspaceWithoutChannels()
    {
        // Nothing to list and nothing typed: an empty list, no message. Any filter text then
        // finds nothing, and says so.
        WindowFixture fixture;
        seedChannels(*fixture.service, 0);
        SharePanel shown(fixture);
        QmlHarness &qml = shown.qml;
        QQuickItem *panel = shown.panel;
        QVERIFY2(panel, qPrintable(qml.warnings().join(u'\n')));
        auto *share = panel->property("share").value<AskSlackShareModel *>();
        // Loading: the kit's small spinner in the list.
        QQuickItem *loading = QmlHarness::find(panel, u"slackLoading"_s);
        QVERIFY(loading && loading->isVisible());
        QQuickItem *channels = QmlHarness::find(panel, u"slackChannels"_s);
        QVERIFY(channels->isAncestorOf(loading));
        QTRY_COMPARE(share->loadState(), AskSlackShareModel::LoadState::Loaded);
        QCOMPARE(share->rowCount(), 0);
        QVERIFY(!share->noMatch());
        QVERIFY(QmlHarness::laidOut(panel->window()));
        QQuickItem *noMatch = QmlHarness::find(panel, u"slackNoMatch"_s);
        QVERIFY(!noMatch->isVisible());
        QVERIFY(!loading->isVisible());
        QCOMPARE(channels->height(), 8.0);
        QQuickItem *filter = QmlHarness::find(panel, u"slackFilter"_s);
        filter->forceActiveFocus();
        QTest::keyClick(panel->window(), 'x');
        QVERIFY(share->noMatch());
        QTRY_VERIFY(noMatch->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SlackShareTests, Gui)
#include "tst_slackshare.moc"
