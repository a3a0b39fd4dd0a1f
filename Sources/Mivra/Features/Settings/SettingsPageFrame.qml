pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit

// The frame both settings pages share: the tab bar centred with the scope switch at its left, a
// hairline, and a scrolling column at most 900 wide, centred, in which the page places the view of
// the selected tab.
Rectangle {
    id: root

    property var tabs: []
    property var selection
    property int scope
    // The tab views, built only while their tab is selected.
    default property alias content: column.data

    signal tabChosen(var value)

    color: Pelto.canvas

    Item {
        id: header
        width: root.width
        height: tabBar.height + 18

        PeltoTabBar {
            id: tabBar
            objectName: "settingsTabBar"
            y: 18
            anchors.horizontalCenter: parent.horizontalCenter
            tabs: root.tabs
            selection: root.selection
            accent: Pelto.blue
            onSelected: value => root.tabChosen(value)
        }

        SettingsScopeSwitch {
            objectName: "scopeSwitch"
            x: 24
            anchors.verticalCenter: tabBar.verticalCenter
            scope: root.scope
        }
    }

    Rectangle {
        id: separator
        anchors.top: header.bottom
        width: root.width
        height: 1
        color: Pelto.borderLight
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.top: separator.bottom
        anchors.bottom: parent.bottom
        width: root.width
        clip: true
        contentWidth: width
        contentHeight: column.height + 68
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            objectName: "settingsColumn"
            x: (scroller.width - width) / 2
            y: 34
            width: Math.min(900, scroller.width) - 96
        }
    }
}
