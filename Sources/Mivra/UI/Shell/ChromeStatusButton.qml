pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.Kit

// Opens the meeting status page.
PointerButtonStyle {
    id: root

    readonly property bool pageCurrent: App.navigator.page === AppPage.Status
    // Hovering the current page's button keeps its blue icon and outline.
    readonly property color fillColor: root.pageCurrent || root.hovering ? Pelto.hover : "white"
    readonly property color strokeColor: root.pageCurrent ? Qt.rgba(Pelto.blue.r, Pelto.blue.g, Pelto.blue.b, 0.3)
                                                          : Pelto.border
    readonly property color labelColor: root.pageCurrent ? Pelto.blue
                                                         : root.hovering ? Pelto.text : Pelto.secondary

    implicitWidth: 30
    implicitHeight: 30
    // The circle takes the click, not its square's corners.
    focusRadius: 15
    clicksInShape: true
    toolTipText: "Meeting status"
    onClicked: App.navigator.select(Section.Status)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.fillColor
        border.width: 1
        border.color: root.strokeColor
    }
    Lucide {
        anchors.centerIn: parent
        name: "activity"
        size: 17
        color: root.labelColor
    }
    // Made while hovered; a repeater makes items and the tooltip (a popup) rides on one.
    Repeater {
        model: root.hovering ? 1 : 0
        delegate: Item {
            MvToolTip {
                parent: root
                visible: true
                text: root.toolTipText
                delay: 600
            }
        }
    }
}
