// The card that offers a notetaker meeting's live view, under the offscreen platform over the
// automation's offer: its status line per notetaker status, its two buttons, and its window that
// shows while an offer stands and never takes the keyboard. Pictures land in test-output.

#include "Automation/BotPromptOffer.h"
#include "AutomationTests.h"
#include "BuildPaths.h"
#include "Features/Overlay/BotOverlayPromptPanel.h"
#include "QmlHarness.h"

#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_OverlayPlugin)

using TestSupport::QmlHarness;

namespace {

Review meeting(const QString &status, const QString &title)
{
    QJsonObject json{{QStringLiteral("id"), QStringLiteral("rv_7")},
                     {QStringLiteral("uriId"), QStringLiteral("m_7")},
                     {QStringLiteral("status"), status}};
    if (!title.isNull())
        json.insert(QStringLiteral("title"), title);
    return Review::fromJson(json);
}

void picture(QQuickItem *card, const QString &name)
{
    card->setHeight(card->implicitHeight());
    card->window()->resize(int(card->width()), int(card->implicitHeight()));
    QVERIFY(QmlHarness::laidOut(card->window()));
    QVERIFY(QmlHarness::grab(
        card->window(), TestSupport::outputPath(QStringLiteral("botprompt-%1.png")).arg(name)));
}

} // namespace

void BotPromptViewTests::statusLine_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("joining") << "joining"
                             << "mivra is joining this meeting";
    QTest::newRow("waiting room") << "waiting_room"
                                  << "mivra is waiting to join";
    QTest::newRow("in the call") << "in_call"
                                 << "mivra is recording this meeting";
    QTest::newRow("any other") << "transcribing"
                               << "mivra is recording this meeting";
}

void BotPromptViewTests::statusLine()
{
    QFETCH(QString, status);
    QFETCH(QString, line);
    QCOMPARE(BotOverlayPromptPanel::statusLineFor(status), line);
}

void BotPromptViewTests::cardAnswersTheOffer()
{
    BotPromptOffer offer;
    BotOverlayPromptPanel panel(&offer);
    int accepted = 0;
    int declined = 0;
    offer.show(
        meeting(QStringLiteral("in_call"),
                QStringLiteral("Quarterly roadmap review with the platform and design "
                               "teams")),
        [&] { ++accepted; }, [&] { ++declined; });

    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    const QUrl view(QStringLiteral("qrc:/Mivra/Overlay/BotOverlayPromptView.qml"));
    QVERIFY(qml.compiles(view));
    QQuickItem *card = qml.loadItem(view, {{QStringLiteral("panel"), QVariant::fromValue(&panel)}},
                                    QSize(380, 120));
    QVERIFY(card);
    QCOMPARE(card->width(), 380.0);
    QCOMPARE(QmlHarness::find(card, QStringLiteral("botPromptStatus"))->property("text").toString(),
             QStringLiteral("mivra is recording this meeting"));
    // A long title is cut 31 short of the content's right edge (a 20-wide spacer, 11 apart), clear
    // of the close button.
    const QQuickItem *title = QmlHarness::find(card, QStringLiteral("botPromptTitle"));
    QVERIFY(title->property("truncated").toBool());
    QCOMPARE(title->mapToItem(card, QPointF(title->width(), 0)).x(), 380.0 - 14 - 31);
    picture(card, QStringLiteral("recording"));

    QmlHarness::click(QmlHarness::find(card, QStringLiteral("botPromptAccept")));
    QCOMPARE(accepted, 1);
    QVERIFY(!panel.isShown());

    // An untitled meeting the notetaker is joining; its close button declines it.
    offer.show(
        meeting(QStringLiteral("joining"), QString()), [&] { ++accepted; }, [&] { ++declined; });
    QCOMPARE(QmlHarness::find(card, QStringLiteral("botPromptTitle"))->property("text").toString(),
             QStringLiteral("Untitled meeting"));
    picture(card, QStringLiteral("joining"));
    QmlHarness::click(QmlHarness::find(card, QStringLiteral("botPromptClose")));
    QCOMPARE(declined, 1);
    QCOMPARE(accepted, 1);

    // Its window shows while an offer stands and never takes the keyboard from the call.
    QQmlComponent windowFile(&qml.engine(),
                             QUrl(QStringLiteral("qrc:/Mivra/Overlay/BotOverlayPromptWindow.qml")));
    std::unique_ptr<QObject> created(windowFile.createWithInitialProperties(
        {{QStringLiteral("panel"), QVariant::fromValue(&panel)}}));
    auto *window = qobject_cast<QQuickWindow *>(created.get());
    QVERIFY(window);
    QVERIFY(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->isVisible());
    offer.show(meeting(QStringLiteral("in_call"), QStringLiteral("Standup")), {}, {});
    QVERIFY(window->isVisible());
    QCOMPARE(window->width(), 380);
    offer.dismiss();
    QVERIFY(!window->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
