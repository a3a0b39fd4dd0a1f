#pragma once

// The few process-wide settings that are not desktop preferences: the service's API and dashboard
// base addresses (user defaults "apiUrl" / "dashboardUrl", read on every access so a change applies
// to the next request), the data and recordings folders, and the "--enable-reprocess" switch.

#include <QString>
#include <QStringList>
#include <QUrl>

class UserDefaults;

namespace Config {

inline constexpr char kDefaultAPIURL[] = "https://api.mivra.ai";
inline constexpr char kDefaultDashboardURL[] = "https://app.mivra.ai";
// Shown on the sign-in button: the service's public domain.
inline constexpr char kWebDomain[] = "mivra.ai";

QUrl apiURL();
QUrl dashboardURL();
void setAPIURL(const QString &value);
void setDashboardURL(const QString &value);

// The same rules on a given store (tests).
QUrl apiURL(const UserDefaults &defaults);
QUrl dashboardURL(const UserDefaults &defaults);
void setAPIURL(UserDefaults &defaults, const QString &value);
void setDashboardURL(UserDefaults &defaults, const QString &value);

// An override is used only when it is https, or http to a loopback host: the token travels to it.
bool isAllowedServiceURL(const QUrl &url);
// What the user is told when the settings name a service address that is not used (not text,
// not an address, or neither https nor http to this computer); empty when there is none or it
// is used.
QString ignoredAPIURLProblem(const UserDefaults &defaults);

bool reprocessEnabled();
bool reprocessEnabled(const QStringList &arguments);

// $XDG_DATA_HOME/mivra and its "recordings" folder; each read makes sure the folder exists and is
// private (ours, 0700, not a link); empty when it cannot be made so.
QString appSupportDir();
QString recordingsDir();

} // namespace Config
