import QtQuick
import QtQuick.Controls

// The main window: a sidebar of pages and the selected page's slot.
ApplicationWindow {
    id: window

    property var pages: ["Today", "Meetings", "Calendar", "Action Items"]

    width: 1200
    height: 780
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: "Mivra"
    color: "#ffffff"

    Rectangle {
        id: sidebar
        objectName: "sidebar"
        width: 220
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: "#f9fafb"

        ListView {
            id: pageList
            anchors.fill: parent
            anchors.margins: 10
            spacing: 2
            interactive: false
            model: window.pages
            // Delegates reach the list through its attached properties, not outer ids.
            delegate: SidebarItem {
                id: row
                required property int index
                required property string modelData
                objectName: "sidebarItem" + row.index
                width: ListView.view.width
                title: row.modelData
                selected: ListView.isCurrentItem
                onClicked: ListView.view.currentIndex = row.index
            }
        }
    }

    Text {
        objectName: "pageTitle"
        anchors.left: sidebar.right
        anchors.top: parent.top
        anchors.margins: 24
        text: window.pages[pageList.currentIndex]
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: "#111827"
    }
}
