pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// One piece of evidence: its tick box when it may move, its text and state, the quoted passage
// (or the moment it was said around) opening the recording there, its source and its chips.
Rectangle {
    id: root

    required property string candidateId
    required property string text
    required property bool active
    required property bool selectable
    required property bool selected
    required property string stateLabel
    required property list<evidenceQuote> quotes
    required property bool saidAround
    required property string stampStart
    required property string stampEnd
    required property string sourceLine
    required property list<string> chips
    required property string meetingUriId
    required property ActionItemEvidenceModel evidence

    objectName: "evidenceCard-" + root.candidateId
    implicitHeight: cardRow.implicitHeight + 20
    radius: 10
    color: "white"
    border.color: MvPalette.gray200

    Row {
        id: cardRow
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 9

        PointerButtonStyle {
            objectName: "evidenceTick"
            visible: root.selectable
            width: 16
            height: 16
            Accessible.name: qsTr("Select evidence: ") + root.text
            contentItem: Rectangle {
                radius: 3
                color: root.selected ? Pelto.blue : "white"
                border.color: root.selected ? Pelto.blue : MvPalette.gray400
                border.width: 1.5
                Lucide {
                    anchors.centerIn: parent
                    visible: root.selected
                    name: "check"
                    size: 11
                    color: "white"
                }
            }
            onClicked: root.evidence.toggleSelection(root.candidateId)
        }

        Column {
            width: cardRow.width - (root.selectable ? 16 + cardRow.spacing : 0)
            spacing: 5

            Item {
                width: parent.width
                height: Math.max(textLine.implicitHeight, stateBadge.height)
                MvText {
                    id: textLine
                    width: parent.width - stateBadge.width - 8
                    wrapMode: Text.Wrap
                    text: root.text
                    color: Pelto.text
                    font.pointSize: 12.5 * 0.75
                }
                Rectangle {
                    id: stateBadge
                    anchors.right: parent.right
                    width: stateText.implicitWidth + 12
                    height: stateText.implicitHeight + 4
                    radius: height / 2
                    color: root.active ? MvPalette.emerald50 : MvPalette.gray100
                    MvText {
                        id: stateText
                        anchors.centerIn: parent
                        text: root.stateLabel
                        color: root.active ? MvPalette.emerald700 : MvPalette.gray500
                        font.pointSize: 9.5 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
            }

            // The quotes, each opening the recording at its time, with one bar along them.
            Item {
                visible: root.quotes.length > 0
                width: parent.width
                height: visible ? quoteColumn.height + 2 : 0
                Rectangle {
                    y: 2
                    width: 2
                    height: quoteColumn.height
                    radius: 1
                    color: MvPalette.blue200
                }
                Column {
                    id: quoteColumn
                    x: 10
                    y: 2
                    width: parent.width - 10
                    spacing: 5
                    Repeater {
                        model: root.quotes
                        delegate: Item {
                            id: quote
                            required property evidenceQuote modelData
                            width: quoteColumn.width
                            height: Math.max(quoteText.implicitHeight, quoteTime.visible ? quoteTime.implicitHeight : 0)
                            PointerButtonStyle {
                                id: quoteTime
                                objectName: "quoteTime"
                                // On the quote's first baseline.
                                y: quoteText.baselineOffset - quoteTime.contentItem.baselineOffset
                                visible: quote.modelData.canOpen
                                width: visible ? implicitWidth : 0
                                contentItem: MvText {
                                    text: quote.modelData.time
                                    color: MvPalette.blue700
                                    font.pointSize: 12 * 0.75
                                    font.weight: Font.Medium
                                }
                                MvToolTip {
                                    visible: quoteTime.hovering
                                    text: qsTr("Open the recording here")
                                }
                                onClicked: root.evidence.openAt(root.meetingUriId, quote.modelData.seconds)
                            }
                            // The speaker in medium weight, then the words in quotation marks;
                            // both escaped, so they show as typed. 3 between lines.
                            MvSpacedTextEdit {
                                id: quoteText
                                objectName: "quoteText"
                                x: quoteTime.visible ? quoteTime.width + 6 : 0
                                width: parent.width - x
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.RichText
                                color: MvPalette.gray700
                                font.pointSize: 12.5 * 0.75
                                lineSpacing: 3
                                text: "<div style=\"white-space:pre-wrap\">"
                                      + "<span style=\"font-weight:500;color:" + MvPalette.gray900 + "\">"
                                      + quote.modelData.speakerMarkup + ": </span>\u201C"
                                      + quote.modelData.textMarkup + "\u201D</div>"
                            }
                        }
                    }
                }
            }

            Row {
                visible: root.saidAround
                spacing: 4
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Said around")
                    color: MvPalette.gray500
                    font.pointSize: 11.5 * 0.75
                }
                PointerButtonStyle {
                    id: stampButton
                    objectName: "saidAroundStamp"
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: MvText {
                        text: root.stampStart
                        color: MvPalette.blue700
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.Medium
                    }
                    MvToolTip {
                        visible: stampButton.hovering
                        text: qsTr("Open the recording here")
                    }
                    onClicked: root.evidence.openAt(root.meetingUriId, root.evidence.stampSeconds(root.stampStart))
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.stampEnd !== ""
                    text: root.stampEnd
                    color: MvPalette.gray500
                    font.pointSize: 11.5 * 0.75
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("in the recording.")
                    color: MvPalette.gray500
                    font.pointSize: 11.5 * 0.75
                }
            }

            MvText {
                text: root.sourceLine
                color: MvPalette.gray400
                font.pointSize: 11 * 0.75
            }

            // One row when it fits, else one chip under the other.
            Grid {
                id: chipGrid
                objectName: "evidenceChips"
                readonly property real rowWidth: {
                    let total = 0;
                    for (let i = 0; i < chipRepeater.count; ++i) {
                        const chip = chipRepeater.itemAt(i);
                        if (chip)
                            total += chip.width;
                    }
                    return total + Math.max(0, chipRepeater.count - 1) * 5;
                }
                columns: chipGrid.rowWidth <= parent.width ? Math.max(1, chipRepeater.count) : 1
                columnSpacing: 5
                rowSpacing: 4
                verticalItemAlignment: Grid.AlignVCenter
                Repeater {
                    id: chipRepeater
                    model: root.chips
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        width: chipText.implicitWidth + 12
                        height: chipText.implicitHeight + 4
                        radius: height / 2
                        color: MvPalette.gray100
                        MvText {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            color: MvPalette.gray500
                            font.pointSize: 9.5 * 0.75
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }
}
