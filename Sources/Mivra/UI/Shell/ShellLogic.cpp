#include "UI/Shell/ShellLogic.h"

#include "UI/Kit/Logic/TextHelpers.h"
#include "UI/Shell/Logic/RecordingStatusText.h"
#include "UI/Shell/Logic/ShellRules.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDesktopServices>
#include <QJSValue>
#include <QLoggingCategory>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcShell, "mivra.shell")

using namespace ShellRules;

bool ShellLogic::isRecordingBusy(const QString &phase)
{
    return ShellRules::isRecordingBusy(phaseFromName(phase));
}

QString ShellLogic::rootScreen(const QString &connectivity, const QString &phase, bool signedIn)
{
    switch (ShellRules::rootScreen(connectivityFromName(connectivity), isRecordingBusy(phase),
                                   signedIn)) {
    case RootScreen::Offline:
        return QStringLiteral("offline");
    case RootScreen::Main:
        return QStringLiteral("main");
    case RootScreen::Login:
        return QStringLiteral("login");
    }
    return QStringLiteral("login");
}

bool ShellLogic::restoreOnReconnect(const QString &previous, const QString &current,
                                    const QString &authState)
{
    return ShellRules::restoreOnReconnect(connectivityFromName(previous),
                                          connectivityFromName(current),
                                          authStateFromName(authState));
}

bool ShellLogic::isSidebarCollapsed(bool collapsedByUser, double width)
{
    return ShellRules::isSidebarCollapsed(collapsedByUser, width);
}

int ShellLogic::sidebarWidth(bool collapsedByUser, double width)
{
    return ShellRules::sidebarWidth(collapsedByUser, width);
}

QString ShellLogic::pageFor(bool showRecorder, const QString &route, bool meetingOpen,
                            const QString &selection)
{
    return pageName(ShellRules::pageFor(showRecorder, routeFromName(route), meetingOpen,
                                        sectionFromName(selection)));
}

QString ShellLogic::sectionTitle(const QString &section)
{
    return ShellRules::sectionTitle(sectionFromName(section));
}

bool ShellLogic::navRowActive(const QString &row, const QString &selection, bool showRecorder,
                              const QString &route, bool meetingOpen)
{
    return ShellRules::navRowActive(sectionFromName(row), sectionFromName(selection), showRecorder,
                                    routeFromName(route), meetingOpen);
}

bool ShellLogic::settingsRowActive(const QString &route, const QString &teamTab)
{
    return ShellRules::settingsRowActive(routeFromName(route), teamTab == u"topics");
}

bool ShellLogic::topicRowActive(const QString &route, const QString &teamTab)
{
    return ShellRules::topicRowActive(routeFromName(route), teamTab == u"topics");
}

QString ShellLogic::actionRowHelp(const QString &title, int badge)
{
    return ShellRules::actionRowHelp(title, badge);
}

QString ShellLogic::collapsedBadgeText(int badge)
{
    return ShellRules::collapsedBadgeText(badge);
}

int ShellLogic::profileMenuLeading(bool collapsedByUser, bool tightWindow)
{
    return profileMenuInsets(collapsedByUser, tightWindow).leading;
}

int ShellLogic::profileMenuBottom(bool collapsedByUser, bool tightWindow)
{
    return profileMenuInsets(collapsedByUser, tightWindow).bottom;
}

bool ShellLogic::meetingInProgress(const QString &phase, int liveSnapshotCount)
{
    return ShellRules::meetingInProgress(phaseFromName(phase), liveSnapshotCount);
}

QString ShellLogic::accountClick(bool meetingInProgress, const QString &signedInUserId,
                                 const QString &accountUserId, bool needsLogin)
{
    const std::optional<QString> signedIn =
        signedInUserId.isEmpty() ? std::nullopt : std::optional<QString>(signedInUserId);
    switch (ShellRules::accountClick(meetingInProgress, signedIn, accountUserId, needsLogin)) {
    case AccountClick::Ignore:
        return QStringLiteral("ignore");
    case AccountClick::SwitchAndShowHome:
        return QStringLiteral("switchAndShowHome");
    case AccountClick::SwitchKeepPage:
        return QStringLiteral("switchKeepPage");
    }
    return QStringLiteral("ignore");
}

