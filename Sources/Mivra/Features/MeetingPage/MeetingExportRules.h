#pragma once

// What the meeting page exports and when a running export may still write: the file each kind
// stands for, the proposed file name, and whether a download request is still the current one.
// Pure functions, table-tested.

#include "API/Models/ReviewDetail.h"
#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingSelection.h"

#include <QString>
#include <QTimeZone>
#include <optional>

namespace MeetingExportRules {

// A recording may be downloaded while its availability is unknown, or ready and playable.
bool recordingDownloadable(const std::optional<RecordingSelection> &selection);

// The service's file a kind stands for; none when it cannot be downloaded now.
std::optional<ReviewDetailFile> fileFor(const ReviewDetail &detail,
                                        const std::optional<RecordingSelection> &selection,
                                        DownloadKind kind);

// A meeting title made safe for the file name part: no "/", "\" or other characters file
// dialogs refuse, no control or format characters, at most 80 characters, "Untitled" when
// nothing is left. Dots stay: the name starts with the date.
QString titlePart(const std::optional<QString> &title);

// The longest proposed file name in UTF-8 bytes. File systems take 255 bytes; the rest is room
// for what a file dialog or file manager adds to a name (" (1)", " (copy)").
inline constexpr qsizetype maxFileNameBytes = 200;

// The longest start of `text` that is at most `maxBytes` long in UTF-8 and ends between two
// user-perceived characters (a base and its combining marks, or an emoji sequence, stay whole).
QString leftUtf8Bytes(const QString &text, qsizetype maxBytes);

// "<yyyy-mm-dd>-<title part>_<kind>.<ext>" for a meeting's file, the title part shortened so the
// whole name fits in maxFileNameBytes.
QString fileName(const ReviewDetail &detail, const ReviewDetailFile &file, DownloadKind kind,
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// Whether a download request may still act, tested in this order: not when its task was
// cancelled; not when the page's current request id is another (or none); yes when the request
// does not depend on the recording (no snapshot); not when the selection changed in any field;
// otherwise only while the selection is downloadable.
bool requestIsCurrent(bool cancelled, const std::optional<quint64> &currentRequest, quint64 request,
                      const std::optional<RecordingSelection> &snapshot,
                      const std::optional<RecordingSelection> &current);

} // namespace MeetingExportRules
