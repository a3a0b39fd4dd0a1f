#pragma once

#include "Server.h"

#include <memory>

namespace TestSupport {

// Starts the stand-in service in this process on a free loopback port with every route installed.
// `seed` names a file in Tools/LocalService/seed (empty: start with an empty state). With a
// `stateFile` the state is kept in that file across restarts (read instead of the seed when it
// exists); without one it lives in memory only.
std::unique_ptr<LocalService::Server>
startLocalService(const QString &seed = QStringLiteral("demo.json"), const QString &stateFile = {});

// Gives the meeting `uriId` a transcript of the lines `said`, 6.5 s apart, spoken in turn by
// "Priya Raman" and "Ben Ortiz": what the service heard so far of a recording under way.
void seedTranscript(LocalService::Server &server, const QString &uriId, const QStringList &said);

} // namespace TestSupport
