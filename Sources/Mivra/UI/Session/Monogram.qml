import QtQuick
import QtQuick.Shapes
import Mivra.Kit

// The "mv" monogram at its natural size, never wrapped: filled with `color`, or with a linear
// gradient from `gradientStart` (top leading) to `gradientEnd` (bottom trailing) when
// `gradientFill` is on.
Item {
    id: root

    property real glyphSize: 100
    property string family: "Liberation Sans"
    property color color: Pelto.text
    property bool gradientFill: false
    property color gradientStart: "transparent"
    property color gradientEnd: "transparent"
    readonly property alias font: glyph.font

    implicitWidth: glyph.implicitWidth
    implicitHeight: glyph.implicitHeight
    width: implicitWidth
    height: implicitHeight

    MvText {
        id: glyph
        visible: !root.gradientFill
        text: "mv"
        color: root.color
        font.family: root.family
        font.bold: true
        font.pixelSize: root.glyphSize
        font.letterSpacing: -0.1 * root.glyphSize
        wrapMode: Text.NoWrap
    }

    TextMetrics {
        id: metrics
        font: glyph.font
        text: "mv"
    }
    // Only the gradient form draws its outline; the others leave the path empty.
    Shape {
        visible: root.gradientFill
        width: root.width
        height: root.height
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.width
                y2: root.height
                GradientStop { position: 0; color: root.gradientStart }
                GradientStop { position: 1; color: root.gradientEnd }
            }
            // A path's text stands with its glyphs' top at `y`; the baseline matches the plain form's.
            PathText {
                x: 0
                y: glyph.baselineOffset + metrics.tightBoundingRect.y
                text: root.gradientFill ? "mv" : ""
                font: glyph.font
            }
        }
    }
}
