#pragma once

// Answers one question: is a call app or a browser other than this application taking microphone
// input right now? Read from the sound server's recording streams; any failure reads as no.

#include <QStringList>

namespace MicUsageMonitor {

// The browser prefixes of the call rules, then WebKit, Mozilla and the three call apps.
const QStringList &meetingBundlePrefixes();
bool meetingAppUsingMicrophone();

} // namespace MicUsageMonitor
