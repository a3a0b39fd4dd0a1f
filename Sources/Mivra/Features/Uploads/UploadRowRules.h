#pragma once

// One card of the uploads page as text and state: where the recording stands (`statusKind`), the
// chip, the hint under it, the title and the subtitle. Pure: built from the recording, its
// place in the upload queue and what the account may do.

#include "Recording/LocalRecordingStore.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where a card's recording stands, as QML writes it (`UploadState.Interrupted`).
namespace UploadState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Ready, Interrupted, UploadFailed, Blocked, InQueue, InProgress, Finishing };
Q_ENUM_NS(Value)
} // namespace UploadState

namespace UploadRowRules {

struct Input {
    LocalRecording item;
    bool retrying = false;   // this recording is being uploaded
    bool queued = false;     // it waits in the upload queue
    double progress = 0;     // share sent, while retrying
    bool finalizing = false; // completing with the service, while retrying
    bool canUpload = false;
    bool busy = false; // an upload runs or the recorder is busy
    QString blockText; // why the account may not upload it
};

// A card's row; the properties are the card's roles.
struct Row {
    Q_GADGET
    Q_PROPERTY(QString reviewUriId MEMBER reviewUriId)
    Q_PROPERTY(UploadState::Value statusKind MEMBER statusKind)
    Q_PROPERTY(QString chipText MEMBER chipText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool hintWarning MEMBER hintWarning)
    Q_PROPERTY(bool canUpload MEMBER canUpload)
    Q_PROPERTY(bool retrying MEMBER retrying)
    Q_PROPERTY(bool queued MEMBER queued)
    Q_PROPERTY(bool retryDisabled MEMBER retryDisabled)
    Q_PROPERTY(bool finalizing MEMBER finalizing)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(double barValue MEMBER barValue)
public:
    QString reviewUriId;
    UploadState::Value statusKind = UploadState::Ready;
    QString chipText;
    QString title;
    QString subtitle;
    QString hint;             // empty: none
    bool hintWarning = false; // the hint tells of a failure
    bool canUpload = false;
    bool retrying = false;
    bool queued = false;
    bool retryDisabled = false;
    bool finalizing = false;
    double progress = 0;
    double barValue = 0; // the progress bar: full while finalizing, never below 0.02

    QString key() const { return reviewUriId; }
    bool operator==(const Row &other) const = default;
};

Row build(const Input &input);

// The recording's side file says it was cut off while recording.
bool wasInterrupted(const std::optional<LocalRecordingMeta> &meta);

} // namespace UploadRowRules
