import QtQuick
import Mivra.Today

// The hairline between a section's rows.
Rectangle {
    property real indent: 0
    x: indent
    width: (parent ? parent.width : 0) - indent
    height: 1
    color: TodayStyle.borderSoft
}
