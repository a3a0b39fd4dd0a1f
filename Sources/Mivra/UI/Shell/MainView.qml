import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Session
import Mivra.Shell

// The signed-in window: toolbar, then the main row (sidebar, content card, Ask launcher), then the
// layers above it, each shown while its flag in the window chrome says so.
Item {
    id: root
    // Later pages fill these in; until then each shows its title.
    property var pages: ({})
    // The Ask dock view: a component or the address of its file.
    property var askDockView: null
    property Component askDockLauncher: null
    // The search overlay, the meeting details panel and the live-meeting sheet: each a component
    // or the address of its file (read when it first opens).
    property var searchOverlay: searchSlot
    property var meetingDetailsPanel: null
    property var addLiveMeetingSheet: null
    property Component permissionsPopup: permissionsCard

    readonly property string meetingPanelId: App.chrome.meetingPanelId

    Rectangle {
        anchors.fill: parent
        color: Pelto.chrome
    }
    // In a small window the sidebar folds to its rail while the Ask dock is open.
    Binding {
        target: App.chrome
        property: "askDockOpen"
        value: !!App.askDock && App.askDock.isOpen
    }

    MainToolbar {
        id: toolbar
        objectName: "toolbar"
        anchors.left: parent.left
        anchors.right: parent.right
    }

    // Everything below the toolbar: the main row and the layers stacked above it.
    Item {
        id: stack
        objectName: "layerStack"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            id: mainRow
            objectName: "mainRow"
            anchors.fill: parent
            onWidthChanged: App.chrome.windowWidth = width
            Component.onCompleted: App.chrome.windowWidth = width

            Sidebar {
                id: sidebar
                objectName: "sidebar"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: App.chrome.sidebarWidth
                // The two looks blend into each other, over the sidebar's own 0.18 s.
                MotionBehavior on width { seconds: 0.18; curve: Motion.EaseInOut }
            }
            ContentCard {
                objectName: "contentCard"
                anchors.left: sidebar.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                askDockView: root.askDockView
                pages: root.pages
            }
            AskDockLauncherSlot {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 20
                anchors.bottomMargin: 20 + App.chrome.askLauncherLift
                launcher: root.askDockLauncher
            }
        }

        // The two menus: each click-away layer lies under both menus, the record menu's above
        // the profile menu's, so one tap outside closes the record menu first.
        Item {
            objectName: "profileClickAway"
            anchors.fill: parent
            visible: App.chrome.showProfileMenu
            MouseArea {
                anchors.fill: parent
                onClicked: App.chrome.showProfileMenu = false
            }
        }
        Item {
            objectName: "recordClickAway"
            anchors.fill: parent
            visible: App.chrome.showRecordMenu
            MouseArea {
                anchors.fill: parent
                onClicked: App.chrome.showRecordMenu = false
            }
        }
        Loader {
            id: searchLayer
            objectName: "searchLayer"
            readonly property string overlaps: "the window below the toolbar"
            anchors.fill: parent
            z: 15
            active: App.chrome.showSearch
            // The stand-in overlay closes on a click; the real one closes itself.
            MouseArea {
                anchors.fill: parent
                enabled: App.chrome.showSearch && root.searchOverlay === searchSlot
                onClicked: App.chrome.showSearch = false
            }
        }
    }

    // The drawers dim the toolbar too; their panels start below it. A new meeting target gives a
    // fresh drawer.
    Loader {
        id: meetingDrawer
        objectName: "meetingDrawerLayer"
        readonly property string overlaps: "the window"
        anchors.fill: parent
        z: 25
        onLoaded: (item as RightDrawer).dismissed.connect(function(identity) {
            if (ShellLogic.drawerClosingClearsTarget(App.chrome.meetingPanel, identity))
                App.chrome.meetingPanel = null
        })
    }
    function showMeetingDrawer() {
        meetingDrawer.source = ""
        if (root.meetingPanelId.length === 0)
            return
        meetingDrawer.setSource(Qt.resolvedUrl("RightDrawer.qml"), {
            panelWidth: 560, topInset: toolbar.height, identity: root.meetingPanelId,
            content: root.meetingDetailsPanel !== null ? root.meetingDetailsPanel
                                                       : meetingDetailsSlot })
    }
    // The two menus are made when each first opens, above the click-away layers, and kept
    // (hidden) after they close.
    property Item profileMenu: null
    property Item recordMenu: null
    readonly property bool profileMenuShown: App.chrome.showProfileMenu
    readonly property bool recordMenuShown: App.chrome.showRecordMenu
    onProfileMenuShownChanged: root.makeMenus()
    onRecordMenuShownChanged: root.makeMenus()
    function makeMenus() {
        if (root.profileMenuShown && !root.profileMenu) {
            const menu = Qt.createComponent("ProfileDropdown.qml")
                .createObject(stack, { objectName: "profileDropdown", z: 10 })
            menu.visible = Qt.binding(() => App.chrome.showProfileMenu)
            // Opens upward from the sidebar's profile control.
            menu.x = Qt.binding(() => ShellLogic.profileMenuLeading(App.chrome.sidebarCollapsed,
                                                                    App.chrome.isTightWindow))
            menu.y = Qt.binding(() => stack.height - menu.height
                                - ShellLogic.profileMenuBottom(App.chrome.sidebarCollapsed,
                                                               App.chrome.isTightWindow))
            root.profileMenu = menu
        }
        if (root.recordMenuShown && !root.recordMenu) {
            const menu = Qt.createComponent("RecordDropdown.qml")
                .createObject(stack, { objectName: "recordDropdown", z: 10 })
            menu.visible = Qt.binding(() => App.chrome.showRecordMenu)
            // Hangs below the record button.
            menu.x = Qt.binding(() => stack.width - menu.width - 14)
            menu.y = 6
            root.recordMenu = menu
        }
    }

    // Change handlers start after creation: the first values are not changes.
    property bool ready: false
    onMeetingPanelIdChanged: {
        if (root.ready)
            root.showMeetingDrawer()
    }

    Loader {
        id: liveMeetingDrawer
        objectName: "liveMeetingDrawerLayer"
        readonly property string overlaps: "the window"
        anchors.fill: parent
        z: 24
        onLoaded: (item as RightDrawer).dismissed.connect(() => App.chrome.showAddLiveMeeting = false)
    }
    function showLiveMeetingDrawer() {
        liveMeetingDrawer.source = ""
        if (!App.chrome.showAddLiveMeeting)
            return
        liveMeetingDrawer.setSource(Qt.resolvedUrl("RightDrawer.qml"), {
            panelWidth: 500, topInset: toolbar.height,
            content: root.addLiveMeetingSheet !== null ? root.addLiveMeetingSheet
                                                       : liveMeetingSlot })
    }
    readonly property bool liveMeetingOpen: App.chrome.showAddLiveMeeting
    onLiveMeetingOpenChanged: {
        if (root.ready)
            root.showLiveMeetingDrawer()
    }
    // An address is only read when the layer first opens.
    function placeSearchOverlay() {
        if (typeof root.searchOverlay === "string") {
            searchLayer.source = root.searchOverlay
        } else {
            searchLayer.source = ""
            searchLayer.sourceComponent = root.searchOverlay
        }
    }
    onSearchOverlayChanged: {
        if (root.ready)
            root.placeSearchOverlay()
    }
    Component.onCompleted: {
        root.ready = true
        makeMenus()
        placeSearchOverlay()
        showMeetingDrawer()
        showLiveMeetingDrawer()
    }

    Loader {
        id: permissions
        objectName: "permissionsLayer"
        anchors.fill: parent
        z: 30
        // Fades in and out (the kit's default fade); kept until it has faded, taking no clicks
        // meanwhile.
        active: App.chrome.showPermissionsGate || opacity > 0
        enabled: App.chrome.showPermissionsGate
        sourceComponent: root.permissionsPopup
        opacity: App.chrome.showPermissionsGate && status === Loader.Ready ? 1 : 0
        MotionBehavior on opacity {}
    }

    Component {
        id: searchSlot
        Rectangle {
            objectName: "searchOverlay"
            color: Qt.rgba(0, 0, 0, 0.2)
            MvText {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 60
                text: "Search"
                font.pixelSize: 22
                color: "white"
            }
        }
    }
    Component {
        id: meetingDetailsSlot
        PageSlot {
            property var dismiss
            title: "Meeting details"
        }
    }
    Component {
        id: liveMeetingSlot
        PageSlot {
            property var dismiss
            title: "Add live meeting"
        }
    }
    Component {
        id: permissionsCard
        PermissionsGatePopup {
            objectName: "permissionsPopup"
            chrome: App.chrome
        }
    }
}
