#pragma once

// The in-call assistant's diagnostic trail: what the voice and ask paths heard and did, one
// time-stamped line per record, appended to "assistant.log" in the program's log folder
// ($XDG_STATE_HOME/mivra). The lines hold private meeting speech, so the folder is the owner's
// alone (0700), the file too (0600), a link in its place is refused, and anything that looks like
// a bearer token or a token query item is masked before it is written. The file is capped: past
// its limit it moves to "assistant.log.1" (replacing the older one) and starts again. Records are
// appended on a worker thread, in order; `log` returns at once.

#include <QString>

namespace AssistantDiag {

// Appends one record (and writes the message to the program's log category).
void log(const QString &message);
// The file the records go to.
QString filePath();
// What `log` writes for a message: secrets masked (tests).
QString redacted(const QString &message);
// Waits until every record submitted so far is written (tests, shutdown).
void flush();
// The size past which the file is rotated (tests shorten it).
void setSizeLimit(qint64 bytes);

} // namespace AssistantDiag
