pragma ComponentBehavior: Bound
import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The light card right of the sidebar: the recording banner, the page the navigator asks for,
// and the docked Ask column at its right edge. Top corners rounded, bottom corners square; the
// page is clipped to them.
Item {
    id: root
    property var askDockView: null
    // Page views by page (`{ [AppPage.Home]: homeView }`), each a component or the address of
    // its file (read when the page first shows); a missing one shows its title.
    property var pages: ({})

    readonly property int page: App.navigator.page
    // A different meeting gets a fresh page, not the old page with new data.
    readonly property string pageKey: root.page === AppPage.Meeting
                                      ? "meeting:" + App.navigator.openedMeetingId
                                      : "page:" + root.page
    readonly property bool showBanner: App.recorder.busy && !App.navigator.showRecorder

    // The card: a rounded rectangle whose bottom corners are squared off by a plain one.
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: Pelto.canvas
        border.width: 1
        border.color: Pelto.border
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: card.radius + 1
        color: Pelto.canvas
        border.width: 1
        border.color: Pelto.border
        // Hide this rectangle's top edge: only its sides and bottom are the card's outline.
        Rectangle {
            x: 1
            width: parent.width - 2
            height: 1
            color: Pelto.canvas
        }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        Column {
            id: pageColumn
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: dockColumn.left

            // Made (and its file read) while a recording runs away from the recorder page.
            Loader {
                objectName: "recordingBanner"
                active: root.showBanner
                visible: root.showBanner
                width: parent.width
                height: root.showBanner ? 52 : 0
                source: "GlobalRecordingBanner.qml"
            }
            Loader {
                id: pageLoader
                objectName: "pageLoader"
                width: parent.width
                height: pageColumn.height - (root.showBanner ? 52 : 0)
            }
        }
        AskDockColumn {
            id: dockColumn
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            view: root.askDockView
        }
    }

    // The page is clipped to the card's rounded top corners: over each corner, the chrome's
    // colour outside the curve and the outline along it.
    component Corner: Item {
        id: corner
        property real radius: 14
        width: corner.radius
        height: corner.radius
        clip: true
        // Its border's inner edge is the card's curve.
        Rectangle {
            readonly property real reach: 8
            x: -reach
            y: -reach
            width: 2 * (corner.radius + reach)
            height: width
            radius: corner.radius + reach
            color: "transparent"
            border.width: reach
            border.color: Pelto.chrome
        }
        Rectangle {
            width: 2 * corner.radius
            height: width
            radius: corner.radius
            color: "transparent"
            border.width: 1
            border.color: Pelto.border
        }
    }
    Corner {
        objectName: "cornerLeft"
        radius: card.radius
    }
    Corner {
        objectName: "cornerRight"
        radius: card.radius
        x: root.width - width
        // Mirrored: the curve bends toward the right edge.
        transform: Scale { origin.x: card.radius / 2; xScale: -1 }
    }

    function showPage() {
        const page = root.pages[root.page]
        if (typeof page === "string") {
            pageLoader.source = ""
            pageLoader.setSource(page)
        } else if (page) {
            pageLoader.sourceComponent = undefined
            pageLoader.sourceComponent = page
        } else {
            pageLoader.setSource(Qt.resolvedUrl("PageSlot.qml"),
                                 { objectName: "page-" + root.page, title: App.navigator.pageTitle })
        }
    }
    property bool ready: false
    onPageKeyChanged: {
        if (root.ready)
            root.showPage()
    }
    Component.onCompleted: {
        root.ready = true
        root.showPage()
        compileAhead.start()
    }

    // A meeting's page is the page most often opened from the others, and the dearest to read:
    // a moment after the first page shows, its files are read and compiled (nothing is built),
    // so the first meeting opens without waiting for them. Kept for the card's life.
    property Component meetingPageAhead: null
    Timer {
        id: compileAhead
        interval: 1500
        onTriggered: {
            const meetingPage = root.pages[AppPage.Meeting]
            if (typeof meetingPage === "string" && root.page !== AppPage.Meeting)
                root.meetingPageAhead = Qt.createComponent(meetingPage, Component.Asynchronous)
        }
    }
}
