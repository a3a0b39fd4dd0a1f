#include "BuildPaths.h"
#include "SettingsTests.h"

#include "Features/Settings/ApiTokensModel.h"
#include "Features/Settings/DesktopSettingsModel.h"
#include "Features/Settings/TeamContactsModel.h"
#include "Features/Settings/TeamGeneralModel.h"
#include "Features/Settings/TeamMembersModel.h"
#include "Features/Settings/TopicTrackersModel.h"
#include "HeldRoute.h"
#include "Notifications/AppNotifier.h"
#include "QmlHarness.h"
#include "RoundTrip.h"
#include "UI/Kit/Logic/Choice.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

// The account settings page with the services the shell hands it, 1100 wide.
QQuickItem *loadAccountPage(QmlHarness &qml, WindowFixture &fixture)
{
    return qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/AccountSettingsPage.qml")),
                        fixture.services({"api", "auth", "linkOpener", "detector", "recorder",
                                          "navigator", "saveKeeper"}),
                        QSize(1100, 860));
}

// The first item named `name` that is shown.
QQuickItem *shown(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shown(child, name))
            return found;
    return nullptr;
}

// Types ASCII text into the window's focused item, key by key.
void typeInto(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The hairline under the tab bar: shown, one whole pixel row inside the window, and drawn in its
// colour across the grabbed window (left edge, middle, right edge).
void verifyHairline(QQuickItem *page, const QImage &grab)
{
    QQuickItem *line = QmlHarness::find(page, QStringLiteral("settingsSeparator"));
    QVERIFY(line);
    QVERIFY(line->isVisible());
    const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    QCOMPARE(box.top(), std::round(box.top()));
    QCOMPARE(box.height(), 1.0);
    QCOMPARE(box.width(), qreal(page->window()->width()));
    QVERIFY(box.top() >= 0 && box.bottom() <= page->window()->height());
    const QRgb colour = line->property("color").value<QColor>().rgb();
    const qreal ratio = grab.devicePixelRatio();
    const int row = int(box.top() * ratio);
    for (const qreal x : {1.0, box.width() / 2, box.width() - 2})
        QVERIFY2(grab.pixel(int(x * ratio), row) == colour,
                 qPrintable(QStringLiteral("%1 at (%2, %3), the hairline %4")
                                .arg(QColor(grab.pixel(int(x * ratio), row)).name())
                                .arg(x)
                                .arg(box.top())
                                .arg(QColor(colour).name())));
}

// Waits until the page's loads have landed and it is laid out, before a grab: a round trip
// through the API client and a layout, again until no other request came and went meanwhile (the
// local service answers these at once). With a `size`, the window has taken it first.
[[nodiscard]] bool settled(WindowFixture &fixture, QQuickWindow *window, QSize size = {})
{
    if (size.isValid() && !QmlHarness::laidOutAt(window, size))
        return false;
    for (int round = 0; round < 20; ++round) {
        const qsizetype before = fixture.service->requestLog().size();
        if (!TestSupport::roundTrip(*fixture.app->api()) || !QmlHarness::laidOut(window))
            return false;
        if (fixture.service->requestLog().size() == before + 1)
            return true;
    }
    return false;
}

} // namespace

// The team settings page opened on `tab`, filling its window of `size`.
static QQuickItem *teamPage(WindowFixture &fixture, QmlHarness &qml, TeamSettingsTab::Value tab,
                            QSize size)
{
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    fixture.app->navigator()->openTeamSettings(tab);
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/TeamSettingsPage.qml")),
                     fixture.services({"api", "auth", "navigator"}), size);
    if (page)
        QmlHarness::fillWindow(page);
    return page;
}

