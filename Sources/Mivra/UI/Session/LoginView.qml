import QtQuick
import QtQuick.Controls
import Mivra.App
import Mivra.Kit
import Mivra.Session

// The signed-out screen: one button that hands over to the service's authorize page in the
// browser, a waiting row while the browser is open, a progress row while the returned token is
// checked, and the last sign-in error. Everything follows the sign-in manager's state.
MonumentalScreen {
    id: root

    required property AuthManager auth
    property string webDomain: SessionContext.webDomain
    readonly property string authState: root.auth ? root.auth.state : "signedOut"

    eyebrow: "Meet your meeting memory"
    headline: "Good calls\nshould go\nsomewhere."
    detail: "Record on your computer. Follow the conversation live. Leave with the decisions and next steps already sorted."
    footer: "Linux desktop"

    Item {
        objectName: "signInBlock"
        width: 340
        height: 112

        Item {
            width: 340
            height: 112

            Column {
                objectName: "signedOutBlock"
                visible: root.authState !== "waitingForBrowser" && root.authState !== "validating"
                spacing: 10

                PointerButtonStyle {
                    objectName: "continueButton"
                    width: 340
                    height: 48
                    onClicked: if (root.auth) root.auth.signInViaWebsite()
                    background: Rectangle {
                        radius: 12
                        color: Pelto.blue
                        // The soft blue shadow under the button.
                        Rectangle {
                            z: -1
                            anchors.fill: parent
                            anchors.topMargin: 10
                            anchors.bottomMargin: -10
                            radius: 12
                            color: Pelto.blue
                            opacity: 0.08
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                        }
                    }
                    contentItem: Item {
                        Text {
                            anchors.left: parent.left
                            anchors.leftMargin: 17
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Continue with " + root.webDomain
                            color: "white"
                            font.pixelSize: 14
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
                Text {
                    width: 340
                    horizontalAlignment: Text.AlignHCenter
                    text: "Opens your browser and returns here automatically."
                    color: Pelto.muted
                    font.pixelSize: 11
                }
            }

            Column {
                objectName: "waitingBlock"
                visible: root.authState === "waitingForBrowser"
                spacing: 11
                height: Math.max(70, implicitHeight)

                Row {
                    spacing: 9
                    BusyIndicator { width: 18; height: 18; running: parent.visible; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Finish authorizing in your browser…"
                        color: Pelto.secondary
                        font.pixelSize: 13
                    }
                }
                PointerButtonStyle {
                    objectName: "cancelButton"
                    onClicked: if (root.auth) root.auth.signOut()
                    contentItem: Text {
                        text: "Cancel"
                        color: Pelto.blue
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                }
            }

            Row {
                objectName: "validatingBlock"
                visible: root.authState === "validating"
                spacing: 9
                height: 70
                BusyIndicator { width: 18; height: 18; running: parent.visible }
                Text {
                    text: "Signing in…"
                    color: Pelto.secondary
                    font.pixelSize: 13
                }
            }
        }

        Text {
            objectName: "errorText"
            visible: !!root.auth && root.auth.lastError !== ""
            y: 112 + 12
            width: 340
            text: root.auth ? root.auth.lastError : ""
            color: Pelto.red
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
    }
}
