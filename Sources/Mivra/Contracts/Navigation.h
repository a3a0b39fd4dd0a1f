#pragma once

// The places of the main window as QML writes them (`Section.Home`, `AppPage.Meeting`,
// `SettingsRoute.Team`, `TeamSettingsTab.Topics`) and as the navigation rules take them. Each is a
// namespace of its own so the values of one never shadow another's in QML; the page's is `AppPage`
// as Qt Quick Controls has a `Page` type of its own.

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sidebar's sections.
namespace Section {
Q_NAMESPACE
QML_ELEMENT
enum Value { Today, Home, Calendar, ActionItems, Uploading, Status };
Q_ENUM_NS(Value)
} // namespace Section

// The settings page shown over the section, if any.
namespace SettingsRoute {
Q_NAMESPACE
QML_ELEMENT
enum Value { None, Account, Team };
Q_ENUM_NS(Value)
} // namespace SettingsRoute

// The tabs of the account settings page, in their order.
namespace AccountSettingsTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { Details, Integrations, ApiTokens, Security, Desktop };
Q_ENUM_NS(Value)
} // namespace AccountSettingsTab

// The tabs of the workspace settings page, in their order.
namespace TeamSettingsTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { General, Members, Contacts, Topics };
Q_ENUM_NS(Value)
} // namespace TeamSettingsTab

// What fills the content card.
namespace AppPage {
Q_NAMESPACE
QML_ELEMENT
enum Value {
    Recorder,
    AccountSettings,
    TeamSettings,
    Meeting,
    Today,
    Home,
    Calendar,
    ActionItems,
    Uploading,
    Status
};
Q_ENUM_NS(Value)
} // namespace AppPage
