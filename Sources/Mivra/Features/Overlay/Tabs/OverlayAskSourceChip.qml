import QtQuick
import Mivra.Kit
import Mivra.Overlay

// One source of an answer in the Ask sidebar: another meeting (at its time), a moment of this
// meeting, a web link, or plain text, which is not clickable. Its tooltip says where a click goes.
PointerButtonStyle {
    id: chip

    // As the sidebar's model gives it.
    required property overlayAskSource source
    property real maxWidth: 240
    readonly property bool isLink: chip.source.kind === OverlayAskModel.Link

    enabled: chip.source.kind !== OverlayAskModel.Plain
    leftPadding: 6
    rightPadding: 6
    topPadding: 2
    bottomPadding: 2
    width: Math.min(implicitContentWidth, chip.maxWidth - 12) + 12
    // The capsule alone takes the click, not its square corners.
    clicksInShape: true
    focusRadius: height / 2
    background: Rectangle {
        radius: height / 2
        color: OverlayTheme.field
    }
    contentItem: Row {
        spacing: chip.isLink ? 3 : 4
        MvText {
            visible: chip.source.time !== ""
            text: chip.source.time
            color: OverlayTheme.timestamp
            font.pointSize: 10.5 * 0.75
            font.weight: Font.Medium
        }
        MvText {
            objectName: "askSourceLabel"
            visible: chip.source.label !== ""
            width: Math.min(implicitWidth, chip.maxWidth - 70)
            text: chip.source.label
            elide: Text.ElideRight
            color: chip.isLink ? MvPalette.blue400 : OverlayTheme.textSecondary
            font.pointSize: 10.5 * 0.75
        }
        MvText {
            objectName: "askSourceLinkMark"
            visible: chip.isLink
            text: "↗"
            color: MvPalette.blue400
            font.pixelSize: 10
        }
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.source.kind === OverlayAskModel.OtherMeeting
            name: "arrow-up-right"
            size: 9
            color: OverlayTheme.textMuted
        }
    }
    MvToolTip {
        objectName: "askSourceTip"
        text: chip.source.tip
        visible: chip.hovering && chip.source.tip !== ""
    }
}
