import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Search

// The meeting search: a dimmed backdrop under a floating card with the search field and, below
// it, the recent searches and actions or the results. The window makes a new one each time it
// opens. Escape closes the sort menu when it is open, else the overlay.
FocusScope {
    id: root

    objectName: "searchOverlay"
    focus: true

    // The window's services (the Ask dock may be missing).
    required property APIClient api
    required property AuthManager auth
    required property WindowChrome chrome
    required property Navigator navigator
    required property AskDock askDock
    readonly property alias searchModel: overlay

    SearchOverlayModel {
        id: overlay
        api: root.api
        chrome: root.chrome
        navigator: root.navigator
        askDock: root.askDock
        teamId: root.auth.activeTeamId
    }

    Keys.onEscapePressed: overlay.cancelCommand()

    DimLayer {
        objectName: "searchBackdrop"
        anchors.fill: parent
        onClicked: overlay.close()
    }

    Item {
        id: card
        objectName: "searchCard"
        x: Math.round((root.width - width) / 2)
        y: 44
        width: Math.min(1024, root.width - 64)
        height: input.height + 16 + scroller.height

        SoftShadow {
            anchors.fill: parent
            radius: 16
            blur: 40
            offsetY: 18
            strength: 0.25
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "white"
        }
        // Clicks on the card stay in it; only the backdrop closes the overlay.
        MouseArea {
            anchors.fill: parent
        }

        SearchInputRow {
            id: input
            x: 16
            y: 16
            width: card.width - 32
            search: overlay
            focus: true
        }

        Flickable {
            id: scroller
            objectName: "searchScroll"
            anchors.top: input.bottom
            width: card.width
            height: Math.min(560, contentHeight)
            contentWidth: width
            contentHeight: body.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // One body at a time: the results once a search is on show, else the recent
            // searches and actions.
            Item {
                id: body
                x: 16
                y: 16
                width: scroller.width - 32
                height: overlay.showResults ? results.implicitHeight : preSearch.implicitHeight

                PreSearchBody {
                    id: preSearch
                    width: body.width
                    visible: !overlay.showResults
                    search: overlay
                }
                SearchResultsBody {
                    id: results
                    width: body.width
                    visible: overlay.showResults
                    search: overlay
                    flickable: scroller
                }
            }
        }
    }

    // The field takes the keys once the overlay stands in its window.
    Timer {
        interval: 0
        running: true
        onTriggered: input.field.forceActiveFocus()
    }
}
