import QtQuick
import QtQuick.Templates as T

// The base of every clickable control: a plain button (no bezel, no padding of its own) whose whole
// padded shape is clickable, with the pointing-hand cursor while the pointer is over it. Hover
// colours, if any, are the control's own, read from `hovering`.
T.AbstractButton {
    id: control

    readonly property bool hovering: control.hovered

    hoverEnabled: true
    padding: 0
    // The only feedback of its own: the label dims while pressed, as a plain button does.
    opacity: control.down ? 0.7 : 1
    focusPolicy: Qt.TabFocus
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