void SettingsViewTests::accountTabsWideAndNarrow()
{
    WindowFixture fixture;
    DesktopSettingsModel::setScreenCheck([] { return false; });
    DesktopSettingsModel::setScreenVideoCheck([](QString *why) {
        *why = QStringLiteral("Screen video needs an X11 display.");
        return false;
    });
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    for (const char *file : {"SettingsSection",
                             "SettingRow",
                             "PillDropdown",
                             "ConfirmationMark",
                             "SaveRow",
                             "CheckboxRow",
                             "CheckboxGroupHeader",
                             "SettingsScopeSwitch",
                             "SettingsPageFrame",
                             "AutoJoinOptionRow",
                             "AutoJoinSelector",
                             "IntegrationRow",
                             "AccountSettingsPage",
                             "TeamSettingsPage",
                             "UserDetailsTab",
                             "SecurityTab",
                             "IntegrationsTab",
                             "ApiTokensTab",
                             "DesktopSettingsTab",
                             "TeamGeneralTab",
                             "TeamMembersTab",
                             "TeamContactsTab",
                             "ContactRow",
                             "TeamTopicsTab",
                             "TopicTrackerCard",
                             "PhraseTokenField",
                             "SettingsWindow"})
        QVERIFY2(qml.compiles(
                     QUrl(QStringLiteral("qrc:/Mivra/Settings/%1.qml").arg(QLatin1String(file)))),
                 file);
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Details);
    QQuickItem *page = loadAccountPage(qml, fixture);
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::fillWindow(page);
    const QList<QPair<AccountSettingsTab::Value, QString>> tabs{
        {AccountSettingsTab::Details, QStringLiteral("details")},
        {AccountSettingsTab::Integrations, QStringLiteral("integrations")},
        {AccountSettingsTab::ApiTokens, QStringLiteral("tokens")},
        {AccountSettingsTab::Security, QStringLiteral("security")},
        {AccountSettingsTab::Desktop, QStringLiteral("desktop")}};
    for (const QSize size : {QSize(1100, 860), QSize(720, 1000), QSize(540, 900)}) {
        page->window()->resize(size);
        int tabIndex = 0;
        for (const auto &[tab, name] : tabs) {
            fixture.app->navigator()->openAccountSettings(tab);
            QVERIFY(settled(fixture, page->window(), size));
            const QImage grab = page->window()->grabWindow();
            QVERIFY(grab.save(
                output(QStringLiteral("settings-account-%1-%2.png").arg(name).arg(size.width()))));
            verifyHairline(page, grab);
            if (QTest::currentTestFailed())
                return;
            // The scope switch and the tabs never cover each other.
            const auto box = [page](const char *name) {
                QQuickItem *item = QmlHarness::find(page, QString::fromLatin1(name));
                return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            };
            QVERIFY(!box("scopeSwitch").intersects(box("settingsTabBar")));
            // The tab row ends on the page, scrolling when it is narrower than the tabs, and the
            // selected tab is in view.
            const QRectF strip = box("settingsTabStrip");
            QVERIFY2(strip.right() <= size.width(), qPrintable(name));
            QQuickItem *selected = QmlHarness::find(page, QStringLiteral("tab%1").arg(tabIndex++));
            QTRY_VERIFY2(strip.contains(selected->mapRectToScene(
                             QRectF(0, 0, selected->width(), selected->height()))),
                         qPrintable(name));
        }
    }
    // The tab bar writes the navigator; the scope switch lands on the other page's first tab.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("tab1")));
    QCOMPARE(fixture.app->navigator()->accountTab(), AccountSettingsTab::Integrations);
    // After a click the underline still follows the navigator (Ctrl+, and the profile menu
    // open a tab through it).
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Details);
    QQuickItem *tabBar = QmlHarness::find(page, QStringLiteral("settingsTabBar"));
    QTRY_COMPARE(tabBar->property("selection").toInt(), int(AccountSettingsTab::Details));
    const auto underline = [tabBar](const char *tab) {
        return QmlHarness::find(QmlHarness::find(tabBar, QString::fromLatin1(tab)),
                                QStringLiteral("tabBar"))
            ->property("color")
            .value<QColor>()
            .alpha();
    };
    QCOMPARE(underline("tab0"), 255);
    QCOMPARE(underline("tab1"), 0);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("scope-Account")));
    QCOMPARE(fixture.app->navigator()->route(), SettingsRoute::Account);
    fixture.app->navigator()->openTeamSettings(TeamSettingsTab::Topics);
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Details);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("scope-Team")));
    QCOMPARE(fixture.app->navigator()->route(), SettingsRoute::Team);
    QCOMPARE(fixture.app->navigator()->teamTab(), TeamSettingsTab::General);
    // The integration rows open the dashboard's pages.
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Integrations);
    QTRY_VERIFY(shown(page, QStringLiteral("slackRow")) &&
                shown(shown(page, QStringLiteral("slackRow")), QStringLiteral("manageButton")));
    QmlHarness::click(QmlHarness::find(QmlHarness::find(page, QStringLiteral("slackRow")),
                                       QStringLiteral("manageButton")));
    QTRY_COMPARE(fixture.opened.size(), 1);
    QCOMPARE(fixture.opened.first().path(), QStringLiteral("/dashboard/team/integrations"));
    // The tokens tab names the service's MCP address and opens the setup guide on the dashboard
    // (both as the program's own settings name them).
    Config::setAPIURL(fixture.service->baseUrl().toString());
    Config::setDashboardURL(fixture.service->baseUrl().toString());
    const auto restore = qScopeGuard([] {
        Config::setAPIURL(QString());
        Config::setDashboardURL(QString());
    });
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
    QTRY_VERIFY(shown(page, QStringLiteral("mcpGuideButton")));
    const QString mcp =
        fixture.service->baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/mcp");
    QVERIFY2(shown(page, QStringLiteral("sectionSubtitle"))
                 ->property("text")
                 .toString()
                 .endsWith(QStringLiteral(" at %1 with a token as Bearer auth.").arg(mcp)),
             qPrintable(mcp));
    QmlHarness::click(shown(page, QStringLiteral("mcpGuideButton")));
    QTRY_COMPARE(fixture.opened.size(), 2);
    QCOMPARE(fixture.opened.last().host(), fixture.service->baseUrl().host());
    QCOMPARE(fixture.opened.last().path(), QStringLiteral("/docs/mcp-server"));
    // The notifications notice: its button follows the sentence, 10 after its end.
    NotificationAuthState &permission = NotificationAuthState::shared();
    const QString previousPermission = permission.permission();
    const auto restorePermission =
        qScopeGuard([&] { permission.setPermission(previousPermission); });
    permission.setPermission(QStringLiteral("denied"));
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Desktop);
    QTRY_VERIFY(shown(page, QStringLiteral("eventReminders")));
    QmlHarness::click(shown(page, QStringLiteral("eventReminders")));
    QTRY_VERIFY(shown(page, QStringLiteral("notificationNotice")));
    page->window()->resize(QSize(1100, 860));
    QVERIFY(settled(fixture, page->window(), QSize(1100, 860)));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(QStringLiteral("settings-account-desktop-notice.png"))));
    QQuickItem *notice = shown(page, QStringLiteral("notificationNotice"));
    QQuickItem *noticeButton = shown(notice, QStringLiteral("noticeButton"));
    QQuickItem *noticeText = shown(notice, QStringLiteral("noticeText"));
    QVERIFY(noticeButton && noticeText);
    QCOMPARE(noticeButton->x(),
             noticeText->x() + noticeText->property("contentWidth").toReal() + 10);
    QmlHarness::click(shown(page, QStringLiteral("eventReminders")));
    QTRY_VERIFY(!shown(page, QStringLiteral("notificationNotice")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    DesktopSettingsModel::setScreenCheck({});
    DesktopSettingsModel::setScreenVideoCheck({});
}

void SettingsViewTests::freshTokenOutlivesTheTab()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
    QQuickItem *page = loadAccountPage(qml, fixture);
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    auto *tokens = qobject_cast<ApiTokensModel *>(page->property("tokensModel").value<QObject *>());
    QVERIFY(tokens);
    QTRY_COMPARE(tokens->count(), 2);
    tokens->setNewName(QStringLiteral("Claude Desktop"));
    tokens->create();
    QTRY_VERIFY(tokens->hasFreshToken());
    QVERIFY(settled(fixture, page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("settings-token-fresh.png"))));
    QVERIFY(shown(page, QStringLiteral("freshSecret")));
    // The warning ends inside its panel on a narrow page too.
    page->window()->resize(QSize(540, 860));
    QVERIFY(settled(fixture, page->window(), QSize(540, 860)));
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("settings-token-fresh-540.png"))));
    QQuickItem *panel = shown(page, QStringLiteral("freshTokenPanel"));
    QQuickItem *warning = shown(panel, QStringLiteral("freshTokenWarning"));
    QVERIFY(warning);
    const qreal warningEnd =
        warning->mapToScene(QPointF(warning->property("contentWidth").toReal(), 0)).x();
    QVERIFY2(warningEnd <= panel->mapToScene(QPointF(panel->width() - 14, 0)).x(),
             qPrintable(QString::number(warningEnd)));
    QVERIFY(warning->property("lineCount").toInt() > 1);
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Security);
    QTRY_VERIFY(!shown(page, QStringLiteral("freshSecret")));
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
    QTRY_VERIFY(shown(page, QStringLiteral("freshTokenPanel")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The first token made while the list cannot be read: its secret and the failure show, never
// "No active tokens." beside them.
void SettingsViewTests::failedTokenReadShowsOnlyItsError()
{
    WindowFixture fixture;
    fixture.service->state().insert(QStringLiteral("apiTokens"), QJsonArray());
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
    QQuickItem *page = loadAccountPage(qml, fixture);
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::fillWindow(page);
    auto *tokens = qobject_cast<ApiTokensModel *>(page->property("tokensModel").value<QObject *>());
    QVERIFY(tokens);
    QTRY_VERIFY(shown(page, QStringLiteral("noTokens")));
    fixture.service->override("GET", QStringLiteral("/user/tokens"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("Token store unavailable"));
                              });
    tokens->setNewName(QStringLiteral("Claude Desktop"));
    tokens->create();
    QTRY_VERIFY(!tokens->creating());
    QVERIFY(settled(fixture, page->window()));
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("settings-token-read-failed.png"))));
    QVERIFY(shown(page, QStringLiteral("freshTokenPanel")));
    QVERIFY(shown(page, QStringLiteral("tokenError")));
    QVERIFY(!shown(page, QStringLiteral("noTokens")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A long token name ends before "Last used" and Revoke, inside its card, at every width; and a
// long list builds only the rows in view.
void SettingsViewTests::tokenRowsKeepTheirPlace()
{
    WindowFixture fixture;
    QJsonArray tokens;
    for (int i = 0; i < 300; ++i)
        tokens.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("tok_%1").arg(i)},
            {QStringLiteral("userId"), QStringLiteral("u_ana")},
            {QStringLiteral("name"),
             i == 0 ? QStringLiteral("Continuous integration runner for the platform team's "
                                     "nightly release and deployment pipeline")
                    : QStringLiteral("Token %1").arg(i)},
            {QStringLiteral("tokenPrefix"),
             QStringLiteral("mvr_%1").arg(i, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("lastUsedAt"), QStringLiteral("2026-03-02T10:15:00Z")}});
    fixture.service->state().insert(QStringLiteral("apiTokens"), tokens);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
    QQuickItem *page = loadAccountPage(qml, fixture);
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    auto *model = qobject_cast<ApiTokensModel *>(page->property("tokensModel").value<QObject *>());
    QTRY_COMPARE(model->count(), 300);
    for (const QSize size : {QSize(1100, 860), QSize(540, 900)}) {
        page->window()->resize(size);
        QVERIFY(settled(fixture, page->window(), size));
        QQuickItem *row = shown(page, QStringLiteral("tokenRow-tok_0"));
        QVERIFY(row);
        const auto box = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF name = box(shown(row, QStringLiteral("tokenName")));
        const QRectF usage = box(shown(row, QStringLiteral("tokenUsage")));
        const QRectF revoke = box(shown(row, QStringLiteral("revokeButton")));
        const QRectF card = box(row);
        // 12 either side of a flexible space of at least 12 between the name and its usage.
        QVERIFY2(usage.left() - name.right() >= 36,
                 qPrintable(QStringLiteral("width %1: %2 apart")
                                .arg(size.width())
                                .arg(usage.left() - name.right())));
        QVERIFY(usage.right() <= revoke.left());
        QVERIFY(name.left() >= card.left() && revoke.right() <= card.right());
        QVERIFY(card.right() <= size.width());
        // Past 8 rows, half of the ninth shows under them: the list goes on.
        const qreal listHeight = QmlHarness::find(page, QStringLiteral("tokenList"))->height();
        QVERIFY(listHeight > 8 * card.height() && listHeight < 9 * card.height());
        QVERIFY(QmlHarness::grab(
            page->window(),
            output(QStringLiteral("settings-account-tokens-long-%1.png").arg(size.width()))));
    }
    int built = 0;
    std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QStringLiteral("tokenRow-")))
            ++built;
        for (QQuickItem *child : item->childItems())
            count(child);
    };
    count(page);
    QVERIFY2(built < 40, qPrintable(QString::number(built)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void SettingsViewTests::teamTabsWideAndNarrow()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::General, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    const QList<QPair<TeamSettingsTab::Value, QString>> tabs{
        {TeamSettingsTab::General, QStringLiteral("general")},
        {TeamSettingsTab::Members, QStringLiteral("members")},
        {TeamSettingsTab::Contacts, QStringLiteral("contacts")},
        {TeamSettingsTab::Topics, QStringLiteral("topics")}};
    for (const QSize size : {QSize(1100, 1000), QSize(720, 1100)}) {
        page->window()->resize(size);
        for (const auto &[tab, name] : tabs) {
            fixture.app->navigator()->openTeamSettings(tab);
            QVERIFY(settled(fixture, page->window(), size));
            const QImage grab = page->window()->grabWindow();
            QVERIFY(grab.save(
                output(QStringLiteral("settings-team-%1-%2.png").arg(name).arg(size.width()))));
            verifyHairline(page, grab);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // "Team" here does nothing; "Account" lands on the account page's first tab, not on the one
    // shown there last.
    fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Security);
    fixture.app->navigator()->openTeamSettings(TeamSettingsTab::Contacts);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("scope-Team")));
    QCOMPARE(fixture.app->navigator()->route(), SettingsRoute::Team);
    QCOMPARE(fixture.app->navigator()->teamTab(), TeamSettingsTab::Contacts);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("scope-Account")));
    QCOMPARE(fixture.app->navigator()->route(), SettingsRoute::Account);
    QCOMPARE(fixture.app->navigator()->accountTab(), AccountSettingsTab::Details);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The add form's fields and buttons share one centre line (the form wraps only in a narrow
// window); "MEMBER" stands 7 after the name; name and e-mail columns are as wide as each other.
void SettingsViewTests::contactsFormAndRenameLineUp()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Contacts, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("addContactButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("contact-ct_ana")));
    QVERIFY(settled(fixture, page->window(), QSize(1100, 900)));
    QmlHarness::click(shown(page, QStringLiteral("addContactButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("addContactSubmit")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(QmlHarness::find(shown(page, QStringLiteral("contact-ct_legal")),
                                       QStringLiteral("startRename")));
    QTRY_VERIFY(shown(page, QStringLiteral("renameField")));
    const auto middle = [](QQuickItem *item) {
        return item->mapToScene(QPointF(0, item->height() / 2)).y();
    };
    const auto left = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).x(); };
    for (const QSize size : {QSize(1100, 900), QSize(720, 1000)}) {
        page->window()->resize(size);
        QVERIFY(settled(fixture, page->window(), size));
        QVERIFY(QmlHarness::grab(
            page->window(),
            output(QStringLiteral("settings-team-contacts-editing-%1.png").arg(size.width()))));
        // One row at both widths (the fields narrow rather than wrap), centred to the pixel.
        const qreal line = middle(shown(page, QStringLiteral("contactNameField")));
        for (const char *name : {"contactEmailField", "addContactSubmit"})
            QVERIFY2(std::abs(middle(shown(page, QString::fromLatin1(name))) - line) <= 0.5, name);
        QQuickItem *ana = shown(page, QStringLiteral("contact-ct_ana"));
        QQuickItem *name = QmlHarness::find(ana, QStringLiteral("contactName"));
        QQuickItem *label = QmlHarness::find(ana, QStringLiteral("memberLabel"));
        QVERIFY(name && label && label->isVisible());
        QCOMPARE(left(label), left(name) + name->width() + 7);

        // The row's icon buttons are the icons themselves, 14 square: the pencil and, while
        // renaming, "x" end flush with the row, "check" stands 8 before "x".
        QQuickItem *legal = shown(page, QStringLiteral("contact-ct_legal"));
        QQuickItem *pencil = shown(ana, QStringLiteral("startRename"));
        QQuickItem *save = shown(legal, QStringLiteral("saveRename"));
        QQuickItem *cancel = shown(legal, QStringLiteral("cancelRename"));
        QVERIFY(pencil && save && cancel);
        const qreal rowEnd = left(ana) + ana->width();
        for (QQuickItem *button : {pencil, save, cancel}) {
            QCOMPARE(button->size(), QSizeF(14, 14));
            QVERIFY2(!button->property("background").value<QQuickItem *>(),
                     qPrintable(button->objectName()));
        }
        QCOMPARE(left(pencil) + 14, rowEnd);
        QCOMPARE(left(cancel) + 14, rowEnd);
        QCOMPARE(left(save) + 14 + 8, left(cancel));
        QCOMPARE(middle(save), middle(shown(legal, QStringLiteral("renameField"))));
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The add form closed by "Add Contact" keeps what was typed for the next opening; "Cancel"
// empties it; Return in a field submits nothing. None of them sends a request.
void SettingsViewTests::contactFormCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("textsKept");
    QTest::addRow("Add Contact") << QStringLiteral("addContactButton") << false << true;
    QTest::addRow("Cancel") << QStringLiteral("cancelAddContact") << false << false;
    QTest::addRow("Return in a field") << QStringLiteral("return") << true << true;
}

