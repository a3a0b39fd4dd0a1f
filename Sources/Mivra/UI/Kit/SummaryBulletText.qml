pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The text of one summary bullet: owner prefix, text (struck through when dismissed), its time as
// a seek link, and for action items an EDITED badge and a button opening the item.
Item {
    id: root

    property var bullet: ({})
    property bool showOwner: false
    // Times link to seeking only when the host handles `seekRequested`.
    property bool seekable: false
    // The open button shows only when the host handles `openActionRequested`.
    property bool openable: false
    // The recording's length in seconds (0 while unknown): times past it are read again.
    property real durationHint: 0

    readonly property var actionItem: root.bullet && root.bullet.actionItem ? root.bullet.actionItem : null
    readonly property bool dismissed: KitLogic.isDismissed(root.bullet)

    signal seekRequested(var seconds)
    signal openActionRequested(var item)

    // The badge and the button follow the text 6 apart and take their room from its width.
    readonly property real trailing: (edited.visible ? edited.width + 6 : 0) + (open.visible ? open.width + 6 : 0)

    implicitHeight: Math.max(body.height, 20)
    baselineOffset: body.baselineOffset

    MvSpacedText {
        id: body
        objectName: "bulletText"
        // As wide as its text, up to the row's width less the badge and button that follow it.
        width: Math.min(implicitWidth, Math.max(0, root.width - root.trailing))
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        html: KitLogic.bulletHtml(root.bullet, root.showOwner, root.durationHint, root.seekable)
        color: root.dismissed ? MvPalette.gray300 : MvPalette.gray900
        linkColor: MvPalette.blue700
        font.pixelSize: 16
        font.letterSpacing: -0.27
        lineSpacing: 8
        onLinkActivated: link => SummaryLinks.activate(link, root.seekable, root.seekRequested)

        HoverHandler {
            cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    // The badge and the button are built only on the rows that show them (most bullets are not
    // action items); each holder takes its size from what it holds.
    Item {
        id: edited
        x: body.width + 6
        y: 3
        // The badge's bubble of the original text is drawn above its neighbours, the open button
        // after it included.
        z: 10
        visible: root.actionItem !== null && root.actionItem.manuallyEdited === true
        width: childrenRect.width
        height: childrenRect.height

        Repeater {
            model: edited.visible ? 1 : 0
            delegate: SummaryEditedBadge {
                originalText: root.bullet && root.bullet.text ? root.bullet.text : ""
            }
        }
    }

    Item {
        id: open
        x: body.width + 6 + (edited.visible ? edited.width + 6 : 0)
        y: 5
        visible: root.openable && root.actionItem !== null && !!root.actionItem.id
        width: childrenRect.width
        height: childrenRect.height

        Repeater {
            model: open.visible ? 1 : 0
            delegate: PointerButtonStyle {
                id: openButton
                objectName: "openActionButton"
                implicitWidth: 14
                implicitHeight: 14
                onClicked: root.openActionRequested(root.actionItem)

                contentItem: Item {
                    Lucide {
                        anchors.centerIn: parent
                        name: "square-arrow-out-up-right"
                        size: 12
                        color: MvPalette.gray400
                    }
                }

                MvToolTip {
                    visible: openButton.hovering
                    text: "Open on the Action Items page"
                    delay: 500
                }
            }
        }
    }
}
