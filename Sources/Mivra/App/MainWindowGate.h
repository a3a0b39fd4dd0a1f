#pragma once

// Holds reopening the main window to once per `timeout` seconds of uptime while no window shows.

#include <optional>

struct MainWindowGate {
    explicit MainWindowGate(double timeout) : timeout(timeout) {}
    double timeout;
    std::optional<double> startedAt;

    bool beginOpening(double now)
    {
        if (startedAt && now - *startedAt < timeout)
            return false;
        startedAt = now;
        return true;
    }
    void didAppear() { startedAt.reset(); }
};
