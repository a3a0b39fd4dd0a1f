import QtQuick
import QtQuick.Shapes
import Mivra.Kit

// The chat's meeting (or "Whole workspace") as a capsule that opens and closes the meeting
// chooser; with a meeting, its "x" asks about the whole workspace instead. A meeting has a solid
// outline, the whole workspace a dashed one drawn inside the capsule.
PointerButtonStyle {
    id: pill

    required property bool hasScope
    required property string scopeTitle

    // At most 260; the row it stands in may leave it less (a narrow dock).
    property real widest: 260

    // The "x" was clicked (the chooser stays as it is).
    signal cleared()

    objectName: "askScopePill"
    height: 28
    width: Math.min(implicitContentWidth + 20, pill.widest)
    clicksInShape: true
    focusRadius: 14
    leftPadding: 10
    rightPadding: 10

    background: Rectangle {
        radius: 14
        color: "white"
        border.color: pill.hasScope ? MvPalette.gray200 : "transparent"
        Shape {
            objectName: "askScopeDashes"
            visible: !pill.hasScope
            anchors.fill: parent
            ShapePath {
                strokeColor: MvPalette.gray300
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                dashPattern: [3, 3]
                fillColor: "transparent"
                startX: pill.height / 2
                startY: 0.5
                PathLine { x: pill.width - pill.height / 2; y: 0.5 }
                PathArc {
                    x: pill.width - pill.height / 2
                    y: pill.height - 0.5
                    radiusX: pill.height / 2 - 0.5
                    radiusY: pill.height / 2 - 0.5
                }
                PathLine { x: pill.height / 2; y: pill.height - 0.5 }
                PathArc {
                    x: pill.height / 2
                    y: 0.5
                    radiusX: pill.height / 2 - 0.5
                    radiusY: pill.height / 2 - 0.5
                }
            }
        }
    }
    // Made here, not in the deferred `contentItem`, as the "x" is named.
    readonly property Item face: Row {
        spacing: 6
        MvText {
            objectName: "askScopeTitle"
            anchors.verticalCenter: parent.verticalCenter
            // What the pill leaves after its padding and the "x" 6 beside it.
            width: Math.min(implicitWidth, pill.widest - 20 - (pill.hasScope ? 18 : 0))
            elide: Text.ElideRight
            text: pill.hasScope ? pill.scopeTitle : "Whole workspace"
            font.pointSize: 12.5 * 0.75
            font.weight: Font.Medium
            color: pill.hasScope ? MvPalette.gray800 : MvPalette.gray500
        }
        // A button of its own: Tab reaches it, and its press does not open the chooser.
        PointerButtonStyle {
            id: clear
            objectName: "askScopeClear"
            visible: pill.hasScope
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            focusRadius: 3
            onClicked: pill.cleared()
            contentItem: Lucide {
                name: "x"
                size: 12
                color: MvPalette.gray400
            }
            MvToolTip {
                objectName: "askScopeClearTip"
                visible: clear.hovering
                text: "Ask about the whole workspace instead"
            }
        }
    }
    contentItem: pill.face
    // Named as its tip reads (the face holds a button of its own).
    Accessible.name: pill.hasScope ? pill.scopeTitle : "Choose a meeting"
    MvToolTip {
        visible: pill.hovering && !clear.hovering
        text: pill.hasScope ? pill.scopeTitle : "Choose a meeting"
    }
}
