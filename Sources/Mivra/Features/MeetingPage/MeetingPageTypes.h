#pragma once

// The values the meeting page's model hands its views: how the page splits its area, what the
// header rows and the toolbar show, and the file type of each kind of download.

#include "MivraMeetingSettings/DownloadExport.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What shows right of the main pane (a namespace of its own, so the values never shadow a model's
// in QML: MeetingPaneSide.Rail). Transcript: the divider and the transcript pane. Rail: the Ask
// dock is open, the transcript folds into a rail. None: the main pane alone.
namespace MeetingPaneSide {
Q_NAMESPACE
QML_ELEMENT
enum Value { Transcript, Rail, None };
Q_ENUM_NS(Value)
} // namespace MeetingPaneSide

// How the area right of the sidebar is split now: what shows beside the main pane, and the main
// pane's width.
class MeetingPaneLayout {
    Q_GADGET
    QML_VALUE_TYPE(meetingPaneLayout)
    // The divider and the transcript pane show beside the main pane.
    Q_PROPERTY(bool transcriptShown READ transcriptShown CONSTANT)
    // The folded rail shows beside it.
    Q_PROPERTY(bool railShown READ railShown CONSTANT)
    Q_PROPERTY(double mainWidth MEMBER mainWidth CONSTANT)
public:
    MeetingPaneSide::Value side = MeetingPaneSide::None;
    double mainWidth = 0;

    bool transcriptShown() const { return side == MeetingPaneSide::Transcript; }
    bool railShown() const { return side == MeetingPaneSide::Rail; }

    bool operator==(const MeetingPaneLayout &) const = default;
};

// What the header rows and the toolbar show of the meeting, read again as the meeting moves on.
class MeetingHeader {
    Q_GADGET
    QML_VALUE_TYPE(meetingHeader)
    Q_PROPERTY(QString breadcrumbTitle MEMBER breadcrumbTitle CONSTANT)
    Q_PROPERTY(bool isPrivate MEMBER isPrivate CONSTANT)
    Q_PROPERTY(QString titlePrefix MEMBER titlePrefix CONSTANT)
    Q_PROPERTY(QString shownTitle MEMBER shownTitle CONSTANT)
    // The meeting's owner: the detail's, else the listing's; none hides the avatar and name.
    Q_PROPERTY(bool hasOwner MEMBER hasOwner CONSTANT)
    Q_PROPERTY(QString ownerName MEMBER ownerName CONSTANT)
    Q_PROPERTY(QString ownerInitials MEMBER ownerInitials CONSTANT)
    Q_PROPERTY(QString ownerPictureUrl MEMBER ownerPictureUrl CONSTANT)
    // The date as the meta row shows it, in the user's locale ("Tue, Mar 4, 3:05 PM").
    Q_PROPERTY(QString meetingDateText MEMBER meetingDateText CONSTANT)
    Q_PROPERTY(QString recordedBy MEMBER recordedBy CONSTANT)
    Q_PROPERTY(bool fromExtension MEMBER fromExtension CONSTANT)
    // The toolbar's join and overlay buttons.
    Q_PROPERTY(bool showJoinButton MEMBER showJoinButton CONSTANT)
    Q_PROPERTY(bool showOverlayButton MEMBER showOverlayButton CONSTANT)
public:
    QString breadcrumbTitle;
    bool isPrivate = false;
    QString titlePrefix;
    QString shownTitle;
    bool hasOwner = false;
    QString ownerName;
    QString ownerInitials;
    QString ownerPictureUrl;
    QString meetingDateText;
    QString recordedBy;
    bool fromExtension = false;
    bool showJoinButton = false;
    bool showOverlayButton = false;

    bool operator==(const MeetingHeader &) const = default;
};

// The file type ("JSON", "MP4" ...) each kind of download would save; empty for a kind the
// meeting has no file for.
class MeetingDownloadTypes {
    Q_GADGET
    QML_VALUE_TYPE(meetingDownloadTypes)
    Q_PROPERTY(QString transcript MEMBER transcript CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(QString video MEMBER video CONSTANT)
    Q_PROPERTY(QString audio MEMBER audio CONSTANT)
public:
    QString transcript;
    QString summary;
    QString video;
    QString audio;

    void set(DownloadKind kind, const QString &type);
    bool operator==(const MeetingDownloadTypes &) const = default;
};
