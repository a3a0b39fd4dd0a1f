pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Mivra.Kit

// The base of every clickable control: a plain button (no bezel, no padding of its own) whose whole
// padded shape is clickable, with the pointing-hand cursor while the pointer is over it. Hover
// colours, if any, are the control's own, read from `hovering`. Reached with the keyboard, it shows
// a focus ring around its shape (`focusRadius`, the shape's corner radius).
T.AbstractButton {
    id: control

    readonly property bool hovering: control.hovered
    property real focusRadius: 6
    // Set where the drawn shape is a capsule, circle or rounded square: only the shape (the
    // rounded rectangle of `focusRadius`) takes clicks and the hover, not its bounding corners.
    property bool clicksInShape: false
    // How far past its bounds the button still takes clicks and the hover, on every side: a small
    // icon laid out at its own size whose padded square is the button.
    property real clickReach: 0
    // The tooltip's text, where the tooltip is not declared inside the button (a tip made while
    // hovered, or one of another window): it names the button.
    property string toolTipText
    // The opacity the button has at rest (a control dimmed while it cannot act): the press dims
    // it further. Set this, not `opacity`, which would lose the press.
    property real restOpacity: 1

    // What assistive tools read out for the button: its tooltip (`toolTipText` or the tip declared
    // inside it), else its text, else the words its face shows (its content item's, or its own
    // children's when it draws them itself). A button showing only an icon is named by its
    // tooltip, or by a `text` it does not draw.
    property MvToolTip declaredTip: null
    Component.onCompleted: {
        for (let i = 0; i < control.data.length; ++i) {
            const tip = control.data[i] as MvToolTip
            if (tip) {
                control.declaredTip = tip
                break
            }
        }
    }
    function faceWords(item: Item): string {
        if (!item || !item.visible)
            return ""
        // A rich text face is read as the words it shows, not as its markup.
        const label = item as Text
        if (label)
            return label.textFormat === Text.RichText || label.textFormat === Text.StyledText
                   ? KitLogic.plainText(label.text) : label.text
        const words = []
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const found = control.faceWords(children[i])
            if (found.length > 0)
                words.push(found)
        }
        return words.join(" ")
    }

    Accessible.role: Accessible.Button
    Accessible.name: control.toolTipText.length > 0 ? control.toolTipText
                     : control.text.length > 0 ? control.text
                     : control.declaredTip && control.declaredTip.text.length > 0
                       ? control.declaredTip.text
                       // A hidden button has no words. Read first, its own visibility is the last
                     // to change as a page shows or hides: the face's items are walked once then,
                     // not again as each of them turns.
                     : !control.visible ? ""
                     : control.faceWords(control.contentItem ? control.contentItem : control)

    containmentMask: control.clicksInShape || control.clickReach > 0 ? shape : null
    readonly property ShapeMask shape: ShapeMask {
        item: control
        radius: control.clicksInShape ? control.focusRadius : 0
        reach: control.clickReach
    }

    hoverEnabled: true
    padding: 0
    // The only feedback of its own: the label dims while pressed, as a plain button does.
    opacity: control.restOpacity * (control.down ? 0.7 : 1)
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
