import QtQuick
import Mivra.Kit
import Mivra.Status

// A meeting's display status as a grey capsule: indicator, label and, where the notetaker failed
// or was kept out, an info icon whose tip says why. It only shows what it is given.
Rectangle {
    id: root

    // A BadgeIndicator.
    property int indicator: BadgeIndicator.Cross
    property string label
    property bool alert: false
    property string tip
    // False while the page has the badge scrolled out of view: its indicator holds still there.
    property bool inView: true

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(0xF3 / 255, 0xF4 / 255, 0xF6 / 255, 0.6)

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Loader {
            id: indicatorLoader
            anchors.verticalCenter: parent.verticalCenter
            // A new status starts its indicator afresh.
            sourceComponent: root.indicator === BadgeIndicator.Check ? check
                           : root.indicator === BadgeIndicator.Spinner ? spinner
                           : root.indicator === BadgeIndicator.Pulse ? pulse
                           : root.indicator === BadgeIndicator.Calendar ? calendar : cross
            // The moving indicators hold still while the badge is out of view.
            onLoaded: {
                const turning = indicatorLoader.item as BadgeSpinner;
                if (turning)
                    turning.inView = Qt.binding(() => root.inView);
                const breathing = indicatorLoader.item as PulsingDot;
                if (breathing)
                    breathing.inView = Qt.binding(() => root.inView);
            }
        }
        MvText {
            objectName: "badgeLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.alert ? "#EF4444" : "#1F2937"
            font.pointSize: 12.5 * 0.75
            font.weight: Font.Medium
        }
        Item {
            id: info
            objectName: "badgeInfo"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.tip !== ""
            width: 13
            height: 13

            Lucide {
                anchors.centerIn: parent
                name: "info"
                size: 13
                color: "#8A94A6"
            }
            HoverHandler {
                id: infoHover
            }
            Rectangle {
                objectName: "badgeTip"
                visible: infoHover.hovered
                z: 10
                anchors.horizontalCenter: parent.horizontalCenter
                y: -28
                width: tipText.implicitWidth + 16
                height: tipText.implicitHeight + 8
                radius: 4
                color: "#111827"

                SoftShadow {
                    z: -1
                    anchors.fill: parent
                    radius: 4
                    blur: 4
                    offsetY: 2
                    strength: 0.15
                }
                MvText {
                    id: tipText
                    objectName: "badgeTipText"
                    anchors.centerIn: parent
                    text: root.tip
                    color: "white"
                    font.pointSize: 11 * 0.75
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    Component {
        id: check
        Rectangle {
            width: 14
            height: 14
            radius: 7
            color: "#22C55E"
            Lucide {
                anchors.centerIn: parent
                name: "check"
                size: 8
                color: "white"
            }
        }
    }
    Component {
        id: spinner
        BadgeSpinner {}
    }
    Component {
        id: pulse
        PulsingDot {}
    }
    Component {
        id: calendar
        Lucide {
            name: "calendar-days"
            size: 14
            color: "#8A94A6"
        }
    }
    Component {
        id: cross
        Lucide {
            name: "circle-x"
            size: 15
            color: "#EF4444"
        }
    }
}
