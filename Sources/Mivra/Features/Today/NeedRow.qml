import QtQuick
import Mivra.Kit
import Mivra.Today

// One thing that needs the user: an icon in its tone, the sentence and its button (a bordered
// chip for a warning, a link-coloured label otherwise).
Item {
    id: root

    required property string needId
    required property int tone // a NeedTone
    required property string icon
    required property string lead
    required property string rest
    // lead in semibold and rest, both escaped (the model's).
    required property string html
    required property string actionTitle
    // The button rests (its request, or another it waits for, runs).
    property bool busy: false

    signal acted()

    objectName: "need-" + root.needId
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 36

    Lucide {
        x: 18
        y: 20
        name: root.icon
        size: 15
        color: root.tone === NeedTone.Warn ? TodayStyle.warn : root.tone === NeedTone.Ok ? MvPalette.emerald700 : MvPalette.blue700
    }
    Column {
        id: column
        x: 43
        y: 18
        // 10 of the row's spacing beside the flexible space, then the 18 inset.
        width: root.width - 43 - 10 - 18
        spacing: 10
        // Rich text, the one format with a semibold run; it knows no line limit, so the text is
        // cut to three of its lines here.
        MvText {
            id: sentence
            objectName: "needSentence"
            width: parent.width
            height: Math.min(implicitHeight, 3 * oneLine.implicitHeight)
            clip: true
            textFormat: Text.RichText
            // Both parts are escaped by the model; only the weight is markup.
            text: root.html
            color: TodayStyle.text
            font.pointSize: 13 * 0.75
            wrapMode: Text.WordWrap
            MvText {
                id: oneLine
                visible: false
                textFormat: Text.RichText
                text: "X"
                font: sentence.font
            }
        }
        PointerButtonStyle {
            id: button
            objectName: "needButton"
            readonly property bool chip: root.tone === NeedTone.Warn
            leftPadding: chip ? 10 : 2
            rightPadding: chip ? 10 : 2
            topPadding: 5
            bottomPadding: 5
            // Only the rounded shape takes clicks, and the focus ring follows it.
            focusRadius: 8
            clicksInShape: true
            enabled: !root.busy
            restOpacity: enabled ? 1 : 0.5
            onClicked: root.acted()
            background: Rectangle {
                radius: 8
                color: button.chip ? TodayStyle.card : "transparent"
                border.width: button.chip ? 1 : 0
                border.color: TodayStyle.border
            }
            contentItem: MvText {
                text: root.actionTitle
                color: button.chip ? TodayStyle.text : Pelto.blue
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
            }
        }
    }
}
