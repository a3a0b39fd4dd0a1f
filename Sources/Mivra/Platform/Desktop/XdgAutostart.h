#pragma once

// Launch at login through an XDG autostart entry: $XDG_CONFIG_HOME/autostart/mivra.desktop.

#include "Platform/Desktop/LoginItemService.h"

namespace Desktop {

class XdgAutostart : public LoginItemService {
public:
    // `program`: the executable the entry starts; empty: this process's own.
    explicit XdgAutostart(QString program = {}, QString autostartDir = {});

    bool isEnabled() const override;
    bool setEnabled(bool enabled, QString *error) override;
    QString entryPath() const;

private:
    QString m_program;
    QString m_dir;
};

} // namespace Desktop
