import QtQuick
import Mivra.Kit

// The floating capsule of formatting commands over the notes editor. It only reports the chosen
// command; the host hands it to the editor (PrepEditor.applyCommand).
Item {
    id: root

    signal command(string name, string address)

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 12

    SoftShadow {
        anchors.fill: parent
        radius: height / 2
        blur: 18
        offsetY: 8
        tint: "#94A3B8"
        strength: 0.35
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.95)
        border.width: 1
        border.color: Qt.rgba(0xE2 / 255, 0xE8 / 255, 0xF0 / 255, 0.8)
    }

    Row {
        id: row
        x: 6
        y: 6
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
