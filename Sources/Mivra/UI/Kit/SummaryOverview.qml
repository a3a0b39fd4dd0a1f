pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A summary's overview: one plain-text paragraph per line the service wrote, 12 apart.
Column {
    id: root

    property list<string> lines

    spacing: 12

    Repeater {
        model: root.lines

        delegate: MvSpacedText {
            required property string modelData

            objectName: "overviewLine"

            width: root.width
            text: KitLogic.resolveSpeakerTokens(modelData)
            wrapMode: Text.Wrap
            color: MvPalette.gray700
            font.pixelSize: 16
            font.letterSpacing: -0.27
            lineSpacing: 5
        }
    }
}
