import QtQuick
import Mivra.Kit

// The small coloured capsule that names a summary bullet's kind.
Rectangle {
    id: root

    // The bullets' kind ("decision", "action" ...).
    property string kind

    readonly property summaryKindLook meta: SummaryViewRules.kindLook(root.kind)

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 20
    width: implicitWidth
    height: 20
    baselineOffset: label.y + label.baselineOffset
    radius: 6
    color: root.meta.backgroundColor
    border.width: 1
    border.color: root.meta.borderColor

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.meta.label.toUpperCase()
        color: root.meta.textColor
        font.pixelSize: 10
        font.weight: Font.Medium
        font.letterSpacing: 0.5
    }
}
