import QtQuick
import QtQuick.Shapes
import Mivra.Kit
import Mivra.Calendar

// The invitation to connect (or manage) the calendars the page shows.
Item {
    id: root

    required property CalendarPageModel page
    readonly property bool connected: root.page.googleConnected || root.page.microsoftConnected

    implicitHeight: Math.max(texts.implicitHeight, side.implicitHeight) + 36

    // Blue at the top-left corner through white to indigo at the bottom-right one (a rectangle's
    // own gradient runs only across or down).
    Shape {
        id: backdrop
        readonly property real r: 12
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: backdrop.width
                y2: backdrop.height
                GradientStop { position: 0; color: MvPalette.blue50 }
                GradientStop { position: 0.5; color: "white" }
                GradientStop { position: 1; color: MvPalette.indigo50 }
            }
            startX: backdrop.r
            startY: 0
            PathLine { x: backdrop.width - backdrop.r; y: 0 }
            PathArc { x: backdrop.width; y: backdrop.r; radiusX: backdrop.r; radiusY: backdrop.r }
            PathLine { x: backdrop.width; y: backdrop.height - backdrop.r }
            PathArc {
                x: backdrop.width - backdrop.r
                y: backdrop.height
                radiusX: backdrop.r
                radiusY: backdrop.r
            }
            PathLine { x: backdrop.r; y: backdrop.height }
            PathArc { x: 0; y: backdrop.height - backdrop.r; radiusX: backdrop.r; radiusY: backdrop.r }
            PathLine { x: 0; y: backdrop.r }
            PathArc { x: backdrop.r; y: 0; radiusX: backdrop.r; radiusY: backdrop.r }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: MvPalette.blue100
    }
    SoftShadow {
        anchors.fill: tile
        radius: 12
        blur: 12
        offsetY: 4
        strength: 0.1
        tint: Pelto.blue
    }
    Rectangle {
        id: tile
        x: 18
        y: 18
        width: 46
        height: 46
        radius: 12
        color: "white"
        Lucide {
            anchors.centerIn: parent
            name: "refresh-cw"
            size: 21
            color: Pelto.blue
        }
    }
    MvFlexibleSpace { id: buttonSpace; spacing: 14; minimum: 16 }
    Column {
        id: texts
        objectName: "bannerTexts"
        x: tile.x + tile.width + 14
        y: 18
        // Before the button: a gap of 14, a flexible space of at least 16, and 14 again.
        width: buttonSpace.room(root.width - x - 18, side.width)
        spacing: 9

        MvText {
            text: "Sync your calendars"
            color: MvPalette.gray900
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        MvSpacedText {
            objectName: "bannerDescription"
            width: parent.width
            wrapMode: Text.Wrap
            text: "Connect Google Calendar or Outlook so mivra can detect meeting links, schedule bots, and keep this view current across your team."
            color: MvPalette.gray600
            font.pointSize: 13.5 * 0.75
            lineSpacing: 3
        }
        Row {
            objectName: "bannerPills"
            spacing: 10
            CalendarHeaderPlatformPill {
                label: "Google Calendar"
                iconName: "brand:google-calendar"
            }
            CalendarHeaderPlatformPill {
                label: "Outlook"
                iconName: "brand:microsoft"
            }
        }
    }
    Column {
        id: side
        objectName: "bannerSide"
        anchors.right: parent.right
        anchors.rightMargin: 18
        y: 18
        spacing: 8

        MvPrimaryButton {
            objectName: "manageCalendars"
            anchors.right: parent.right
            title: root.connected ? "Manage" : "Connect calendars"
            iconName: "settings"
            onClicked: root.page.openIntegrations()
        }
        MvText {
            anchors.right: parent.right
            width: Math.min(220, implicitWidth)
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: "Team calendars can appear here when members are selected."
            color: MvPalette.gray400
            font.pointSize: 11.5 * 0.75
            font.weight: Font.Medium
        }
    }
}
