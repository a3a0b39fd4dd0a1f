#pragma once

// A call found on screen: its platform, the window title exactly as read, the call link when the
// title carries one, and whether it counts only while a call app or browser uses the microphone.

#include <QMetaType>
#include <QString>
#include <optional>

struct DetectedMeeting {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString platformName READ platformName CONSTANT)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle CONSTANT)
    Q_PROPERTY(QString callUrl READ callUrlText CONSTANT)
    Q_PROPERTY(bool requiresMicrophone MEMBER requiresMicrophone CONSTANT)

public:
    enum class Platform { googleMeet, teams, zoom, slack };
    Q_ENUM(Platform)

    Platform platform = Platform::googleMeet;
    QString windowTitle;
    std::optional<QString> callUrl;
    bool requiresMicrophone = false;

    // "Google Meet", "Microsoft Teams", "Zoom", "Slack": raw value and display name at once.
    static QString rawValue(Platform platform);
    static std::optional<Platform> platformFromRawValue(const QString &raw);

    QString platformName() const { return rawValue(platform); }
    QString callUrlText() const { return callUrl.value_or(QString()); }
    // The call's identity: platform, "|", then the link or else the window title.
    QString id() const { return platformName() + QLatin1Char('|') + callUrl.value_or(windowTitle); }
    bool operator==(const DetectedMeeting &other) const = default;
};

Q_DECLARE_METATYPE(DetectedMeeting)
