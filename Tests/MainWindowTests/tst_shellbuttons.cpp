#include "QmlHarness.h"
#include "UnnamedButtons.h"
#include "WindowFixture.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {
// The item's `clicked` signal, whatever its arguments (a button's has none, a mouse area's one).
QMetaMethod clickedSignal(const QObject *item)
{
    const QMetaObject *type = item->metaObject();
    for (int i = 0; i < type->methodCount(); ++i) {
        const QMetaMethod method = type->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == "clicked")
            return method;
    }
    return {};
}
} // namespace

// The signed-in window's own controls as buttons: each takes clicks only inside the shape it
// draws, dims while pressed, can be reached with Tab and has a name for assistive tools; and the
// sidebar's looks blend with its fold.
class ShellButtonTests : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QmlHarness> m_qml;
    QQuickItem *m_scene = nullptr;

    bool load(QSize size = QSize(1200, 780))
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_qml = std::make_unique<QmlHarness>();
        m_qml->engine().addImportPath(u"qrc:/"_s);
        m_scene = m_qml->loadItemFromData(
            "import QtQuick\nimport Mivra.Shell\nRootView { anchors.fill: parent }", size);
        return m_scene && QmlHarness::find(m_scene, u"sidebar"_s) &&
               QmlHarness::laidOut(m_scene->window());
    }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(m_scene, name); }
    QQuickWindow *window() const { return m_scene->window(); }
    Navigator *nav() const { return m_fixture->app->navigator(); }
    WindowChrome *chrome() const { return m_fixture->app->chrome(); }
    QStringList unnamed()
    {
        QmlHarness::laidOut(window());
        return TestSupport::unnamedButtons(window()->contentItem());
    }

