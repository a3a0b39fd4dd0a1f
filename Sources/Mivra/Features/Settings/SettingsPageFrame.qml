pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Contracts
import Mivra.Kit

// The frame both settings pages share: the tab bar centred with the scope switch at its left, a
// hairline, and a scrolling column at most 900 wide, centred, in which the page places the view of
// the selected tab.
Rectangle {
    id: root

    // Where the scope switch goes.
    required property Navigator navigator
    property var tabs: []
    property var selection
    property int scope
    // The tab views, built only while their tab is selected.
    default property alias content: column.data
    // What scrolls the tab: a long list builds its rows as they come near.
    readonly property Flickable scroller: scroller

    signal tabChosen(var value)

    color: Pelto.canvas

    // The tab bar stays centred while it clears the scope switch, then moves beside it, and on a
    // page too narrow for both it goes below the switch.
    Item {
        id: header
        readonly property real switchEnd: scopeSwitch.x + scopeSwitch.width + 16
        readonly property real centredX: (width - tabBar.width) / 2
        readonly property bool beside: switchEnd + tabBar.width <= width - 16
        readonly property bool stacked: !header.beside
        width: root.width
        // Whole pixels: the tabs are 25.5 high (their underline is 2.5), and a hairline on a
        // half pixel is dropped by the software renderer when the window changes only its height.
        height: Math.ceil(tabStrip.y + tabStrip.height)

        SettingsScopeSwitch {
            id: scopeSwitch
            objectName: "scopeSwitch"
            x: 24
            y: header.stacked ? 14 : 18 + (tabBar.height - height) / 2
            scope: root.scope
            navigator: root.navigator
        }

        // On a page too narrow for every tab the row scrolls sideways, keeping the selected tab
        // in view, rather than running past the page's edge.
        Flickable {
            id: tabStrip
            objectName: "settingsTabStrip"
            x: header.stacked ? Math.max(16, header.centredX)
                              : Math.max(header.centredX, header.switchEnd)
            y: header.stacked ? 14 + scopeSwitch.height + 8 : 18
            width: Math.min(tabBar.width, header.width - x - 16)
            height: tabBar.height
            contentWidth: tabBar.width
            contentHeight: tabBar.height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: interactive

            function showSelected() {
                const tab = tabBar.selectedTab();
                if (!tab || !tabStrip.interactive)
                    return;
                const end = Math.max(0, tabStrip.contentWidth - tabStrip.width);
                if (tab.x < tabStrip.contentX)
                    tabStrip.contentX = Math.max(0, tab.x - 16);
                else if (tab.x + tab.width > tabStrip.contentX + tabStrip.width)
                    tabStrip.contentX = Math.min(end, tab.x + tab.width + 16 - tabStrip.width);
            }

            onWidthChanged: showSelected()

            PeltoTabBar {
                id: tabBar
                objectName: "settingsTabBar"
                tabs: root.tabs
                selection: root.selection
                accent: Pelto.blue
                onSelected: value => root.tabChosen(value)
                // The tabs are rebuilt and placed anew when the selection changes.
                onPositioningComplete: tabStrip.showSelected()
            }
        }

        // Fades over a cut end of a scrolling tab row.
        Repeater {
            model: tabStrip.interactive ? 2 : 0

            Rectangle {
                id: fade
                required property int index
                readonly property bool atEnd: index === 1
                x: atEnd ? tabStrip.x + tabStrip.width - width : tabStrip.x
                y: tabStrip.y
                width: 28
                height: tabStrip.height
                visible: atEnd ? !tabStrip.atXEnd : !tabStrip.atXBeginning
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: Qt.alpha(Pelto.canvas, fade.atEnd ? 0 : 1)
                    }
                    GradientStop {
                        position: 1
                        color: Qt.alpha(Pelto.canvas, fade.atEnd ? 1 : 0)
                    }
                }
            }
        }
    }

    Rectangle {
        id: separator
        objectName: "settingsSeparator"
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
