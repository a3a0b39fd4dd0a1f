import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// The owner, the way to the calendar, the meeting's date and who recorded it.
Item {
    id: root

    required property MeetingPageModel page

    implicitHeight: row.implicitHeight
    height: implicitHeight

    // A line of its own for what does not fit beside the rest.
    Flow {
        id: row
        width: parent.width
        spacing: 8

        AvatarView {
            objectName: "ownerAvatar"
            visible: root.page.header.hasOwner
            size: 24
            cornerRadius: 6
            // White initials on a grey tile, no ring.
            tileColor: MvPalette.gray300
            initialsColor: "white"
            initialsSize: 10
            initialsWeight: Font.DemiBold
            outlined: false
            pictureUrl: root.page.header.ownerPictureUrl
            initials: root.page.header.ownerInitials
        }
        MvText {
            objectName: "ownerName"
            visible: root.page.header.hasOwner
            text: root.page.header.ownerName
            height: 24
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: MvPalette.gray600
        }
        MeetingIconButton {
            objectName: "openCalendar"
            iconName: "calendar-days"
            inset: 4
            tip: "Open in calendar"
            onClicked: root.page.openCalendar()
        }
        MvText {
            objectName: "meetingDate"
            visible: text !== ""
            text: root.page.header.meetingDateText
            height: 24
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: MvPalette.gray600
        }
        Item {
            objectName: "recordedByBadge"
            visible: root.page.header.recordedBy !== ""
            width: recordedBy.implicitWidth
            height: 24
            MvBadge {
                id: recordedBy
                anchors.verticalCenter: parent.verticalCenter
                text: root.page.header.recordedBy
                accent: true
            }
        }
        Item {
            objectName: "extensionBadge"
            visible: root.page.header.fromExtension
            width: extension.implicitWidth
            height: 24
            MvBadge {
                id: extension
                anchors.verticalCenter: parent.verticalCenter
                text: "Extension"
                icon: "chrome"
            }
        }
    }
}
