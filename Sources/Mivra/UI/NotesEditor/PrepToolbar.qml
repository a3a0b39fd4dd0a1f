import QtQuick
import Mivra.Kit

// The floating capsule of formatting commands over the notes editor. It only reports the chosen
// command; the host hands it to the editor (PrepEditor.applyCommand).
Item {
    id: root

    // The widest the bar may be (its host's column; 0: no limit). In a narrower column than one
    // row needs (the meeting page beside the Ask dock) the commands wrap, and the capsule becomes
    // a rectangle with the capsule's corners, so that none of them stands outside the column.
    property real maxWidth: 0
    readonly property bool wrapped: row.width < row.oneRowWidth

    signal command(string name, string address)

    implicitWidth: row.width + 12
    implicitHeight: row.height + 12

    SoftShadow {
        anchors.fill: parent
        radius: background.radius
        blur: 18
        offsetY: 8
        tint: "#94A3B8"
        strength: 0.35
    }

    Rectangle {
        id: background
        anchors.fill: parent
        radius: root.wrapped ? 21 : height / 2
        color: Qt.rgba(1, 1, 1, 0.95)
        border.width: 1
        border.color: Qt.rgba(0xE2 / 255, 0xE8 / 255, 0xF0 / 255, 0.8)
    }

    Flow {
        id: row
        // Every command on one row, as wide as they are with the gaps between them.
        readonly property real oneRowWidth: {
            let sum = 0
            for (let i = 0; i < row.children.length; ++i)
                sum += row.children[i].width
            return sum + row.spacing * Math.max(0, row.children.length - 1)
        }
        x: 6
        y: 6
        width: root.maxWidth > 0 ? Math.max(0, Math.min(row.oneRowWidth, root.maxWidth - 12))
                                 : row.oneRowWidth
        spacing: 4

        PrepToolbarButton {
            objectName: "boldButton"
            label: "B"
            weight: Font.DemiBold
            help: "Bold"
            onClicked: root.command("bold", "")
        }
        PrepToolbarButton {
            label: "I"
            italic: true
            help: "Italic"
            onClicked: root.command("italic", "")
        }
        PrepToolbarButton {
            objectName: "linkButton"
            label: "Link"
            help: "Add link"
            onClicked: prompt.open()
        }
        Item {
            width: 5
            height: 30

            Rectangle {
                x: 2
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 20
                color: "#E2E8F0"
            }
        }
        PrepToolbarButton {
            label: "H2"
            weight: Font.DemiBold
            help: "Heading"
            onClicked: root.command("h2", "")
        }
        PrepToolbarButton {
            label: "List"
            help: "Bulleted list"
            onClicked: root.command("bullet", "")
        }
        PrepToolbarButton {
            label: "Todo"
            help: "Checklist"
            onClicked: root.command("todo", "")
        }
        PrepToolbarButton {
            label: "Quote"
            help: "Quote"
            onClicked: root.command("quote", "")
        }
        PrepToolbarButton {
            label: "Code"
            help: "Code"
            onClicked: root.command("code", "")
        }
    }

    LinkPrompt {
        id: prompt
        objectName: "linkPrompt"
        toolbar: root
        onAccepted: address => root.command("link", address)
    }
}
