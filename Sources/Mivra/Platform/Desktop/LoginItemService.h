#pragma once

// Launch at login as the desktop keeps it. The service, not our settings, is the truth.

#include <QString>

namespace Desktop {

class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual bool isEnabled() const = 0;
    // False with `error` set when the desktop refused the change.
    virtual bool setEnabled(bool enabled, QString *error) = 0;
};

} // namespace Desktop
