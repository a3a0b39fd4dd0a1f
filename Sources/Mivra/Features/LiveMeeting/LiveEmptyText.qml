import QtQuick
import Mivra.Kit

// What an empty insights section says.
MvText {
    width: parent ? parent.width : implicitWidth
    color: MvPalette.gray400
    font.pixelSize: 12
    wrapMode: Text.Wrap
}
