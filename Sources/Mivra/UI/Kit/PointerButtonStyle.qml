pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// The base of every clickable control: a plain button (no bezel, no padding of its own) whose whole
// padded shape is clickable, with the pointing-hand cursor while the pointer is over it. Hover
// colours, if any, are the control's own, read from `hovering`. Reached with the keyboard, it shows
// a focus ring around its shape (`focusRadius`, the shape's corner radius).
T.AbstractButton {
    id: control

    readonly property bool hovering: control.hovered
    property real focusRadius: 6
    // The name of a button whose face shows no words (its tooltip's text): what assistive tools
    // read out for it.
    property string toolTipText

    Accessible.role: Accessible.Button
    Accessible.name: control.toolTipText.length > 0 ? control.toolTipText : control.text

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

    // `visualFocus`: the active focus came from the keyboard.
    Repeater {
        model: control.visualFocus ? 1 : 0
        delegate: FocusRing {
            shapeRadius: control.focusRadius
        }
    }
}
