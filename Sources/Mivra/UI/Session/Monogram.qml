import QtQuick

// The "mv" monogram at its natural size, never wrapped.
Text {
    property real glyphSize: 100
    property string family: "Liberation Sans"

    text: "mv"
    font.family: family
    font.bold: true
    font.pixelSize: glyphSize
    font.letterSpacing: -0.1 * glyphSize
    wrapMode: Text.NoWrap
}
