pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.MeetingPanel

// "Link to another meeting": search the workspace's meetings, pick the one that stays canonical,
// see both side by side with the verdict, and link. Shown over the panel while the panel asks.
Item {
    id: root

    objectName: "linkRecordingDialog"
    required property MeetingDetailsPanelModel panel
    // Cancel, or the link was made: the panel hides the dialog.
    signal closeRequested
    z: 20

    function close() {
        root.closeRequested()
    }

    LinkRecordingModel {
        id: link
        panel: root.panel
        onDismissRequested: root.close()
    }

    component Card: Rectangle {
        id: card
        required property string caption
        required property linkMeetingCard meeting
        height: cardColumn.implicitHeight + 20
        radius: 8
        color: MvPalette.gray50
        Column {
            id: cardColumn
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 4
            MvText {
                text: card.caption.toUpperCase()
                color: MvPalette.gray400
                font.pointSize: 10 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                width: parent.width
                text: card.meeting.title
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: Pelto.text
                font.pointSize: 13 * 0.75
                font.weight: Font.DemiBold
            }
            Repeater {
                // An empty line takes no room.
                model: [card.meeting.owner, card.meeting.dateText, card.meeting.recordingsText]
                delegate: MvText {
                    required property string modelData
                    visible: modelData !== ""
                    width: cardColumn.width
                    text: modelData
                    elide: Text.ElideRight
                    color: MvPalette.gray500
                    font.pointSize: 11 * 0.75
                }
            }
        }
    }

    DimLayer {
        anchors.fill: parent
    }
    Rectangle {
        anchors.centerIn: parent
        // 540 wide in the 560 of the details drawer; narrower only in a smaller host.
        width: Math.min(540, root.width)
        height: Math.min(500, root.height - 24)
        radius: 14
        color: "white"
        clip: true

        Column {
            id: column
            x: 22
            y: 22
            width: parent.width - 44
            spacing: 18

            MvText {
                text: "Link to another meeting"
                color: Pelto.text
                font.pointSize: 18 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                width: parent.width
                text: "Choose the meeting that should remain as the canonical meeting."
                wrapMode: Text.Wrap
                color: MvPalette.gray500
                font.pointSize: 13 * 0.75
            }
            Rectangle {
                width: parent.width
                height: 34
                radius: 6
                border.width: 1
                border.color: MvPalette.gray200
                TextInput {
                    id: searchInput
                    objectName: "linkSearch"
                    x: 10
                    width: parent.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    color: MvPalette.gray900
                    font.pointSize: 13 * 0.75
                    onTextEdited: link.query = text
                    Component.onCompleted: forceActiveFocus()
                    MvText {
                        visible: searchInput.length === 0
                        text: "Search meetings"
                        color: MvPalette.gray400
                        font: searchInput.font
                    }
                }
            }
            Item {
                visible: link.searching || link.loadingTarget
                width: parent.width
                height: 24
                MvSpinner {
                    size: MvControlSize.regularSpinner
                    objectName: "linkSpinner"
                    anchors.centerIn: parent
                    running: parent.visible
                }
            }
            ListView {
                objectName: "linkResults"
                visible: link.showResults
                width: parent.width
                height: Math.min(180, contentHeight)
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: link.matches
                // Past its 180 the list scrolls, with its scroll bar.
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "linkResultsBar"
                    policy: Basic.ScrollBar.AsNeeded
                }
                delegate: PointerButtonStyle {
                    id: match
                    required property string uriId
                    required property string title
                    width: ListView.view.width
                    padding: 8
                    onClicked: link.choose(match.uriId)
                    contentItem: Column {
                        spacing: 2
                        MvText {
                            width: parent.width
                            text: match.title
                            elide: Text.ElideRight
                            color: Pelto.text
                            font.pointSize: 13 * 0.75
                            font.weight: Font.Medium
                        }
                        MvText {
                            text: match.uriId
                            color: MvPalette.gray500
                            font.pointSize: 11 * 0.75
                        }
                    }
                }
            }
            Row {
                visible: link.hasTarget
                width: parent.width
                spacing: 12
                Card {
                    width: (parent.width - 12) / 2
                    caption: "This recording"
                    meeting: link.sourceCard
                }
                Card {
                    objectName: "canonicalCard"
                    width: (parent.width - 12) / 2
                    caption: "Canonical meeting"
                    meeting: link.targetCard
                }
            }
            Rectangle {
                visible: link.hasTarget
                width: parent.width
                height: note.implicitHeight + 20
                radius: 8
                color: Qt.rgba(1, 251 / 255, 235 / 255, 1)
                MvText {
                    id: note
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: "The canonical meeting keeps its title, settings, action items and identity. This meeting’s old link will open it afterward."
                    wrapMode: Text.Wrap
                    color: Qt.rgba(146 / 255, 64 / 255, 14 / 255, 1)
                    font.pointSize: 12 * 0.75
                }
            }
            MvText {
                objectName: "linkMessage"
                visible: text !== ""
                width: parent.width
                text: link.message
                wrapMode: Text.Wrap
                color: MvPalette.red700
                font.pointSize: 12 * 0.75
            }
            // The footer, the stack's last entry: a flexible space, then the buttons.
            Item {
                width: parent.width
                height: footerRow.height
                Row {
                    id: footerRow
                    anchors.right: parent.right
                    spacing: 10
                    MvSecondaryButton {
                        objectName: "linkCancel"
                        title: "Cancel"
                        onClicked: root.close()
                    }
                    MvPrimaryButton {
                        id: linkSubmit
                        objectName: "linkSubmit"
                        title: "Link recording"
                        enabled: link.canLink
                        restOpacity: enabled || link.submitting ? 1 : 0.6
                        onClicked: link.merge()
                        // While linking a small spinner takes the label's place; the button keeps
                        // its size.
                        contentItem: Text {
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            text: linkSubmit.title
                            // Hidden, not removed: the label keeps the button's size.
                            color: link.submitting ? "transparent" : "white"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            MvSpinner {
                                size: MvControlSize.smallSpinner
                                objectName: "linkSubmitSpinner"
                                visible: link.submitting
                                running: visible
                                anchors.centerIn: parent
                                color: "white"
                            }
                        }
                    }
                }
            }
        }
    }
}
