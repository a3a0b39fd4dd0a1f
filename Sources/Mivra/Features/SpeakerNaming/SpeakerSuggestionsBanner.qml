pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.SpeakerNaming

// The speaker suggestions card of the summary tab: every suggestion still waiting for an answer,
// with the speaker's current name, the proposed one (or a menu of the service's candidates), the
// supporting quote and a dismiss button. One request runs at a time; nothing is drawn while no
// suggestion waits.
Item {
    id: root

    required property MeetingDetailModel detail
    readonly property SpeakerSuggestionsModel suggestions: bannerModel

    implicitWidth: 600
    implicitHeight: bannerModel.count > 0 ? column.implicitHeight : 0
    visible: bannerModel.count > 0

    SpeakerSuggestionsModel {
        id: bannerModel
        detail: root.detail
    }

    Column {
        id: column
        width: root.width
        spacing: 8

        // The title and, across from it, the count; a column too narrow for both with 8 between
        // them puts the count under the title.
        Item {
            id: headerLine
            readonly property bool stacked: title.implicitWidth + 8 + badge.width > column.width
            width: column.width
            height: headerLine.stacked ? title.implicitHeight + 4 + badge.height
                                       : Math.max(title.implicitHeight, badge.height)

            MvText {
                id: title
                y: headerLine.stacked ? 0 : (headerLine.height - title.implicitHeight) / 2
                width: Math.min(title.implicitWidth, column.width)
                elide: Text.ElideRight
                text: "SPEAKER SUGGESTIONS"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: MvPalette.gray500
            }
            Rectangle {
                id: badge
                objectName: "suggestionCount"
                x: headerLine.stacked ? 0 : headerLine.width - badge.width
                y: headerLine.stacked ? title.implicitHeight + 4 : (headerLine.height - badge.height) / 2
                width: countText.implicitWidth + 16
                height: countText.implicitHeight + 6
                radius: height / 2
                color: MvPalette.blue50

                MvText {
                    id: countText
                    anchors.centerIn: parent
                    text: bannerModel.countText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: MvPalette.blue700
                }
            }
        }

        Rectangle {
            width: column.width
            height: rows.implicitHeight + 2
            radius: 10
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200

            Column {
                id: rows
                x: 1
                y: 1
                width: parent.width - 2

                Repeater {
                    model: bannerModel.rows
                    delegate: Column {
                        id: entry
                        required property int index
                        required property string suggestionId
                        required property string currentName
                        required property string proposedName
                        required property string evidence
                        required property list<string> candidateIds
                        required property list<string> candidateTitles
                        required property bool busy
                        width: rows.width

                        Rectangle {
                            visible: entry.index > 0
                            width: entry.width
                            height: 1
                            color: MvPalette.gray100
                        }
                        SuggestionBannerRow {
                            width: entry.width
                            currentName: entry.currentName
                            proposedName: entry.proposedName
                            evidence: entry.evidence
                            candidateIds: entry.candidateIds
                            candidateTitles: entry.candidateTitles
                            busy: entry.busy
                            anyBusy: bannerModel.busy
                            onApproveRequested: candidateId => bannerModel.approve(entry.suggestionId, candidateId)
                            onDismissRequested: bannerModel.dismiss(entry.suggestionId)
                        }
                    }
                }
            }
        }
    }
}
