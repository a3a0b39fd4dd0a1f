import QtQuick
import Mivra.Today

// The hairline between a section's rows. It stops at the card's own border (0.5 in from its
// sides) rather than crossing it.
Rectangle {
    property real indent: 0
    x: Math.max(indent, 0.5)
    width: (parent ? parent.width : 0) - x - 0.5
    height: 1
    color: TodayStyle.borderSoft
}
