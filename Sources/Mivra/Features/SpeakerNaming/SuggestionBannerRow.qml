pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// One suggestion of the banner: on one line when the whole line fits, its quote at full length
// (and the line is at least 500 wide), else the names on one line and the quote below. A suggestion without candidates is accepted with its
// button; one with candidates through the menu of them.
Item {
    id: root

    required property string currentName
    required property string proposedName
    required property string evidence
    // The service's candidates: their ids and, in the same order, their titles.
    required property list<string> candidateIds
    required property list<string> candidateTitles
    // This suggestion's request runs.
    required property bool busy
    property bool anyBusy: false
    // The one-line form's natural width: name column, arrow, candidate column, the whole quote,
    // at least 4 of free space and the dismiss button, 8 apart.
    readonly property real wideNaturalWidth: 112 + 8 + 12 + 8 + 150
                                             + (root.hasEvidence ? 8 + Math.ceil(quoteMeasure.implicitWidth) : 0)
                                             + 8 + 4 + 8 + wideDismiss.implicitWidth
    readonly property bool wide: root.width - 24 >= Math.max(500, root.wideNaturalWidth)
    readonly property bool hasEvidence: root.evidence.length > 0
    readonly property string quote: "\u201C" + root.evidence + "\u201D"

    signal approveRequested(string candidateId)
    signal dismissRequested()

    implicitHeight: Math.max(52, content.implicitHeight)
    opacity: root.busy ? 0.5 : 1

    component CandidateControl: Item {
        id: control
        implicitWidth: root.candidateIds.length === 0 ? useButton.implicitWidth : menuButton.implicitWidth
        implicitHeight: root.candidateIds.length === 0 ? useButton.implicitHeight : menuButton.implicitHeight

        PointerButtonStyle {
            id: useButton
            objectName: "useSuggestionButton"
            visible: root.candidateIds.length === 0
            enabled: !root.anyBusy
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            width: Math.min(implicitWidth, Math.max(0, control.width))
            onClicked: root.approveRequested("")
            background: Rectangle {
                radius: 6
                color: MvPalette.blue600
            }
            contentItem: MvText {
                text: root.busy ? "Requesting..." : "Use " + root.proposedName
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Medium
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        PointerButtonStyle {
            id: menuButton
            objectName: "candidateMenuButton"
            visible: root.candidateIds.length > 0
            enabled: !root.anyBusy
            onClicked: menuToggle.toggle()
            PopupToggle {
                id: menuToggle
                button: menuButton
                shown: menu.visible
                onOpenRequested: menu.open()
                onCloseRequested: menu.close()
            }
            contentItem: Row {
                spacing: 4
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, control.width - 15))
                    text: root.proposedName
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Pelto.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 11
                    color: MvPalette.gray400
                }
            }

            // Keys work as in a menu (see ChoiceMenu); a long list stays inside the window and
            // scrolls.
            ChoiceMenu {
                id: menu
                objectName: "candidateMenu"
                toggle: menuToggle
                titles: root.candidateTitles
                entryName: "candidateItem"
                minimumWidth: 0
                cornerRadius: 6
                entryRadius: 4
                borderColor: MvPalette.gray200
                highlightColor: MvPalette.gray100
                onChosen: index => root.approveRequested(root.candidateIds[index])
            }
        }
    }

    component DismissButton: PointerButtonStyle {
        id: dismiss
        objectName: "dismissSuggestionButton"
        padding: 6
        enabled: !root.anyBusy
        Accessible.name: "Dismiss suggestion for " + root.currentName
        onClicked: root.dismissRequested()
        contentItem: Lucide {
            name: "x"
            size: 14
            color: MvPalette.gray500
        }
        MvToolTip {
            text: "Dismiss suggestion for " + root.currentName
            visible: dismiss.hovering
        }
    }

    // The quote laid out whole, unseen: its width decides the form.
    MvText {
        id: quoteMeasure
        visible: false
        text: root.quote
        font.pointSize: 10.5 * 0.75
    }

    Item {
        id: content
        x: 12
        width: root.width - 24
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: root.wide ? wideLine.implicitHeight : compact.implicitHeight

        Row {
            id: wideLine
            objectName: "wideRow"
            visible: root.wide
            width: content.width
            spacing: 8

            MvText {
                anchors.verticalCenter: parent.verticalCenter
                width: 112
                text: root.currentName
                font.pointSize: 11.5 * 0.75
                color: MvPalette.gray500
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow-right"
                size: 12
                color: MvPalette.gray400
            }
            CandidateControl {
                anchors.verticalCenter: parent.verticalCenter
                width: 150
            }
            MvText {
                objectName: "evidenceText"
                anchors.verticalCenter: parent.verticalCenter
                // Up to the free space (at least 4, 8 on either side) before the dismiss button.
                width: Math.max(0, wideLine.width - 112 - 12 - 150 - 8 * 3 - (8 + 4 + 8) - wideDismiss.width)
                visible: root.hasEvidence
                text: root.quote
                font.pointSize: 10.5 * 0.75
                color: MvPalette.gray500
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        DismissButton {
            id: wideDismiss
            objectName: "wideDismiss"
            visible: root.wide
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }

        Column {
            id: compact
            objectName: "compactRow"
            visible: !root.wide
            width: content.width
            spacing: 3

            Item {
                width: compact.width
                height: Math.max(compactName.implicitHeight, compactControl.implicitHeight, compactDismiss.implicitHeight)

                MvText {
                    id: compactName
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 90)
                    text: root.currentName
                    font.pointSize: 11.5 * 0.75
                    color: MvPalette.gray500
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Lucide {
                    id: compactArrow
                    anchors.verticalCenter: parent.verticalCenter
                    x: compactName.width + 6
                    name: "arrow-right"
                    size: 11
                    color: MvPalette.gray400
                }
                CandidateControl {
                    id: compactControl
                    anchors.verticalCenter: parent.verticalCenter
                    x: compactArrow.x + compactArrow.width + 6
                    width: compactDismiss.x - 6 - x
                }
                DismissButton {
                    id: compactDismiss
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MvText {
                width: compact.width
                visible: root.hasEvidence
                text: root.quote
                font.pointSize: 10.5 * 0.75
                color: MvPalette.gray500
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
