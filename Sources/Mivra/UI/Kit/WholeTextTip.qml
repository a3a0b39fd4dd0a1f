pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The whole of a text cut short on its line, in the kit's tip while the pointer is over the
// text. Give it the text as parent: `MvText { elide: Text.ElideRight; WholeTextTip {} }`. A text
// shown whole has no tip.
Item {
    id: root

    readonly property Text source: root.parent as Text

    anchors.fill: parent

    HoverHandler {
        id: hover
    }
    Repeater {
        model: hover.hovered && root.source && root.source.truncated ? 1 : 0
        // A repeater makes items: the tooltip (a popup) rides on one.
        delegate: Item {
            MvToolTip {
                parent: root
                text: root.source.text
                visible: true
            }
        }
    }
}
