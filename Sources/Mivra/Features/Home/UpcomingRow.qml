import QtQuick
import Mivra.Kit

// One row of the upcoming list, an event or a notetaker meeting: the platform's bar, the title
// with its privacy mark, the time (and for a meeting its recording and language), and the marks.
Item {
    id: root

    required property string entryId
    required property int kind
    required property string title
    required property string accessLevel
    required property string detail
    required property color platformColor
    required property bool recurring
    required property bool dotShown
    required property color dotColor
    required property string dotTip
    required property string linkedUriId
    required property bool opensMeeting

    signal openRequested()

    objectName: "upcoming-" + root.entryId
    implicitHeight: button.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: rowHover.hovered ? Pelto.hover : "transparent"
    }
    HoverHandler {
        id: rowHover
    }
    // The padded band around the content is highlighted but takes no clicks: only the content is
    // the button.
    PointerButtonStyle {
        id: button
        objectName: "upcomingOpen"
        x: 8
        y: 6
        width: root.width - 16
        focusRadius: 8
        onClicked: root.openRequested()
        // Made here, not in the deferred `contentItem`, so that the texts can be measured.
        readonly property Item face: Item {
            // As tall as the tallest of the bar, the two text lines and the marks.
            implicitHeight: Math.max(30, texts.implicitHeight, marks.implicitHeight)
            Rectangle {
                id: bar
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: 30
                radius: 2
                color: root.platformColor
            }
            MvFlexibleSpace { id: marksSpace; spacing: 10; minimum: 4 }
            Column {
                id: texts
                objectName: "upcomingTexts"
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                // The bar and 10; then 10, at least 4 free, and 10 before the marks (none without).
                width: parent.width - 13 - (marks.width > 0 ? marksSpace.gap + marks.width : marksSpace.end)
                spacing: 2
                Row {
                    spacing: 5
                    width: parent.width
                    MvText {
                        id: titleText
                        width: Math.min(implicitWidth, parent.width - privacy.width - 5)
                        text: root.title
                        elide: Text.ElideRight
                        color: Pelto.text
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    MeetingPrivacyBadge {
                        id: privacy
                        anchors.verticalCenter: titleText.verticalCenter
                        accessLevel: root.accessLevel
                        compact: true
                    }
                }
                MvText {
                    visible: root.detail !== ""
                    width: parent.width
                    text: root.detail
                    elide: Text.ElideRight
                    color: Pelto.muted
                    font.pointSize: 11.5 * 0.75
                }
            }
            Row {
                id: marks
                objectName: "upcomingMarks"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                RecurringBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.recurring
                    compact: true
                    capsule: true
                }
                Rectangle {
                    objectName: "upcomingDot"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.dotShown
                    width: 6
                    height: 6
                    radius: 3
                    color: root.dotColor
                    HoverHandler {
                        id: dotHover
                    }
                    MvToolTip {
                        text: root.dotTip
                        visible: dotHover.hovered
                    }
                }
            }
        }
        contentItem: button.face
        // Named from the face itself, not through `contentItem` while it is being placed.
        Accessible.name: button.faceWords(button.face)
    }
}
