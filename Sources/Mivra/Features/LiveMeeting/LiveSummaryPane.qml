pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// The Summary tab while recording: a card saying the summary keeps itself up to date above the
// overview and sections, or a listening state until the summary has something to show.
Column {
    id: root

    required property LiveMeetingModel model

    spacing: 16

    Rectangle {
        objectName: "autoUpdatingBanner"
        visible: root.model.hasSummaryContent
        width: root.width
        height: bannerText.implicitHeight + 24
        radius: 10
        color: MvPalette.blue50
        border.width: 1
        border.color: MvPalette.blue100

        Lucide {
            id: bannerIcon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "sparkles"
            size: 14
            color: MvPalette.blue600
        }
        MvText {
            id: bannerText
            anchors.left: bannerIcon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "This summary updates automatically as the conversation continues."
            color: MvPalette.blue700
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    Column {
        objectName: "listeningState"
        visible: !root.model.hasSummaryContent
        width: root.width
        topPadding: 48
        spacing: 10

        MvSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.model.generating
            running: visible
            size: 18
            color: MvPalette.blue600
        }
        Lucide {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.model.generating
            name: "audio-lines"
            size: 22
            color: MvPalette.gray400
        }
        MvText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.model.generating ? "Writing the summary…" : "Listening…"
            color: MvPalette.gray700
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        MvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "The live summary appears here a few minutes into the call."
            color: MvPalette.gray500
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: root.model.hasSummaryContent ? root.model.overview : []
        delegate: MvText {
            required property string modelData
            width: root.width
            text: "• " + modelData
            color: MvPalette.gray700
            font.pixelSize: 14
            lineHeight: 1.2
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: root.model.hasSummaryContent ? root.model.sections : []
        delegate: Column {
            id: section
            required property var modelData
            width: root.width
            spacing: 6

            MvText {
                width: section.width
                visible: section.modelData.heading !== ""
                text: section.modelData.heading
                color: MvPalette.gray900
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Repeater {
                model: section.modelData.bullets
                delegate: MvText {
                    required property string modelData
                    width: section.width
                    leftPadding: 4
                    text: "• " + modelData
                    color: MvPalette.gray700
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
