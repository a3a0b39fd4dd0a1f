import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Search

// The search field on its outlined, ringed rounded rectangle, with "Clear" while text is typed
// and the close button. Enter submits; typing alone sends nothing.
Item {
    id: root

    required property SearchOverlayModel search
    readonly property alias field: field

    implicitHeight: 48

    // The soft outer ring: a 4-wide stroke centred on a shape of radius 12 that is 2 larger than
    // the row on every side, so it reaches from the row's outline to 4 outside it.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 14
        color: "transparent"
        border.width: 4
        border.color: MvPalette.blue100
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "white"
        border.width: 1
        border.color: MvPalette.blue300
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: MvPalette.gray500
        }
        Basic.TextField {
            id: field
            objectName: "searchField"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - x - (clear.visible ? clear.width + row.spacing : 0)
                   - close.width - row.spacing
            background: null
            leftPadding: 0
            rightPadding: 0
            placeholderText: "Search meetings or ask mivra"
            placeholderTextColor: MvPalette.gray400
            color: Pelto.text
            selectionColor: MvPalette.blue100
            selectedTextColor: Pelto.text
            font.pixelSize: 15
            focus: true
            text: root.search.query
            onTextEdited: root.search.query = text
            onAccepted: root.search.runSearch()
        }
        PointerButtonStyle {
            id: clear
            objectName: "clearButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.search.query.length > 0
            onClicked: {
                root.search.resetAll()
                field.forceActiveFocus()
            }
            contentItem: MvText {
                text: "Clear"
                font.pixelSize: 14
                font.weight: Font.Medium
                color: MvPalette.gray600
            }
        }
        PointerButtonStyle {
            id: close
            objectName: "closeButton"
            anchors.verticalCenter: parent.verticalCenter
            padding: 4
            onClicked: root.search.close()
            Accessible.name: "Close search"
            contentItem: Lucide {
                name: "x"
                size: 20
                color: MvPalette.gray600
            }
            MvToolTip {
                text: "Close search"
                visible: close.hovering
            }
        }
    }
}
