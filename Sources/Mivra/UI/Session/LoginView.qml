import QtQuick
import Mivra.Auth
import Mivra.Kit
import Mivra.Session

// The signed-out screen: one button that hands over to the service's authorize page in the
// browser, a waiting row while the browser is open, a progress row while the returned token is
// checked, and the last sign-in error. Everything follows the sign-in manager's state. Cancel gives
// up the browser sign-in only: no stored account is signed out or switched to.
MonumentalScreen {
    id: root

    required property AuthManager auth
    property string webDomain: SessionContext.webDomain
    readonly property int authState: root.auth ? root.auth.state : AuthManager.SignedOut
    readonly property string signInLink: root.auth ? root.auth.signInLink : ""
    readonly property bool linkShown: !!root.auth && root.auth.signInLinkShown
    readonly property bool browserOpenFailed: !!root.auth && root.auth.browserOpenFailed
    readonly property bool linkCopied: !!root.auth && root.auth.signInLinkCopied

    eyebrow: "Meet your meeting memory"
    headline: "Good calls\nshould go\nsomewhere."
    detail: "Record on your computer. Follow the conversation live. Leave with the decisions and next steps already sorted."
    footer: "Linux desktop"

    Item {
        objectName: "signInBlock"
        width: 340
        height: 112

        Item {
            id: authBody
            width: 340
            height: 112

            Column {
                id: signedOutBlock
                objectName: "signedOutBlock"
                visible: root.authState !== AuthManager.WaitingForBrowser
                         && root.authState !== AuthManager.Validating
                spacing: 10

                PointerButtonStyle {
                    objectName: "continueButton"
                    width: 340
                    height: 48
                    // The rounded rectangle, not its corners, takes the click.
                    clicksInShape: true
                    focusRadius: 12
                    onClicked: if (root.auth) root.auth.signInViaWebsite()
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
                    // The label, a flexible space 10 from each, and the arrow: a long domain
                    // is cut before the arrow.
                    MvFlexibleSpace { id: continueSpace; spacing: 10 }
                    contentItem: Item {
                        MvText {
                            anchors.left: parent.left
                            anchors.leftMargin: 17
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, continueSpace.room(parent.width - 34, 15))
                            elide: Text.ElideRight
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
                MvText {
                    width: 340
                    horizontalAlignment: Text.AlignHCenter
                    text: "Opens your browser and returns here automatically."
                    color: Pelto.muted
                    font.pixelSize: 11
                }
            }

            Column {
                id: waitingBlock
                objectName: "waitingBlock"
                visible: root.authState === AuthManager.WaitingForBrowser
                spacing: 11
                height: Math.max(70, implicitHeight)

                Row {
                    spacing: 9
                    MvSpinner { size: MvControlSize.smallSpinner; objectName: "waitingSpinner"; running: parent.visible; anchors.verticalCenter: parent.verticalCenter }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Finish authorizing in your browser…"
                        color: Pelto.secondary
                        font.pixelSize: 13
                    }
                }
                // Without a browser the address is shown for opening by hand, on request or
                // when none came up.
                MvText {
                    objectName: "noBrowserText"
                    visible: root.browserOpenFailed
                    width: 340
                    text: "Your browser didn't open. Open this address in a browser to sign in:"
                    color: Pelto.secondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }
                Row {
                    objectName: "signInLinkRow"
                    visible: root.linkShown
                    spacing: 10
                    TextEdit {
                        objectName: "signInLinkText"
                        width: 250
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.signInLink
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        color: Pelto.text
                        font.pixelSize: 11
                    }
                    PointerButtonStyle {
                        objectName: "copyLinkButton"
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: if (root.auth) root.auth.copySignInLink()
                        contentItem: MvText {
                            text: root.linkCopied ? "Copied" : "Copy link"
                            color: Pelto.blue
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                    }
                }
                Row {
                    spacing: 18
                    PointerButtonStyle {
                        objectName: "cancelButton"
                        onClicked: if (root.auth) root.auth.cancelBrowserSignIn()
                        contentItem: MvText {
                            text: "Cancel"
                            color: Pelto.blue
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                    }
                    PointerButtonStyle {
                        objectName: "showLinkButton"
                        visible: !root.linkShown
                        onClicked: if (root.auth) root.auth.revealSignInLink()
                        contentItem: MvText {
                            text: "Show sign-in link"
                            color: Pelto.blue
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                    }
                }
            }

            Row {
                id: validatingBlock
                objectName: "validatingBlock"
                visible: root.authState === AuthManager.Validating
                spacing: 9
                height: 70
                MvSpinner { size: MvControlSize.smallSpinner; objectName: "validatingSpinner"; running: parent.visible; anchors.verticalCenter: signingText.verticalCenter }
                MvText {
                    id: signingText
                    text: "Signing in…"
                    color: Pelto.secondary
                    font.pixelSize: 13
                }
            }
        }

        MvText {
            objectName: "errorText"
            visible: !!root.auth && root.auth.lastError !== ""
            // 12 under the block shown; a long text runs below the fixed box.
            y: (waitingBlock.visible ? waitingBlock.height
                                     : validatingBlock.visible ? validatingBlock.height
                                                               : signedOutBlock.height) + 12
            width: 340
            text: root.auth ? root.auth.lastError : ""
            color: Pelto.red
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
    }
}