void SettingsViewTests::contactFormCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, stillOpen);
    QFETCH(bool, textsKept);
    WindowFixture fixture;
    QStringList posted;
    fixture.service->setObserver([&posted](const LocalService::Request &request) {
        if (request.method == "POST")
            posted << request.path;
    });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Contacts, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("contact-ct_ana")));
    QVERIFY(settled(fixture, page->window(), QSize(1100, 900)));
    QmlHarness::click(shown(page, QStringLiteral("addContactButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("contactNameField")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *name = shown(page, QStringLiteral("contactNameField"));
    QQuickItem *email = shown(page, QStringLiteral("contactEmailField"));
    QmlHarness::click(name);
    typeInto(page->window(), QStringLiteral("Nia Holt"));
    QmlHarness::click(email);
    typeInto(page->window(), QStringLiteral("nia@example.com"));

    if (how == u"return")
        QTest::keyClick(page->window(), Qt::Key_Return);
    else
        QmlHarness::click(shown(page, how));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(bool(shown(page, QStringLiteral("addContactForm"))), stillOpen);
    if (!stillOpen) {
        QmlHarness::click(shown(page, QStringLiteral("addContactButton")));
        QTRY_VERIFY(shown(page, QStringLiteral("addContactForm")));
    }
    QCOMPARE(name->property("text").toString(), textsKept ? QStringLiteral("Nia Holt") : QString());
    QCOMPARE(email->property("text").toString(),
             textsKept ? QStringLiteral("nia@example.com") : QString());
    QCOMPARE(posted, QStringList());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// An add that succeeds empties the fields that still hold what was sent; a field typed into
// while the contact was added keeps its text, and the form stays open with it.
void SettingsViewTests::contactTypedDuringAnAddStays_data()
{
    QTest::addColumn<QString>("typedMeanwhile"); // into the name field, while the add runs
    QTest::addColumn<bool>("stillOpen");
    QTest::addRow("nothing typed") << QString() << false;
    QTest::addRow("a next name begun") << QStringLiteral(" Jr") << true;
}

void SettingsViewTests::contactTypedDuringAnAddStays()
{
    QFETCH(QString, typedMeanwhile);
    QFETCH(bool, stillOpen);
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Contacts, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("contact-ct_ana")));
    QVERIFY(settled(fixture, page->window(), QSize(1100, 900)));
    TestSupport::HeldRoute held(*fixture.service, "POST", QStringLiteral("/team/:teamId/contacts"));
    QmlHarness::click(shown(page, QStringLiteral("addContactButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("contactNameField")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *name = shown(page, QStringLiteral("contactNameField"));
    QQuickItem *email = shown(page, QStringLiteral("contactEmailField"));
    QmlHarness::click(name);
    typeInto(page->window(), QStringLiteral("Nia Holt"));
    QmlHarness::click(email);
    typeInto(page->window(), QStringLiteral("nia@example.com"));
    QmlHarness::click(shown(page, QStringLiteral("addContactSubmit")));
    QTRY_COMPARE(held.waiting(), 1);
    if (!typedMeanwhile.isEmpty()) {
        QmlHarness::click(name);
        QTest::keyClick(page->window(), Qt::Key_End);
        typeInto(page->window(), typedMeanwhile);
    }
    QQuickItem *submit = QmlHarness::find(page, QStringLiteral("addContactSubmit"));
    QVERIFY(!submit->isEnabled());
    held.stopHolding();
    // Added and the list read again.
    QTRY_VERIFY(submit->isEnabled());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(bool(shown(page, QStringLiteral("addContactForm"))), stillOpen);
    QCOMPARE(name->property("text").toString(),
             stillOpen ? QStringLiteral("Nia Holt") + typedMeanwhile : QString());
    QCOMPARE(email->property("text").toString(), QString());
    QCOMPARE(held.count(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// In the rename field Return saves the name trimmed of its blanks and ends renaming; blanks
// save nothing and stay; Escape ends renaming without a request, and the page stays.
void SettingsViewTests::renameFieldKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("stillEditing");
    QTest::addColumn<QString>("nameShown");
    QTest::addRow("Return saves") << QStringLiteral("  Legal desk ") << int(Qt::Key_Return)
                                  << QStringLiteral(R"({"name":"Legal desk"})") << false
                                  << QStringLiteral("Legal desk");
    QTest::addRow("Return on blanks")
        << QStringLiteral("   ") << int(Qt::Key_Return) << QString() << true << QString();
    QTest::addRow("Escape cancels") << QStringLiteral("Legal desk") << int(Qt::Key_Escape)
                                    << QString() << false << QStringLiteral("Legal team");
}

void SettingsViewTests::renameFieldKeys()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, sent);
    QFETCH(bool, stillEditing);
    QFETCH(QString, nameShown);
    WindowFixture fixture;
    QStringList patched;
    fixture.service->setObserver([&patched](const LocalService::Request &request) {
        if (request.method == "PATCH")
            patched << QString::fromUtf8(request.body);
    });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Contacts, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("contact-ct_legal")));
    QVERIFY(settled(fixture, page->window(), QSize(1100, 900)));
    const auto row = [page] { return shown(page, QStringLiteral("contact-ct_legal")); };
    QmlHarness::click(QmlHarness::find(row(), QStringLiteral("startRename")));
    QTRY_VERIFY(shown(row(), QStringLiteral("renameField")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *field = shown(row(), QStringLiteral("renameField"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Legal team"));
    QVERIFY(!field->hasActiveFocus());
    QmlHarness::click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(page->window(), Qt::Key_A, Qt::ControlModifier);
    typeInto(page->window(), typed);
    QCOMPARE(shown(row(), QStringLiteral("saveRename"))->isEnabled(), !typed.trimmed().isEmpty());

    QTest::keyClick(page->window(), Qt::Key(key));
    if (sent.isEmpty()) {
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QCOMPARE(patched, QStringList());
    } else {
        QTRY_COMPARE(patched, QStringList{sent});
    }
    QTRY_COMPARE(bool(shown(row(), QStringLiteral("renameField"))), stillEditing);
    if (stillEditing)
        QCOMPARE(field->property("text").toString(), typed);
    else
        QTRY_COMPARE(shown(row(), QStringLiteral("contactName"))->property("text").toString(),
                     nameShown);
    QCOMPARE(fixture.app->navigator()->route(), SettingsRoute::Team);
    QCOMPARE(fixture.app->navigator()->teamTab(), TeamSettingsTab::Contacts);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A member sees the workspace's switches locked: the auto-join switch as it is, the email recap
// dimmed once (0.6 for the whole control); the auto-join box keeps its outline beside the rows.
void SettingsViewTests::generalTabForAMember()
{
    WindowFixture fixture;
    fixture.setViewerRole(QStringLiteral("member"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::General, QSize(1100, 1000));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    for (const QSize size : {QSize(1100, 1000), QSize(720, 1100)}) {
        page->window()->resize(size);
        QVERIFY(settled(fixture, page->window(), size));
        const QImage grab = page->window()->grabWindow();
        QVERIFY(grab.save(
            output(QStringLiteral("settings-team-general-member-%1.png").arg(size.width()))));
        // How the pill of a switch is drawn: its own opacity and that of everything above it.
        const auto drawnOpacity = [page](QQuickItem *item) {
            qreal opacity = 1;
            for (; item && item != page; item = item->parentItem())
                opacity *= item->opacity();
            return opacity;
        };
        const auto pill = [page](QQuickItem *within, const char *name) {
            QQuickItem *control = QmlHarness::find(within, QString::fromLatin1(name));
            return control ? control->property("indicator").value<QQuickItem *>() : nullptr;
        };
        QQuickItem *autoJoin = pill(page, "autoJoinSwitch");
        QQuickItem *recap =
            pill(QmlHarness::find(page, QStringLiteral("emailRecapToggle")), "toggleSwitch");
        QVERIFY(autoJoin && recap);
        QVERIFY(!autoJoin->parentItem()->isEnabled());
        QCOMPARE(drawnOpacity(autoJoin), 0.5);
        QCOMPARE(drawnOpacity(recap), 0.6);
        // The outline beside each row: the box's edge is not the row's fill.
        QQuickItem *box = QmlHarness::find(page, QStringLiteral("autoJoinBox"));
        QVERIFY(box);
        const qreal ratio = grab.devicePixelRatio();
        for (const char *name : {"optionEvery", "optionOrganize", "optionInvited"}) {
            QQuickItem *row = QmlHarness::find(box, QString::fromLatin1(name));
            const QPointF middle = row->mapToScene(QPointF(0, row->height() / 2)) * ratio;
            const QPointF edge = box->mapToScene(QPointF(0, 0)) * ratio;
            const QColor outline(grab.pixel(int(edge.x()), int(middle.y())));
            const QColor fill(grab.pixel(int(edge.x() + 6 * ratio), int(middle.y())));
            QVERIFY2(outline != fill, name);
        }
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A member (here one whose role is "Admin", which is not "admin") sees the members table and the
// header card, but a grey "Invite Member" that opens nothing, no invitations and no remove
// buttons; the member's own role shows as it came, on the grey badge.
void SettingsViewTests::membersTabForAMember()
{
    WindowFixture fixture;
    fixture.setViewerRole(QStringLiteral("Admin"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Members, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    for (const QSize size : {QSize(1100, 900), QSize(720, 1000)}) {
        page->window()->resize(size);
        QVERIFY(settled(fixture, page->window(), size));
        QVERIFY(QmlHarness::grab(
            page->window(),
            output(QStringLiteral("settings-team-members-member-%1.png").arg(size.width()))));
        QVERIFY(shown(page, QStringLiteral("membersCard")));
        for (const char *id : {"u_ana", "u_ben", "u_chen", "u_dana"})
            QVERIFY2(shown(page, QStringLiteral("member-%1").arg(QLatin1String(id))), id);
        QVERIFY(!shown(page, QStringLiteral("invitesCard")));
        QVERIFY(!shown(page, QStringLiteral("removeMember")));
        // The table fills its card and no more: nothing to scroll sideways to.
        QQuickItem *table = shown(page, QStringLiteral("membersTable"));
        QVERIFY(table);
        QCOMPARE(table->property("contentWidth").toReal(), table->width());
    }
    QQuickItem *invite = shown(page, QStringLiteral("inviteMemberButton"));
    QVERIFY(invite);
    QVERIFY(!invite->isEnabled());
    QCOMPARE(
        invite->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
        QColor(QStringLiteral("#9CA3AF")));
    QmlHarness::click(invite);
    QVERIFY(!shown(page, QStringLiteral("inviteEmailField")));
    QQuickItem *role =
        QmlHarness::find(shown(page, QStringLiteral("member-u_ana")), QStringLiteral("memberRole"));
    QVERIFY(role && role->isVisible());
    QCOMPARE(role->property("text").toString(), QStringLiteral("Admin"));
    QCOMPARE(role->property("background").value<QColor>(), QColor(QStringLiteral("#F3F4F6")));

    // A calendar logo's label floats over it while the pointer is on it, one logo at a time.
    QQuickItem *ben = shown(page, QStringLiteral("member-u_ben"));
    QQuickItem *google = QmlHarness::find(ben, QStringLiteral("integration-google-calendar"));
    QQuickItem *microsoft = QmlHarness::find(ben, QStringLiteral("integration-microsoft"));
    QVERIFY(google && microsoft);
    const auto tip = [](QQuickItem *logo) {
        QQuickItem *label = QmlHarness::find(logo, QStringLiteral("integrationTip"));
        return label && label->isVisible() ? label : nullptr;
    };
    const auto centre = [](QQuickItem *logo) {
        return logo->mapToScene(QPointF(logo->width() / 2, logo->height() / 2)).toPoint();
    };
    QTest::mouseMove(page->window(), centre(google));
    QTRY_VERIFY(tip(google));
    QVERIFY(tip(google)->mapToScene(QPointF(0, tip(google)->height())).y() <
            google->mapToScene(QPointF(0, 0)).y());
    QTest::mouseMove(page->window(), centre(microsoft));
    QTRY_VERIFY(tip(microsoft));
    QVERIFY(!tip(google));
    QTest::mouseMove(page->window(), QPoint(5, 5));
    QTRY_VERIFY(!tip(microsoft));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// How many items under `item` are named with `prefix` (the rows of a list that are built).
static int builtNamed(QQuickItem *item, const QString &prefix)
{
    int count = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        count += builtNamed(child, prefix);
    return count;
}

// The model behind the tab that shows the item named `name`, read from the tab's `property`.
template <typename Model>
static Model *tabModel(QQuickItem *page, const char *name, const char *property)
{
    for (QQuickItem *item = QmlHarness::find(page, QLatin1String(name)); item;
         item = item->parentItem())
        if (auto *model = qobject_cast<Model *>(item->property(property).value<QObject *>()))
            return model;
    return nullptr;
}

// A service listing hundreds of members and contacts: the tabs make their first rows only, and
// more as the page is scrolled toward the end of them, while the counts are of every one held.
// Who may be removed follows the session for the rows not made yet too.
void SettingsViewTests::longListsAreMadeAsScrolledTo()
{
    WindowFixture fixture;
    fixture.service->setFlood({400, 0, false});
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Members, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    TeamMembersModel *members = nullptr;
    QTRY_VERIFY((members = tabModel<TeamMembersModel>(page, "membersCard", "membersModel")) &&
                !members->loading());
    QVERIFY(settled(fixture, page->window()));
    QQuickItem *scroll = QmlHarness::find(page, QStringLiteral("settingsScroll"));
    QVERIFY(scroll);
    // Scrolls to the end of the page as it stands (it grows as rows are made after a scroll).
    const auto toTheEnd = [scroll] {
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toReal() -
                                                          scroll->height()));
        return true;
    };
    const int held = members->members()->total();
    QCOMPARE(held, int(TeamMembersModel::mostRows));
    QVERIFY(members->unlistedMembers() > 0);
    const auto memberRows = [page] { return builtNamed(page, QStringLiteral("member-")); };
    const auto inviteRows = [page] { return builtNamed(page, QStringLiteral("invite-")); };
    // Made: what fills the view and the next view's worth, a stretch at a time. The members'
    // table starts below that, past the invitations: it keeps its first stretch, however its
    // rows and the invitations' came in the same turn.
    QVERIFY2(memberRows() + inviteRows() < held / 2,
             qPrintable(QStringLiteral("%1 + %2").arg(memberRows()).arg(inviteRows())));
    QCOMPARE(memberRows(), TeamMembersModel::shownStretch);
    QCOMPARE(QmlHarness::find(page, QStringLiteral("membersCount"))->property("text").toString(),
             QStringLiteral("Team Members (%1)").arg(held + members->unlistedMembers()));
    QCOMPARE(QmlHarness::find(page, QStringLiteral("invitesCount"))->property("text").toString(),
             QStringLiteral("Pending Invitations (%1)")
                 .arg(members->invites()->total() + members->unlistedInvites()));

    // The viewer is no longer an admin: scrolled to the end, every member is made, and none of
    // them, the ones made since included, offers its removal.
    fixture.setViewerRole(QStringLiteral("member"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QVERIFY(!members->isAdmin());
    QTRY_VERIFY(!shown(page, QStringLiteral("invitesCard")));
    for (int made = memberRows(); made < held; made = memberRows()) {
        QTRY_VERIFY2(toTheEnd() && memberRows() > made, qPrintable(QString::number(made)));
    }
    QCOMPARE(memberRows(), held);
    QCOMPARE(members->members()->total(), held);
    QVERIFY(!shown(page, QStringLiteral("removeMember")));
    QVERIFY(shown(page, QStringLiteral("unlistedMembers")));

    // An admin again: every member but the viewer may be removed, made or not.
    fixture.setViewerRole(QStringLiteral("admin"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QTRY_VERIFY(shown(page, QStringLiteral("invitesCard")));
    const QStringList rights = members->members()->column(QStringLiteral("canRemove"));
    QCOMPARE(rights.count(QStringLiteral("false")), 1);
    QCOMPARE(rights.size(), held);

    // Contacts: the first rows, then more as the page nears their end; the count is of all.
    fixture.app->navigator()->openTeamSettings(TeamSettingsTab::Contacts);
    TeamContactsModel *contacts = nullptr;
    QTRY_VERIFY((contacts = tabModel<TeamContactsModel>(page, "contactsCard", "contactsModel")) &&
                contacts->listRead());
    QVERIFY(settled(fixture, page->window()));
    const auto contactRows = [page] { return builtNamed(page, QStringLiteral("contact-")); };
    const int first = contactRows();
    QVERIFY2(first < contacts->visible()->total() / 2, qPrintable(QString::number(first)));
    QCOMPARE(shown(page, QStringLiteral("contactsCount"))->property("text").toString(),
             QStringLiteral("Contacts (%1)").arg(contacts->totalCount()));
    QVERIFY(contacts->totalCount() > contacts->visible()->total());
    QTRY_VERIFY(toTheEnd() && contactRows() > first);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Contacts and topics whose lists could not be read show the failure alone, never "No contacts
// yet" beside it; nor does an empty state show while the first read is under way.
void SettingsViewTests::unreadTeamListsShowOnlyTheirError()
{
    WindowFixture fixture;
    QList<LocalService::Reply> held;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/contacts"),
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held.append(reply); });
    fixture.service->override("GET", QStringLiteral("/team/:teamId/topic-trackers"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(503, QStringLiteral("unavailable"),
                                              QStringLiteral("Try again soon"));
                              });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Contacts, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_COMPARE(held.size(), 1);
    QVERIFY(!shown(page, QStringLiteral("contactsEmpty")));
    held.first().error(503, QStringLiteral("unavailable"), QStringLiteral("Try again soon"));
    QTRY_VERIFY(shown(page, QStringLiteral("contactsError")));
    QVERIFY(!shown(page, QStringLiteral("contactsEmpty")));

    fixture.app->navigator()->openTeamSettings(TeamSettingsTab::Topics);
    QTRY_VERIFY(shown(page, QStringLiteral("topicsError")));
    QVERIFY(settled(fixture, page->window()));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(QStringLiteral("settings-team-topics-unread.png"))));
    QVERIFY(!shown(page, QStringLiteral("topicsEmpty")));

    // Another workspace whose lists are read and empty: the empty states, and no error.
    const auto none = [](const LocalService::Request &, LocalService::Reply &reply) {
        reply.envelope(QJsonArray());
    };
    fixture.service->override("GET", QStringLiteral("/team/:teamId/contacts"), none);
    fixture.service->override("GET", QStringLiteral("/team/:teamId/topic-trackers"), none);
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_VERIFY(shown(page, QStringLiteral("topicsEmpty")));
    QVERIFY(!shown(page, QStringLiteral("topicsError")));
    fixture.app->navigator()->openTeamSettings(TeamSettingsTab::Contacts);
    QTRY_VERIFY(shown(page, QStringLiteral("contactsEmpty")));
    QVERIFY(!shown(page, QStringLiteral("contactsError")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void SettingsViewTests::phraseFieldCommitsAsTyped()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Topics, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("phraseField")));
    QQuickItem *field = shown(page, QStringLiteral("phraseField"));
    QVERIFY(field);
    auto *topics =
        qobject_cast<TopicTrackersModel *>(field->property("trackers").value<QObject *>());
    QVERIFY(topics);
    // A name that matches no topic leaves no room where the suggestions were.
    QTRY_VERIFY(shown(page, QStringLiteral("suggestions")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    const qreal fieldY = field->mapToScene(QPointF(0, 0)).y();
    const qreal listHeight = shown(page, QStringLiteral("suggestions"))->height();
    QVERIFY(listHeight > 0);
    QmlHarness::click(shown(page, QStringLiteral("topicNameField")));
    typeInto(page->window(), QStringLiteral("Q"));
    QCOMPARE(topics->name(), QStringLiteral("Q"));
    QVERIFY(!shown(page, QStringLiteral("suggestions")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(field->mapToScene(QPointF(0, 0)).y(), fieldY - listHeight - 12);
    // The scope switch is labelled in front, as a labelled switch is drawn.
    QQuickItem *scopeLabel = shown(page, QStringLiteral("topicScopeLabel"));
    QQuickItem *scopeSwitch = shown(page, QStringLiteral("topicScopeSwitch"));
    QVERIFY(scopeLabel && scopeSwitch);
    QVERIFY(scopeLabel->mapToScene(QPointF(scopeLabel->width(), 0)).x() <
            scopeSwitch->mapToScene(QPointF(0, 0)).x());
    QmlHarness::click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    typeInto(page->window(), QStringLiteral("renewal,"));
    QCOMPARE(topics->phrases(), QStringList{"renewal"});
    QCOMPARE(field->property("text").toString(), QString());
    typeInto(page->window(), QStringLiteral("\"net, 30"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("\"net, 30"));
    typeInto(page->window(), QStringLiteral("\""));
    QCOMPARE(topics->phrases(), (QStringList{"renewal", "net, 30"}));
    // A paste commits everything it brings; the field's own paste adds nothing more.
    QGuiApplication::clipboard()->setText(QStringLiteral("churn, upsell"));
    QTest::keySequence(page->window(), QKeySequence::Paste);
    QCOMPARE(topics->phrases(), (QStringList{"renewal", "net, 30", "churn", "upsell"}));
    QCOMPARE(field->property("text").toString(), QString());
    typeInto(page->window(), QStringLiteral("seats"));
    QTest::keyClick(page->window(), Qt::Key_Return);
    QCOMPARE(topics->phrases().last(), QStringLiteral("seats"));
    // Backspace in the empty field removes no chip.
    QTest::keyClick(page->window(), Qt::Key_Backspace);
    QCOMPARE(topics->phrases().size(), 5);
    QVERIFY(settled(fixture, page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("settings-team-phrases.png"))));
    // A paste with no text to bring leaves the phrase being typed as it is.
    typeInto(page->window(), QStringLiteral("sea"));
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(page->window(), QKeySequence::Paste);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QTest::keySequence(page->window(), QKeySequence::Paste);
    QCOMPARE(topics->phrases().size(), 5);
    QCOMPARE(field->property("text").toString(), QStringLiteral("sea"));
    QCOMPARE(topics->phraseDraft(), QStringLiteral("sea"));
    // A chip's "x" takes that phrase alone off the list.
    QmlHarness::click(QmlHarness::find(shown(page, QStringLiteral("pending-churn")),
                                       QStringLiteral("removePending")));
    QCOMPARE(topics->phrases(), (QStringList{"renewal", "net, 30", "upsell", "seats"}));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Return in a topic's "Add phrase" field adds the text as one phrase and empties the field once
// it is stored; blanks send nothing and just leave. The field's text sits on the card's padding,
// with no frame of its own.
void SettingsViewTests::cardPhraseFieldAddsOnReturn()
{
    WindowFixture fixture;
    QStringList added;
    fixture.service->setObserver([&added](const LocalService::Request &request) {
        if (request.method == "POST" && request.path.endsWith(QStringLiteral("/phrases")))
            added << QString::fromUtf8(request.body);
    });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Topics, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("addPhraseField")));
    QQuickItem *field = shown(page, QStringLiteral("addPhraseField"));
    QQuickItem *card = field->parentItem();
    while (card && !card->objectName().startsWith(QStringLiteral("tracker-")))
        card = card->parentItem();
    QVERIFY(card);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(field->property("topPadding").toReal(), 0.0);
    QCOMPARE(field->property("bottomPadding").toReal(), 0.0);
    QCOMPARE(field->mapToItem(card, QPointF(0, field->height())).y(), card->height() - 16);
    // Its text starts where the card's name and chips start.
    QCOMPARE(field->mapToItem(card, QPointF(field->property("leftPadding").toReal(), 0)).x(), 16.0);

    QmlHarness::click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    typeInto(page->window(), QStringLiteral("net, 30 \"days\""));
    QTest::keyClick(page->window(), Qt::Key_Return);
    QTRY_COMPARE(added.size(), 1);
    QTRY_COMPARE(field->property("text").toString(), QString());
    QCOMPARE(QJsonDocument::fromJson(added.first().toUtf8())
                 .object()
                 .value(QStringLiteral("phrase"))
                 .toString(),
             QStringLiteral("net, 30 \"days\""));

    typeInto(page->window(), QStringLiteral("   "));
    QTest::keyClick(page->window(), Qt::Key_Return);
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(added.size(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A phrase's "x" and a card's trash remove their own: the request names that topic and that
// phrase, and only that chip or card goes.
void SettingsViewTests::cardButtonsRemoveTheirOwn()
{
    WindowFixture fixture;
    QStringList removed;
    fixture.service->setObserver([&removed](const LocalService::Request &request) {
        if (request.method == "DELETE")
            removed << request.path;
    });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Topics, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("tracker-tt_mine")));
    auto *topics = qobject_cast<TopicTrackersModel *>(
        shown(page, QStringLiteral("tracker-tt_mine"))->property("trackers").value<QObject *>());
    QVERIFY(topics);
    topics->setTab(QStringLiteral("team"));
    QTRY_VERIFY(shown(page, QStringLiteral("tracker-tt_security")));
    QQuickItem *pricing = shown(page, QStringLiteral("tracker-tt_pricing"));
    QVERIFY(pricing && shown(pricing, QStringLiteral("chip-pricing")));
    QQuickItem *budget = shown(pricing, QStringLiteral("chip-budget"));
    QVERIFY(budget);

    // A chip's remove button shows its tip while the pointer rests on it.
    QQuickItem *remove = shown(budget, QStringLiteral("removePhrase"));
    QVERIFY(remove);
    const auto tip = [page] {
        return shown(page->window()->contentItem(), QStringLiteral("toolTipText"));
    };
    QVERIFY(!tip());
    // Laid out first: the pointer stays on the button while the tip takes its delay.
    QVERIFY(settled(fixture, page->window()));
    QTest::mouseMove(
        page->window(),
        remove->mapToScene(QPointF(remove->width() / 2, remove->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(remove->property("hovering").toBool(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(tip(), 10000);
    QCOMPARE(tip()->property("text").toString(), QStringLiteral("Remove phrase"));
    QTest::mouseMove(page->window(), QPoint(5, 5));
    QTRY_VERIFY(!tip());

    QmlHarness::click(remove);
    QTRY_COMPARE(removed, QStringList{QStringLiteral(
                              "/team/tm_lumen/topic-trackers/tt_pricing/phrases/tp_2")});
    QTRY_VERIFY(!shown(pricing, QStringLiteral("chip-budget")));
    QVERIFY(shown(pricing, QStringLiteral("chip-pricing")));

    QmlHarness::click(
        shown(shown(page, QStringLiteral("tracker-tt_security")), QStringLiteral("deleteTracker")));
    QTRY_COMPARE(removed.size(), 2);
    QCOMPARE(removed.last(), QStringLiteral("/team/tm_lumen/topic-trackers/tt_security"));
    QTRY_VERIFY(!shown(page, QStringLiteral("tracker-tt_security")));
    QVERIFY(shown(page, QStringLiteral("tracker-tt_pricing")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A topic name too long for its row wraps before the trash button and inside the card.
void SettingsViewTests::longTopicNameWrapsBeforeTrash()
{
    WindowFixture fixture;
    fixture.service->override("GET", QStringLiteral("/team/:teamId/topic-trackers"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(QJsonArray{QJsonObject{
                                      {"id", "tt_long"},
                                      {"name", QStringLiteral("Renewals ").repeated(16).trimmed()},
                                      {"scope", "personal"},
                                      {"phrases", QJsonArray()}}});
                              });
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Topics, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("tracker-tt_long")));
    QQuickItem *card = shown(page, QStringLiteral("tracker-tt_long"));
    QQuickItem *title = shown(card, QStringLiteral("trackerName"));
    QQuickItem *trash = shown(card, QStringLiteral("deleteTracker"));
    QVERIFY(title && trash);
    for (const QSize size : {QSize(1100, 900), QSize(720, 1000)}) {
        page->window()->resize(size);
        QVERIFY(settled(fixture, page->window(), size));
        QVERIFY(title->property("lineCount").toInt() > 1);
        const qreal right =
            title->mapToItem(card, QPointF(title->property("contentWidth").toReal(), 0)).x();
        QVERIFY2(right <= trash->mapToItem(card, QPointF(0, 0)).x(),
                 qPrintable(QString::number(right)));
        QVERIFY(right <= card->width() - 16);
        // The card grows with the name: its bottom stays 16 under the header.
        QVERIFY(title->mapToItem(card, QPointF(0, title->height())).y() <= card->height() - 16);
    }
    QVERIFY(
        QmlHarness::grab(page->window(), output(QStringLiteral("settings-team-topic-long.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// "Send invite" is disabled while its invitation is on its way, and takes clicks again after.
void SettingsViewTests::inviteButtonWaitsForItsRequest()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Members, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteMemberButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteMemberButton"))->isEnabled());
    QmlHarness::click(shown(page, QStringLiteral("inviteMemberButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteEmailField")));
    QmlHarness::click(shown(page, QStringLiteral("inviteEmailField")));
    QQuickItem *field = shown(page, QStringLiteral("inviteEmailField"));
    QQuickItem *send = shown(page, QStringLiteral("sendInviteButton"));
    QVERIFY(send && send->isEnabled());
    const auto invites = [&fixture] {
        return fixture.service->requestLog().filter(QStringLiteral("/invite")).size();
    };

    // Only blanks: the press sends nothing and the row stays as it is.
    typeInto(page->window(), QStringLiteral("   "));
    QmlHarness::click(send);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(invites(), 0);
    QVERIFY(send->isEnabled());
    QCOMPARE(shown(page, QStringLiteral("inviteEmailField")), field);

    // Refused by the service: the row stays open with the typed address, beside the reason.
    field->setProperty("text", QString());
    QmlHarness::click(field);
    typeInto(page->window(), QStringLiteral("jane.example.com"));
    QmlHarness::click(send);
    QVERIFY(!send->isEnabled());
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(invites(), 1);
    QCOMPARE(shown(page, QStringLiteral("inviteEmailField")), field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("jane.example.com"));
    QTRY_VERIFY(shown(page, QStringLiteral("membersError")));

    // Sent: the row closes and the next opening starts empty.
    field->setProperty("text", QString());
    QmlHarness::click(field);
    typeInto(page->window(), QStringLiteral("jane@example.com"));
    QmlHarness::click(send);
    QVERIFY(!send->isEnabled());
    QTRY_VERIFY(!shown(page, QStringLiteral("inviteEmailField")));
    QCOMPARE(invites(), 2);
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

namespace {
// The item at `path` ("row/button": each name looked for, shown, inside the one before).
QQuickItem *shownAt(QQuickItem *page, const QString &path)
{
    QQuickItem *item = page;
    for (const QString &name : path.split(u'/'))
        item = item ? shown(item, name) : nullptr;
    return item;
}
} // namespace

// An action pressed again while its request runs: the button it was pressed on, and any other
// the running action holds back, rests showing the action under way, and a press that reaches
// the model all the same (a signal, a key) sends nothing. The first answer lets them act again,
// without an error: one request went out.
void SettingsViewTests::secondPressWhileItRuns_data()
{
    QTest::addColumn<bool>("account");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    // What the first button shows meanwhile: its title, or "icon:" and its icon.
    QTest::addColumn<QString>("busy");
    // Pressed first, before the action (a row turned to its editing state); empty: none.
    QTest::addColumn<QString>("opening");

    QTest::newRow("send reset link")
        << true << int(AccountSettingsTab::Security) << u"sendResetButton"_s << u"sendResetButton"_s
        << QByteArray("POST") << u"/auth/password/reset"_s << u"Sending…"_s << QString();
    QTest::newRow("revoke token") << true << int(AccountSettingsTab::ApiTokens)
                                  << u"tokenRow-tok_1/revokeButton"_s
                                  << u"tokenRow-tok_1/revokeButton"_s << QByteArray("DELETE")
                                  << u"/user/tokens/:id"_s << u"Revoking…"_s << QString();
    QTest::newRow("revoke invitation")
        << false << int(TeamSettingsTab::Members) << u"invite-inv_1/revokeInvite"_s
        << u"invite-inv_1/revokeInvite"_s << QByteArray("POST") << u"/team/invite/delete"_s
        << u"icon:loader-circle"_s << QString();
    QTest::newRow("remove member while an invitation is revoked")
        << false << int(TeamSettingsTab::Members) << u"invite-inv_1/revokeInvite"_s
        << u"member-u_ben/removeMember"_s << QByteArray("POST") << u"/team/invite/delete"_s
        << u"icon:loader-circle"_s << QString();
    QTest::newRow("delete topic") << false << int(TeamSettingsTab::Topics)
                                  << u"tracker-tt_mine/deleteTracker"_s
                                  << u"tracker-tt_mine/deleteTracker"_s << QByteArray("DELETE")
                                  << u"/team/:teamId/topic-trackers/:trackerId"_s
                                  << u"icon:loader-circle"_s << QString();
    QTest::newRow("remove phrase")
        << false << int(TeamSettingsTab::Topics) << u"tracker-tt_mine/chip-slack/removePhrase"_s
        << u"tracker-tt_mine/chip-slack/removePhrase"_s << QByteArray("DELETE")
        << u"/team/:teamId/topic-trackers/:trackerId/phrases/:phraseId"_s << u"icon:loader-circle"_s
        << QString();
    QTest::newRow("save a contact's name")
        << false << int(TeamSettingsTab::Contacts) << u"contact-ct_legal/saveRename"_s
        << u"contact-ct_legal/saveRename"_s << QByteArray("PATCH")
        << u"/team/:teamId/contacts/:contactId"_s << u"icon:loader-circle"_s
        << u"contact-ct_legal/startRename"_s;
}

void SettingsViewTests::secondPressWhileItRuns()
{
    QFETCH(bool, account);
    QFETCH(int, tab);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QString, busy);
    QFETCH(QString, opening);

    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = nullptr;
    if (account) {
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        fixture.app->navigator()->openAccountSettings(AccountSettingsTab::Value(tab));
        page = loadAccountPage(qml, fixture);
        if (page)
            QmlHarness::fillWindow(page);
    } else {
        page = teamPage(fixture, qml, TeamSettingsTab::Value(tab), QSize(1100, 900));
    }
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    TestSupport::HeldRoute held(*fixture.service, method, route);
    // Every change the page sends (its reads are answered at once).
    int changes = 0;
    fixture.service->setObserver([&changes](const LocalService::Request &request) {
        if (request.method != "GET")
            ++changes;
    });
    if (!opening.isEmpty()) {
        QTRY_VERIFY(shownAt(page, opening));
        QmlHarness::click(shownAt(page, opening));
    }
    QTRY_VERIFY(shownAt(page, first) && shownAt(page, second));
    QTRY_VERIFY(shownAt(page, first)->isEnabled());

    QmlHarness::click(shownAt(page, first));
    QTRY_COMPARE(held.count(), 1);
    // (Found again: a row that changes may make its buttons anew.)
    QTRY_VERIFY(shownAt(page, first) && !shownAt(page, first)->isEnabled());
    QQuickItem *button = shownAt(page, first);
    if (busy.startsWith(u"icon:"))
        QCOMPARE(button->property("contentItem").value<QQuickItem *>()->property("name"),
                 busy.mid(5));
    else
        QCOMPARE(button->property("title").toString(), busy);
    // A name being saved stays as it was sent.
    if (QQuickItem *field = shown(page, u"renameField"_s))
        QVERIFY(field->property("readOnly").toBool());
    QQuickItem *again = shownAt(page, second);
    QVERIFY(again);
    QVERIFY(!again->isEnabled());
    // A click on the resting button does nothing; a press reaching its handler anyway sends
    // nothing either.
    QmlHarness::click(again);
    QVERIFY(QMetaObject::invokeMethod(again, "clicked"));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.count(), 1);
    QCOMPARE(changes, 1);

    // Answered: nothing failed, and the one request was all that went out.
    held.stopHolding();
    QTRY_VERIFY(!shownAt(page, first) || shownAt(page, first)->isEnabled());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(changes, 1);
    for (const QString &error :
         {u"sendError"_s, u"tokenError"_s, u"membersError"_s, u"topicsError"_s})
        QVERIFY2(!shown(page, error), qPrintable(error));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// An add made from what was typed, pressed again (button or Return) while its request runs: the
// press rests showing the add under way and sends nothing beside it, the fields keep what was
// typed, also what was typed meanwhile, and once it is stored only the texts that went out leave
// the fields.
void SettingsViewTests::typedAddPressedWhileItRuns_data()
{
    QTest::addColumn<int>("tab");
    // Pressed first to show the form; empty: none.
    QTest::addColumn<QString>("opening");
    // Each "path=text": the field clicked and the text typed into it, before the press.
    QTest::addColumn<QStringList>("typed");
    // The button pressed, or "return:" and the field Return is pressed in.
    QTest::addColumn<QString>("press");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    // What shows the add under way: "title:" and the pressed button's title, or "shown:" and the
    // path of an item then shown.
    QTest::addColumn<QString>("busy");
    // "path=text" typed at the field's end while the add runs; empty: nothing.
    QTest::addColumn<QString>("meanwhile");
    // Each "path=text": what the fields hold once the add is stored.
    QTest::addColumn<QStringList>("after");

    QTest::newRow("add contact") << int(TeamSettingsTab::Contacts) << u"addContactButton"_s
                                 << QStringList{u"contactNameField=Nia Holt"_s,
                                                u"contactEmailField=nia@example.com"_s}
                                 << u"addContactSubmit"_s << QByteArray("POST")
                                 << u"/team/:teamId/contacts"_s << u"title:Adding…"_s << QString()
                                 << QStringList{u"contactNameField="_s, u"contactEmailField="_s};
    QTest::newRow("add topic") << int(TeamSettingsTab::Topics) << QString()
                               << QStringList{u"topicNameField=Pricing"_s, u"phraseField=quote"_s}
                               << u"addTopicButton"_s << QByteArray("POST")
                               << u"/team/:teamId/topic-trackers"_s << u"title:Adding…"_s
                               << QString() << QStringList{u"topicNameField="_s, u"phraseField="_s};
    QTest::newRow("add topic, the next name begun meanwhile")
        << int(TeamSettingsTab::Topics) << QString()
        << QStringList{u"topicNameField=Pricing"_s, u"phraseField=quote"_s} << u"addTopicButton"_s
        << QByteArray("POST") << u"/team/:teamId/topic-trackers"_s << u"title:Adding…"_s
        << u"topicNameField= plans"_s
        << QStringList{u"topicNameField=Pricing plans"_s, u"phraseField="_s};
    QTest::newRow("add phrase") << int(TeamSettingsTab::Topics) << QString()
                                << QStringList{u"tracker-tt_mine/addPhraseField=renewal"_s}
                                << u"return:tracker-tt_mine/addPhraseField"_s << QByteArray("POST")
                                << u"/team/:teamId/topic-trackers/:trackerId/phrases"_s
                                << u"shown:tracker-tt_mine/addingPhrase"_s
                                << u"tracker-tt_mine/addPhraseField=al"_s
                                << QStringList{u"tracker-tt_mine/addPhraseField="_s};
}

void SettingsViewTests::typedAddPressedWhileItRuns()
{
    QFETCH(int, tab);
    QFETCH(QString, opening);
    QFETCH(QStringList, typed);
    QFETCH(QString, press);
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QString, busy);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, after);

    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Value(tab), QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(settled(fixture, page->window(), QSize(1100, 900)));
    TestSupport::HeldRoute held(*fixture.service, method, route);
    int changes = 0;
    fixture.service->setObserver([&changes](const LocalService::Request &request) {
        if (request.method != "GET")
            ++changes;
    });
    if (!opening.isEmpty()) {
        QTRY_VERIFY(shownAt(page, opening));
        QmlHarness::click(shownAt(page, opening));
    }
    const auto typeAt = [page](const QString &entry) {
        const qsizetype at = entry.indexOf(u'=');
        QQuickItem *field = shownAt(page, entry.left(at));
        if (!field)
            return false;
        QmlHarness::click(field);
        QTest::keyClick(page->window(), Qt::Key_End);
        typeInto(page->window(), entry.mid(at + 1));
        return true;
    };
    const auto holds = [page](const QString &entry) {
        const qsizetype at = entry.indexOf(u'=');
        QQuickItem *field = shownAt(page, entry.left(at));
        return field && field->property("text").toString() == entry.mid(at + 1);
    };
    for (const QString &entry : typed) {
        QTRY_VERIFY2(shownAt(page, entry.section(u'=', 0, 0)), qPrintable(entry));
        QVERIFY2(typeAt(entry), qPrintable(entry));
    }
    const bool byReturn = press.startsWith(u"return:");
    const QString pressed = byReturn ? press.mid(7) : press;
    const auto pressIt = [&] {
        QQuickItem *item = shownAt(page, pressed);
        if (byReturn) {
            QmlHarness::click(item);
            QTest::keyClick(page->window(), Qt::Key_Return);
        } else {
            QmlHarness::click(item);
        }
    };
    QTRY_VERIFY(shownAt(page, pressed) && shownAt(page, pressed)->isEnabled());
    pressIt();
    QTRY_COMPARE(held.count(), 1);
    if (busy.startsWith(u"title:")) {
        QTRY_VERIFY(!shownAt(page, pressed)->isEnabled());
        QCOMPARE(shownAt(page, pressed)->property("title").toString(), busy.mid(6));
    } else {
        QTRY_VERIFY2(shownAt(page, busy.mid(6)), qPrintable(busy));
    }
    // Typed on while it runs: kept where the field lets it be typed.
    QStringList expected = typed;
    if (!meanwhile.isEmpty()) {
        QVERIFY(typeAt(meanwhile));
        const QString path = meanwhile.section(u'=', 0, 0);
        for (QString &entry : expected)
            if (entry.section(u'=', 0, 0) == path && !byReturn)
                entry += meanwhile.mid(path.size() + 1);
    }
    // Pressed again, and the press's handler reached anyway: nothing more is sent.
    pressIt();
    QVERIFY(QMetaObject::invokeMethod(shownAt(page, pressed), byReturn ? "accepted" : "clicked"));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.count(), 1);
    QCOMPARE(changes, 1);
    for (const QString &entry : std::as_const(expected))
        QVERIFY2(holds(entry), qPrintable(entry));

    held.stopHolding();
    // Done: the add no longer shows (the form may have closed or emptied with it).
    if (busy.startsWith(u"shown:"))
        QTRY_VERIFY(!shownAt(page, busy.mid(6)));
    else
        QTRY_VERIFY(!shownAt(page, pressed) ||
                    shownAt(page, pressed)->property("title").toString() != busy.mid(6));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(changes, 1);
    // (A form closed with the add holds nothing either.)
    for (const QString &entry : std::as_const(after))
        QTRY_VERIFY2(holds(entry) || (entry.endsWith(u'=') && !shownAt(page, entry.chopped(1))),
                     qPrintable(entry));
    for (const QString &error : {u"contactsError"_s, u"topicsError"_s})
        QVERIFY2(!shown(page, error), qPrintable(error));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The notice of a sent invitation belongs beside the lists: while another workspace's list is
// on its way, the spinner stands alone.
void SettingsViewTests::inviteNoticeGivesWayToTheSpinner()
{
    WindowFixture fixture;
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Members, QSize(1100, 900));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteMemberButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteMemberButton"))->isEnabled());
    QmlHarness::click(shown(page, QStringLiteral("inviteMemberButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("inviteEmailField")));
    QmlHarness::click(shown(page, QStringLiteral("inviteEmailField")));
    typeInto(page->window(), QStringLiteral("jane@example.com"));
    QmlHarness::click(shown(page, QStringLiteral("sendInviteButton")));
    QTRY_VERIFY(shown(page, QStringLiteral("membersNotice")));
    QCOMPARE(shown(page, QStringLiteral("membersNotice"))->property("text").toString(),
             QStringLiteral("Invitation sent to jane@example.com."));

    QList<LocalService::Reply> held;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId"),
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held.append(reply); });
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    // The new workspace's members are held back (the session may ask for it more than once).
    QTRY_VERIFY(!held.isEmpty());
    QVERIFY(shown(page, QStringLiteral("membersSpinner")));
    QVERIFY(!shown(page, QStringLiteral("membersNotice")));
    QVERIFY(!shown(page, QStringLiteral("membersCard")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void SettingsViewTests::settingsWindowSignedInAndOut()
{
    for (const bool signedIn : {true, false}) {
        WindowFixture fixture(signedIn);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window =
            qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Settings/SettingsWindow.qml")),
                           fixture.services({"auth", "detector"}));
        QVERIFY2(window, qPrintable(qml.warnings().join(u'\n')));
        QVERIFY(settled(fixture, window));
        // Signed in: the account, the workspace picker and sign-out; signed out: only sign-in.
        QCOMPARE(shown(window->contentItem(), QStringLiteral("teamPicker")) != nullptr, signedIn);
        QCOMPARE(shown(window->contentItem(), QStringLiteral("signInButton")) != nullptr,
                 !signedIn);
        QVERIFY(QmlHarness::grab(
            window, output(signedIn ? QStringLiteral("settings-window-signed-in.png")
                                    : QStringLiteral("settings-window-signed-out.png"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
}

// The form controls report every press: a pull-down's choice also when it is the one shown, and
// Save also while it reads "Saving…" (the tab decides what a press during a save does).
void SettingsViewTests::formControlsReportEveryPress_data()
{
    QTest::addColumn<QString>("control"); // "pill" or "save"
    QTest::addColumn<QString>("press");   // the option chosen; for Save, "saving" or ""
    QTest::addColumn<QString>("title");   // Save's title while pressed
    QTest::newRow("another option") << "pill"
                                    << "b" << QString();
    QTest::newRow("the option shown") << "pill"
                                      << "a" << QString();
    QTest::newRow("save") << "save"
                          << ""
                          << "Save changes";
    QTest::newRow("save while saving") << "save"
                                       << "saving"
                                       << "Saving…";
}

void SettingsViewTests::formControlsReportEveryPress()
{
    QFETCH(QString, control);
    QFETCH(QString, press);
    QFETCH(QString, title);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    if (control == QLatin1String("pill")) {
        const QList<Kit::Choice> options{{QStringLiteral("a"), QStringLiteral("Alpha")},
                                         {QStringLiteral("b"), QStringLiteral("Beta")}};
        QQuickItem *pill =
            qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/PillDropdown.qml")),
                         {{QStringLiteral("label"), QStringLiteral("Alpha")},
                          {QStringLiteral("options"), QVariant::fromValue(options)}},
                         QSize(300, 200));
        QVERIFY2(pill, qPrintable(qml.warnings().join(u'\n')));
        QSignalSpy chosen(pill, SIGNAL(optionSelected(QString)));
        QVERIFY(QmlHarness::laidOut(pill->window()));
        QmlHarness::click(pill);
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = QmlHarness::find(pill->window(), "option-" + press)) &&
                    option->isVisible());
        QVERIFY(QmlHarness::laidOut(pill->window()));
        QmlHarness::click(option);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), press);
    } else {
        QQuickItem *row =
            qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/SaveRow.qml")),
                         {{QStringLiteral("saving"), press == u"saving"}}, QSize(300, 120));
        QVERIFY2(row, qPrintable(qml.warnings().join(u'\n')));
        QSignalSpy saved(row, SIGNAL(save()));
        QVERIFY(QmlHarness::laidOut(row->window()));
        QQuickItem *button = QmlHarness::find(row, QStringLiteral("saveButton"));
        QCOMPARE(button->property("title").toString(), title);
        QVERIFY(button->isEnabled());
        QmlHarness::click(button);
        QCOMPARE(saved.size(), 1);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// An auto-join choice is one button: the whole row dims while held and reports the press; a row
// that cannot be chosen rests dimmed and reports nothing.
void SettingsViewTests::autoJoinRowIsItsButton_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<qreal>("rest");
    QTest::addColumn<qreal>("held");
    QTest::addColumn<int>("clicks");
    QTest::newRow("choosable") << false << 1.0 << 0.7 << 1;
    QTest::newRow("locked") << true << 0.55 << 0.55 << 0;
}

void SettingsViewTests::autoJoinRowIsItsButton()
{
    QFETCH(bool, disabled);
    QFETCH(qreal, rest);
    QFETCH(qreal, held);
    QFETCH(int, clicks);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *row =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/AutoJoinOptionRow.qml")),
                     {{QStringLiteral("title"), QStringLiteral("Meetings I organize")},
                      {QStringLiteral("subtitle"), QStringLiteral("Events")},
                      {QStringLiteral("isDisabled"), disabled}},
                     QSize(400, 100));
    QVERIFY2(row, qPrintable(qml.warnings().join(u'\n')));
    QSignalSpy clicked(row, SIGNAL(clicked()));
    QVERIFY(QmlHarness::laidOut(row->window()));
    QCOMPARE(row->opacity(), rest);
    QCOMPARE(QmlHarness::pressedOpacity(row), held);
    QCOMPARE(clicked.size(), clicks);
    QCOMPARE(row->opacity(), rest);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A second click on a popup's button closes it, though the press on the button, outside the
// popup, already closed it; a third opens it again. One row per button that opens a popup; the
// views of other features are cheapest to load here, where every module is linked.
void SettingsViewTests::aSecondClickClosesThePopup_data()
{
    QTest::addColumn<QByteArray>("control"); // the control, at 20,20 of a 600 by 500 window
    QTest::addColumn<QString>("button");     // its button's name
    QTest::addColumn<QString>("inside");     // an item shown only while its popup is
    QTest::newRow("settings pull-down")
        << QByteArray(R"(PillDropdown { objectName: "pill"; label: "Alpha" })") << "pill"
        << "option-a";
    const QByteArray suggestion = R"(SuggestionBannerRow {
        width: 560; currentName: "Speaker 1"; proposedName: "Ada"; evidence: ""; busy: false
        candidateIds: ["c1", "c2"]; candidateTitles: ["Ada", "Grace"]
    })";
    QTest::newRow("speaker suggestion's candidates") << suggestion << "candidateMenuButton"
                                                     << "candidateItem";
    QTest::newRow("live meeting's calendar")
        << QByteArray(R"(CallAtField { width: 320; form: AddLiveMeetingModel {} })")
        << "openCalendar"
        << "callAtMonth";
    QTest::newRow("search results' sort")
        << QByteArray(R"(SortMenu { search: SearchOverlayModel {} })") << "sortTrigger"
        << "sortDropDown";
}

void SettingsViewTests::aSecondClickClosesThePopup()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, button);
    QFETCH(QString, inside);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData("import QtQuick\n"
                                            "import Mivra.Settings\n"
                                            "import Mivra.SpeakerNaming\n"
                                            "import Mivra.Home\n"
                                            "import Mivra.Search\n"
                                            "Item { Item { x: 20; y: 20\n" +
                                                control + "\n} }",
                                            QSize(600, 500));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    if (QQuickItem *pill = QmlHarness::find(root, QStringLiteral("pill")))
        pill->setProperty("options", QVariant::fromValue(QList<Kit::Choice>{
                                         {QStringLiteral("a"), QStringLiteral("Alpha")},
                                         {QStringLiteral("b"), QStringLiteral("Beta")}}));
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *target = shown(root, button);
    QVERIFY(target);
    const auto open = [&] { return shown(root->window()->contentItem(), inside) != nullptr; };
    QVERIFY(!open());
    QmlHarness::click(target);
    QTRY_VERIFY(open());
    QmlHarness::click(target);
    QTRY_VERIFY(!open());
    // Not opened again a moment later either.
    QTest::qWait(100);
    QVERIFY(!open());
    QmlHarness::click(target);
    QTRY_VERIFY(open());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A row's texts stop 68 before its control (the row's 24 on both sides of a flexible space of at
// least 20), in a narrow row too; a wrapped description's lines stand 3 apart with nothing added
// under the last, as a section's subtitle's.
void SettingsViewTests::rowTextsKeepClearOfTheirControl()
{
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(R"(import QtQuick
import Mivra.Kit
import Mivra.Settings
Column {
    width: 420
    SettingRow {
        objectName: "long"
        title: "Assistant model"
        description: "The model the assistant runs on this computer when the service cannot be reached, named by its address."
        Rectangle { objectName: "control"; width: 120; height: 24 }
    }
    SettingRow {
        objectName: "short"
        title: "Sounds"
        description: "Play a sound."
        Rectangle { width: 120; height: 24 }
    }
    SettingsSection {
        objectName: "section"
        width: 420
        title: "Assistant"
        subtitle: "Short."
    }
    MvText { objectName: "plain"; text: "Play a sound."; font.pixelSize: 13 }
})",
                                            QSize(420, 600));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *row = QmlHarness::find(root, QStringLiteral("long"));
    QQuickItem *control = QmlHarness::find(row, QStringLiteral("control"));
    QVERIFY(row && control);
    const auto description = [](QQuickItem *within) -> QQuickItem * {
        for (QQuickItem *child : within->findChildren<QQuickItem *>())
            if (child->property("lineSpacing").isValid())
                return child;
        return nullptr;
    };
    QQuickItem *longText = description(row);
    QVERIFY(longText);
    const qreal textsEnd = longText->mapToScene(QPointF(longText->width(), 0)).x();
    QCOMPARE(control->mapToScene(QPointF(0, 0)).x() - textsEnd, 68.0);
    const qreal plain = QmlHarness::find(root, QStringLiteral("plain"))->height();
    const int lines = longText->property("lineCount").toInt();
    QVERIFY(lines > 1);
    QCOMPARE(longText->height(), lines * plain + (lines - 1) * 3);
    QCOMPARE(description(QmlHarness::find(root, QStringLiteral("short")))->height(), plain);
    QCOMPARE(QmlHarness::find(root, QStringLiteral("sectionSubtitle"))->height(), plain);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The pull-down's capsule takes the click, not its box's corners.
void SettingsViewTests::pillTakesClicksInItsCapsule_data()
{
    QTest::addColumn<QPointF>("at"); // from the top-left corner; negative: from the far edge
    QTest::addColumn<bool>("opens");
    QTest::newRow("corner") << QPointF(1, 1) << false;
    QTest::newRow("far corner") << QPointF(-1, -1) << false;
    QTest::newRow("end, middle") << QPointF(2, -14) << true;
    QTest::newRow("middle") << QPointF(30, 14) << true;
}

void SettingsViewTests::pillTakesClicksInItsCapsule()
{
    QFETCH(QPointF, at);
    QFETCH(bool, opens);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    const QList<Kit::Choice> options{{QStringLiteral("a"), QStringLiteral("Alpha")}};
    QQuickItem *pill = qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Settings/PillDropdown.qml")),
                                    {{QStringLiteral("label"), QStringLiteral("Alpha")},
                                     {QStringLiteral("options"), QVariant::fromValue(options)}},
                                    QSize(300, 200));
    QVERIFY2(pill, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(pill->window()));
    // `at`'s middle row is measured from the bottom: a pill is about 28 high.
    const QPointF point(at.x() < 0 ? pill->width() + at.x() : at.x(),
                        at.y() < 0 ? pill->height() + at.y() : at.y());
    QVERIFY(point.y() > 0 && point.y() < pill->height());
    QmlHarness::click(pill, point);
    QVERIFY(QmlHarness::laidOut(pill->window()));
    QObject *menu = pill->findChild<QObject *>(QStringLiteral("pillMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->property("visible").toBool(), opens);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A long pull-down's menu stays inside its window, under its capsule or above it, and scrolls;
// the keys reach every entry: Down from none is the first, Up the last, a letter the next entry
// starting with it, Return chooses and Escape closes without a choice.
void SettingsViewTests::longPillMenuScrollsAndTakesKeys_data()
{
    QTest::addColumn<int>("pillY"); // in a 320 by 260 window
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("chosen"); // empty: closed without a choice
    const QList<int> lastButOne{Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return};
    QTest::newRow("under, up from none") << 12 << lastButOne << "no";
    QTest::newRow("above, up from none") << 220 << lastButOne << "no";
    QTest::newRow("down from none")
        << 12 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "pl";
    QTest::newRow("letters") << 120 << QList<int>{Qt::Key_D, Qt::Key_D, Qt::Key_Enter} << "da";
    QTest::newRow("escape") << 12 << QList<int>{Qt::Key_Down, Qt::Key_Escape} << "";
    QTest::newRow("return on none") << 220 << QList<int>{Qt::Key_Return} << "";
}

void SettingsViewTests::longPillMenuScrollsAndTakesKeys()
{
    QFETCH(int, pillY);
    QFETCH(QList<int>, keys);
    QFETCH(QString, chosen);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root =
        qml.loadItemFromData("import QtQuick\nimport Mivra.Settings\nItem {\n"
                             "PillDropdown { objectName: \"pill\"; x: 20; y: " +
                                 QByteArray::number(pillY) + "; label: \"English\" } }",
                             QSize(320, 260));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *pill = QmlHarness::find(root, QStringLiteral("pill"));
    QList<Kit::Choice> options;
    for (const auto &[code, label] : {std::pair{"en", "English"},
                                      {"pl", "Polish"},
                                      {"es", "Spanish"},
                                      {"fr", "French"},
                                      {"de", "German"},
                                      {"it", "Italian"},
                                      {"pt", "Portuguese"},
                                      {"nl", "Dutch"},
                                      {"sv", "Swedish"},
                                      {"da", "Danish"},
                                      {"fi", "Finnish"},
                                      {"no", "Norwegian"},
                                      {"cs", "Czech"}})
        options.append({QString::fromLatin1(code), QString::fromLatin1(label)});
    pill->setProperty("options", QVariant::fromValue(options));
    QSignalSpy selected(pill, SIGNAL(optionSelected(QString)));
    QQuickWindow *window = root->window();
    QVERIFY(QmlHarness::laidOut(window));
    QObject *menu = pill->findChild<QObject *>(QStringLiteral("pillMenu"));
    QVERIFY(menu);
    QmlHarness::click(pill);
    QTRY_VERIFY(menu->property("opened").toBool());
    QVERIFY(QmlHarness::laidOut(window));
    QQuickItem *list = QmlHarness::find(window->contentItem(), QStringLiteral("menuList"));
    QVERIFY(list);
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF capsule = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    QVERIFY2(QRectF(0, 0, 320, 260).contains(shown), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                                    .arg(shown.x())
                                                                    .arg(shown.y())
                                                                    .arg(shown.width())
                                                                    .arg(shown.height())));
    QVERIFY2(!shown.intersects(capsule), qPrintable(QStringLiteral("%1 %2 / %3 %4")
                                                        .arg(shown.top())
                                                        .arg(shown.bottom())
                                                        .arg(capsule.top())
                                                        .arg(capsule.bottom())));
    // Thirteen entries do not fit: the list scrolls.
    QVERIFY(list->property("contentHeight").toReal() > shown.height() + 1);
    QCOMPARE(menu->property("currentIndex").toInt(), -1);
    for (const int key : keys) {
        QTest::keyClick(window, Qt::Key(key));
        // The highlighted entry is in view.
        const int current = menu->property("currentIndex").toInt();
        if (current < 0 || !menu->property("opened").toBool())
            continue;
        QQuickItem *entry = QmlHarness::find(list, "option-" + options.at(current).value);
        QVERIFY(entry);
        QTRY_VERIFY(
            shown.contains(entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()))));
    }
    QTRY_VERIFY(!menu->property("visible").toBool());
    QCOMPARE(selected.size(), chosen.isEmpty() ? 0 : 1);
    if (!chosen.isEmpty())
        QCOMPARE(selected.first().first().toString(), chosen);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// While the first list of tokens or topics is read, the tab already says it has none (neither has
// a loading state).
void SettingsViewTests::firstListsReadAsEmptyWhileTheyLoad()
{
    WindowFixture fixture;
    QList<LocalService::Reply> held;
    const auto hold = [&held](const LocalService::Request &, LocalService::Reply &reply) {
        held.append(reply);
    };
    fixture.service->override("GET", QStringLiteral("/user/tokens"), hold);
    fixture.service->override("GET", QStringLiteral("/team/:teamId/topic-trackers"), hold);
    {
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        fixture.app->navigator()->openAccountSettings(AccountSettingsTab::ApiTokens);
        QQuickItem *page = loadAccountPage(qml, fixture);
        QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(shown(page, QStringLiteral("noTokens")));
        held.takeFirst().error(503, QStringLiteral("unavailable"), QStringLiteral("Try again"));
        QTRY_VERIFY(!shown(page, QStringLiteral("noTokens")));
    }
    QmlHarness qml;
    QQuickItem *page = teamPage(fixture, qml, TeamSettingsTab::Topics, QSize(1100, 860));
    QVERIFY2(page, qPrintable(qml.warnings().join(u'\n')));
    QTRY_COMPARE(held.size(), 1);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(shown(page, QStringLiteral("topicsEmpty")));
    held.takeFirst().error(503, QStringLiteral("unavailable"), QStringLiteral("Try again"));
    QTRY_VERIFY(shown(page, QStringLiteral("topicsError")));
    QVERIFY(!shown(page, QStringLiteral("topicsEmpty")));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
