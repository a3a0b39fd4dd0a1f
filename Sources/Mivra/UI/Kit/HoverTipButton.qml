pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A kit button that shows `toolTipText` as the kit's tip while the pointer is over it, the tip made
// only then: a list of such buttons makes no popup a row. Apart from the base, which every
// clickable control is, so that those without a tip make nothing for it.
PointerButtonStyle {
    id: control

    // A repeater makes items and the tip (a popup) rides on one.
    Repeater {
        model: control.hovering ? 1 : 0
        delegate: Item {
            MvToolTip {
                parent: control
                text: control.toolTipText
                visible: true
            }
        }
    }
}
