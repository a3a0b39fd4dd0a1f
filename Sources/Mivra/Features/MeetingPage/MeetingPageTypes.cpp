/*
 * Stores a download's file type in the member that belongs to its kind, leaving the other three as
 * they were.
 */
#include "MeetingPageTypes.h"

void MeetingDownloadTypes::set(DownloadKind kind, const QString &type)
{
    switch (kind) {
    case DownloadKind::transcript:
        transcript = type;
        break;
    case DownloadKind::summary:
        summary = type;
        break;
    case DownloadKind::video:
        video = type;
        break;
    case DownloadKind::audio:
        audio = type;
        break;
    }
}
