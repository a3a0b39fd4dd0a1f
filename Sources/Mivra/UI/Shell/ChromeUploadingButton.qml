pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// Opens the uploads page; a blue count badge while local recordings wait for upload.
PointerButtonStyle {
    id: root

    readonly property int pending: App.uploads ? App.uploads.count : 0
    readonly property bool retrying: !!App.uploads && App.uploads.retryingId !== ""
    readonly property bool pageCurrent: App.navigator.page === AppPage.Uploading
    readonly property color fillColor: root.retrying ? Pelto.blueSoft
                                       : (root.pageCurrent || root.hovering) ? Pelto.hover : "white"
    readonly property color strokeColor: (root.retrying || root.pageCurrent)
                                         ? Qt.rgba(Pelto.blue.r, Pelto.blue.g, Pelto.blue.b, 0.35)
                                         : Pelto.border
    readonly property color labelColor: (root.pageCurrent || root.retrying) ? Pelto.blue
                                        : root.hovering ? Pelto.text : Pelto.secondary
    readonly property string helpText: ShellLogic.uploadsHelpText(root.pending, root.retrying)

    implicitWidth: 30
    implicitHeight: 30
    // The circle takes the click, not its square's corners (nor the badge beyond it).
    focusRadius: 15
    clicksInShape: true
    toolTipText: root.helpText
    onClicked: App.navigator.select(Section.Uploading)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.fillColor
        border.width: 1
        border.color: root.strokeColor
    }
    Lucide {
        anchors.centerIn: parent
        name: "upload"
        size: 16
        color: root.labelColor
    }
    Rectangle {
        objectName: "uploadsBadge"
        visible: root.pending > 0
        x: parent.width - width + 5
        y: -5
        width: Math.max(15, count.implicitWidth + (root.pending >= 10 ? 8 : 0))
        height: 15
        radius: height / 2
        color: Pelto.blue
        MvText {
            id: count
            anchors.centerIn: parent
            text: root.pending
            font.pixelSize: 9
            font.bold: true
            color: "white"
        }
    }
    // Made while hovered; a repeater makes items and the tooltip (a popup) rides on one.
    Repeater {
        model: root.hovering ? 1 : 0
        delegate: Item {
            MvToolTip {
                parent: root
                visible: true
                text: root.helpText
                delay: 600
            }
        }
    }
}
