pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The "this meeting or the whole series" question over the panel: a title, a message, the two
// choices (their index is reported) and the button that only closes it.
Item {
    id: root

    property bool shown: false
    property string title
    property string message
    property list<string> choices
    property bool destructive: false
    property string cancelTitle
    signal chosen(int index)

    visible: root.shown
    z: 10

    // Open, the question holds the keyboard: Escape answers it as "not now" and leaves the panel
    // open. Closed, the keyboard goes back to the panel around it.
    Keys.onEscapePressed: event => {
        event.accepted = true
        root.chosen(-1)
    }
    onShownChanged: {
        if (root.shown)
            root.forceActiveFocus()
        else if (root.activeFocus && root.parent)
            root.parent.forceActiveFocus()
    }

    DimLayer {
        anchors.fill: parent
        onClicked: root.chosen(-1)
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(380, root.width - 40)
        height: column.implicitHeight + 40
        radius: 14
        color: "white"
        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            MvText {
                width: parent.width
                text: root.title
                wrapMode: Text.Wrap
                color: Pelto.text
                font.pointSize: 15 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                width: parent.width
                text: root.message
                wrapMode: Text.Wrap
                color: MvPalette.gray600
                font.pointSize: 13 * 0.75
            }
            Repeater {
                model: root.choices
                delegate: MvSecondaryButton {
                    required property string modelData
                    required property int index
                    objectName: "scopeChoice" + index
                    width: column.width
                    title: modelData
                    tint: root.destructive ? MvPalette.red600 : undefined
                    onClicked: root.chosen(index)
                }
            }
            MvSecondaryButton {
                objectName: "scopeCancel"
                width: column.width
                title: root.cancelTitle
                onClicked: root.chosen(-1)
            }
        }
    }
}
