import QtQuick
import Mivra.Kit
import Mivra.Session

// Shown instead of everything else while the service cannot be reached and nothing is being
// recorded. It goes away on its own when the connection returns.
MonumentalScreen {
    id: root

    property bool settingsUnavailable: false
    // What of the stored profile could not be read (the settings file: the address tried here
    // may not be the user's service), with what to do.
    property string problem: ""

    eyebrow: "Connection paused"
    headline: "No signal.\nStill yours."
    detail: "mivra can't reach your workspace right now. Check your connection and we'll bring everything back automatically."
    footer: "Local recordings stay on your computer"
    disconnected: true

    Column {
        spacing: 12

        MvText {
            objectName: "profileProblem"
            visible: root.problem !== ""
            width: 340
            wrapMode: Text.WordWrap
            text: root.problem
            color: Pelto.red
            font.pixelSize: 12
        }

        PointerButtonStyle {
            objectName: "networkButton"
            width: 340
            height: 48
            // The whole rectangle takes clicks; the keyboard ring follows the rounding.
            focusRadius: 12
            onClicked: root.settingsUnavailable = !SessionContext.openNetworkSettings()
            background: Rectangle {
                radius: 12
                color: Pelto.blue
                // The soft blue shadow under the button.
                SoftShadow {
                    z: -1
                    anchors.fill: parent
                    radius: 12
                    blur: 24
                    offsetY: 10
                    tint: Pelto.blue
                    strength: 0.24
                }
            }
            contentItem: Item {
                MvText {
                    objectName: "networkLabel"
                    anchors.left: parent.left
                    anchors.leftMargin: 17
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Open Network Settings"
                    color: "white"
                    font.pointSize: 13.5 * 0.75
                    font.weight: Font.DemiBold
                }
                Lucide {
                    anchors.right: parent.right
                    anchors.rightMargin: 17
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow-right"
                    size: 15
                    color: "white"
                }
            }
        }

        // The status row: the dot and its text, centred in the button's width.
        Item {
            width: 340
            height: waitingRow.height
            Row {
                id: waitingRow
                objectName: "waitingRow"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 7
                Rectangle {
                    objectName: "waitingDot"
                    width: 13; height: 13; radius: 6.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: Qt.rgba(Pelto.red.r, Pelto.red.g, Pelto.red.b, 0.1)
                    Rectangle { width: 7; height: 7; radius: 3.5; anchors.centerIn: parent; color: Pelto.red }
                }
                MvText {
                    objectName: "waitingText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Waiting for connection…"
                    color: Pelto.muted
                    font.pointSize: 10.5 * 0.75
                }
            }
        }

        MvText {
            objectName: "settingsHelp"
            visible: root.settingsUnavailable
            width: 340
            wrapMode: Text.WordWrap
            text: "Open your desktop's network settings, or check the network icon in the panel."
            color: Pelto.muted
            font.pixelSize: 11
        }
    }
}
