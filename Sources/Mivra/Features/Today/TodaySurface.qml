import QtQuick
import Mivra.Today

// The white rounded card around a section's content. It does not clip, so an avatar's hover
// label near its top edge shows whole; the content keeps inside the rounded shape itself (a
// hovered row's fill is rounded like the card where it meets a corner: TodayRowFill).
Item {
    id: root

    default property alias content: body.data

    implicitHeight: body.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: TodayStyle.card
    }
    // The border, a hairline: the inner half of a 1-wide line on the outline, as a card clipped
    // to its shape shows it. It lies under the content so a speaker's hover label near the top
    // edge covers it; the content keeps off it (a hovered row's fill and the dividers stop
    // inside it).
    Rectangle {
        objectName: "surfaceBorder"
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 0.5
        border.color: TodayStyle.border
    }
    Item {
        id: body
        width: parent.width
        height: parent.height
    }
}
