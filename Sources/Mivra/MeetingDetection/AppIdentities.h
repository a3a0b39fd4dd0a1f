#pragma once

// Maps Linux programs (window classes, process binaries, sandbox application ids) onto the
// application identities the call rules are written in (bundle identifiers such as "us.zoom.xos"),
// with the owner name those rules expect. One table for the whole program.

#include <QString>
#include <optional>

namespace AppIdentities {

struct Identity {
    QString bundleId;
    QString ownerName;
};

// This application's own identity.
QString ownBundleId();

// From a window's WM_CLASS (class part first, then instance).
std::optional<Identity> forWindowClass(const QString &instance, const QString &className);
// From a process binary name (the file name, not a path).
std::optional<Identity> forBinary(const QString &binary);
// The binary name of a running process, from /proc; empty when unknown.
QString binaryOfProcess(qint64 processId);

} // namespace AppIdentities