bool ShellLogic::drawerClosingClearsTarget(const QVariant &currentTarget,
                                           const QString &closingTargetId)
{
    const QString current = idOf(currentTarget);
    return ShellRules::drawerClosingClearsTarget(
        current.isEmpty() ? std::nullopt : std::optional<QString>(current), closingTargetId);
}

QString ShellLogic::uploadsHelpText(int pending, bool retrying)
{
    return ShellRules::uploadsHelpText(pending, retrying);
}

QString ShellLogic::chipText(const QString &phase, double elapsedSeconds)
{
    return RecordingStatusText::chipText(phaseFromName(phase), qint64(elapsedSeconds));
}

QString ShellLogic::bannerStatus(const QString &phase, bool paused, double elapsedSeconds,
                                 double uploadedBytes, double recordedBytes)
{
    return RecordingStatusText::bannerStatus(phaseFromName(phase), paused, qint64(elapsedSeconds),
                                             quint64(qMax(0.0, uploadedBytes)),
                                             quint64(qMax(0.0, recordedBytes)));
}

QString ShellLogic::bannerTitle(const QVariant &attachedMeetingTitle, const QString &title)
{
    const bool present = attachedMeetingTitle.isValid() && !attachedMeetingTitle.isNull();
    return RecordingStatusText::bannerTitle(
        present ? std::optional<QString>(attachedMeetingTitle.toString()) : std::nullopt, title);
}

QString ShellLogic::formatDuration(double seconds)
{
    return Kit::formatDuration(qint64(seconds));
}

QString ShellLogic::resolveSpeakerTokens(const QString &text)
{
    return Kit::resolveSpeakerTokens(text);
}

int ShellLogic::countOf(const QVariant &list)
{
    if (!list.isValid() || list.isNull())
        return 0;
    if (auto *model = qvariant_cast<QAbstractItemModel *>(list))
        return model->rowCount();
    if (list.canConvert<QJSValue>()) {
        const QJSValue value = list.value<QJSValue>();
        if (value.isArray())
            return value.property(QStringLiteral("length")).toInt();
    }
    if (list.canConvert<QVariantList>())
        return int(list.toList().size());
    return 0;
}

QString ShellLogic::idOf(const QVariant &record)
{
    if (!record.isValid() || record.isNull())
        return QString();
    if (auto *object = qvariant_cast<QObject *>(record))
        return object->property("id").toString();
    // Service records reach QML as gadgets: read their "id" through the meta-object.
    const QMetaType type = record.metaType();
    if (const QMetaObject *meta = type.metaObject();
        meta && !(type.flags() & QMetaType::PointerToQObject)) {
        const int index = meta->indexOfProperty("id");
        if (index >= 0)
            return meta->property(index).readOnGadget(record.constData()).toString();
    }
    if (record.canConvert<QJSValue>()) {
        const QJSValue value = record.value<QJSValue>();
        if (value.isObject())
            return value.property(QStringLiteral("id")).toString();
    }
    if (record.canConvert<QVariantMap>())
        return record.toMap().value(QStringLiteral("id")).toString();
    return QString();
}

bool ShellLogic::openWebLink(const QString &url)
{
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    if (!isOpenableWebLink(link)) {
        qCInfo(lcShell) << "refused to open a link that is not a web page";
        return false;
    }
    return QDesktopServices::openUrl(link);
}

QString ShellLogic::supportAddress()
{
    return QStringLiteral("support@mivra.app");
}

bool ShellLogic::mailSupport()
{
    const QUrl mail(QStringLiteral("mailto:") + supportAddress());
    if (!isOpenableMailLink(mail))
        return false;
    return QDesktopServices::openUrl(mail);
}