private slots:
    void cleanup()
    {
        m_qml.reset();
        m_fixture.reset();
    }

    // Every button of the window, on each section page, with the sidebar folded, with the menus
    // open and while recording, has a name: its tooltip where it shows only an icon.
    void everyButtonHasAName()
    {
        QVERIFY(load());
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        for (Section::Value section : {Section::Home, Section::Calendar, Section::ActionItems,
                                       Section::Uploading, Section::Status}) {
            nav()->select(section);
            QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        }
        nav()->openAccountSettings(AccountSettingsTab::Details);
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        nav()->select(Section::Today);
        chrome()->setProperty("sidebarCollapsed", true);
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        chrome()->setProperty("showProfileMenu", true);
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        chrome()->setProperty("showProfileMenu", false);
        chrome()->setProperty("showRecordMenu", true);
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
        chrome()->setProperty("showRecordMenu", false);
        m_fixture->recorder.setPhase(Recorder::Phase::Recording);
        QTRY_VERIFY(find(u"bannerStop"_s));
        QVERIFY2(unnamed().isEmpty(), qPrintable(unnamed().join(u", ")));
    }

    // A click in a corner outside the drawn shape does nothing; a press inside dims the button
    // (not the search capsule, which is no button) and its release clicks.
    void controlsTakeClicksInTheirShape_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("dims");
        QTest::newRow("uploads circle") << u"uploadsButton"_s << false << true;
        QTest::newRow("status circle") << u"statusButton"_s << false << true;
        QTest::newRow("search capsule") << u"searchArea"_s << false << false;
        QTest::newRow("sidebar row") << u"navRow-calendar"_s << false << true;
        QTest::newRow("settings row") << u"settingsRow"_s << false << true;
        QTest::newRow("recording chip") << u"recordingChip"_s << true << true;
        QTest::newRow("banner Open") << u"bannerOpen"_s << true << true;
        QTest::newRow("banner Stop") << u"bannerStop"_s << true << true;
    }
    void controlsTakeClicksInTheirShape()
    {
        QFETCH(QString, control);
        QFETCH(bool, recording);
        QFETCH(bool, dims);
        QVERIFY(load());
        if (recording)
            m_fixture->recorder.setPhase(Recorder::Phase::Recording);
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = find(control)) && item->isVisible());
        QVERIFY(QmlHarness::laidOut(window()));
        QSignalSpy clicked(item, clickedSignal(item));
        QVERIFY(clicked.isValid());
        QmlHarness::click(item, QPointF(1, 1));
        QCOMPARE(clicked.size(), 0);
        QmlHarness::click(item, QPointF(item->width() - 1, item->height() - 1));
        QCOMPARE(clicked.size(), 0);

        const QPoint centre =
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, {}, centre);
        QCOMPARE(item->opacity(), dims ? 0.7 : 1.0);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicked.size(), 1);
    }

    // The profile control is a button: Tab reaches it (with its focus ring), Space opens the
    // menu, a press dims it, and it is named by the user's name, which is its tooltip folded.
    void profileControlIsAButton()
    {
        QVERIFY(load());
        QQuickItem *profile = find(u"profileControl"_s);
        QVERIFY(profile->inherits("QQuickAbstractButton"));
        const QString name = TestSupport::accessibleName(profile);
        QVERIFY(!name.isEmpty());
        QCOMPARE(name, QmlHarness::find(profile, u"profileName"_s)->property("text").toString());
        // The texts end 9 + 4 + 9 before the chevron: spacing around the spacer's least width.
        for (const QString &text : {u"profileName"_s, u"profileWorkspace"_s}) {
            QQuickItem *label = QmlHarness::find(profile, text);
            QQuickItem *chevron = QmlHarness::find(profile, u"profileChevron"_s);
            QCOMPARE(chevron->mapToItem(profile, QPointF(0, 0)).x() -
                         label->mapToItem(profile, QPointF(label->width(), 0)).x(),
                     22.0);
        }
        for (int i = 0; i < 80 && !profile->hasActiveFocus(); ++i)
            QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(profile->hasActiveFocus());
        QVERIFY(QmlHarness::find(profile, u"focusRing"_s));
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY(chrome()->property("showProfileMenu").toBool());
        chrome()->setProperty("showProfileMenu", false);

        const QPoint centre =
            profile->mapToScene(QPointF(profile->width() / 2, profile->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, {}, centre);
        QCOMPARE(profile->opacity(), 0.7);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, centre);
        QVERIFY(chrome()->property("showProfileMenu").toBool());
    }

    // Folding, the footer card's outline fades with its white fill and each of the profile
    // control's highlights with its look: nothing switches at once while the column narrows.
    void footerBlendsWithTheFold()
    {
        QVERIFY(load());
        QObject *sidebar = find(u"sidebar"_s);
        QQuickItem *card = find(u"profileCard"_s);
        QQuickItem *square = find(u"profileSquare"_s);
        QQuickItem *highlight = find(u"profileHighlight"_s);
        QVERIFY(card && square && highlight);
        qreal worst = 0;
        const auto measure = [&] {
            const qreal fold = sidebar->property("fold").toReal();
            if (fold <= 0 || fold >= 1)
                return;
            const QColor fill = card->property("color").value<QColor>();
            const auto *border = card->property("border").value<QObject *>();
            const QColor outline = border->property("color").value<QColor>();
            const qreal outlineAlpha =
                border->property("width").toReal() > 0 ? outline.alphaF() : 0.0;
            const qreal shownSquare = square->isVisible() ? square->opacity() : 0.0;
            const qreal shownHighlight = highlight->isVisible() ? highlight->opacity() : 0.0;
            worst = std::max({worst, qAbs(outlineAlpha - fill.alphaF()), qAbs(shownSquare - fold),
                              qAbs(shownHighlight - (1 - fold))});
        };
        // Measured at each step of the fold, once the looks bound to it have followed.
        const QMetaObject::Connection watch = connect(
            sidebar,
            sidebar->metaObject()->method(sidebar->metaObject()->indexOfSignal("foldChanged()")),
            this, metaObject()->method(metaObject()->indexOfSlot("foldStep()")));
        QVERIFY(watch);
        m_measure = measure;
        chrome()->setProperty("sidebarCollapsed", true);
        QTRY_COMPARE(sidebar->property("fold").toReal(), 1.0);
        chrome()->setProperty("sidebarCollapsed", false);
        QTRY_COMPARE(sidebar->property("fold").toReal(), 0.0);
        disconnect(watch);
        m_measure = nullptr;
        QVERIFY2(worst < 0.02, qPrintable(QString::number(worst)));
    }

public slots:
    void foldStep()
    {
        if (m_measure)
            m_measure();
    }

private:
    std::function<void()> m_measure;
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ShellButtonTests, Gui)
#include "tst_shellbuttons.moc"
