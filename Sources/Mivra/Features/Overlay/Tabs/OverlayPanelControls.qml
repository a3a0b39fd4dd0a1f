import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The content panel's bottom row: the opacity control at the left (a slider above it while open)
// and the resize grip at the right. Both only write the overlay's state through the model.
Item {
    id: root

    required property OverlayContentModel model

    height: 25

    PointerButtonStyle {
        id: opacityButton
        objectName: "opacityButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: 25
        height: 25
        onClicked: sliderToggle.toggle()

        // A circle with its left half filled.
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 11
                height: 11
                radius: 5.5
                color: "transparent"
                border.width: 1.2
                border.color: OverlayTheme.textMuted
            }
            Item {
                x: (parent.width - 11) / 2
                y: (parent.height - 11) / 2
                width: 5.5
                height: 11
                clip: true
                Rectangle {
                    width: 11
                    height: 11
                    radius: 5.5
                    color: OverlayTheme.textMuted
                }
            }
        }
        MvToolTip {
            text: "Panel opacity"
            visible: opacityButton.hovering
        }

        PopupToggle {
            id: sliderToggle
            button: opacityButton
            shown: slider.visible
            onOpenRequested: slider.open()
            onCloseRequested: slider.close()
        }
        Basic.Popup {
            id: slider
            objectName: "opacityPopup"
            y: -height - 4
            padding: 10
            closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
            background: Rectangle {
                radius: 8
                color: "#1F2329"
                border.color: OverlayTheme.hairline
            }
            contentItem: Basic.Slider {
                objectName: "opacitySlider"
                width: 140
                from: 0.35
                to: 1.0
                value: root.model.state.opacity
                onMoved: root.model.setPanelOpacity(value)
            }
        }
    }

    // Two diagonal strokes; a drag resizes the panel by the pointer's movement on the screen.
    Item {
        id: grip
        objectName: "resizeGrip"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 26
        height: 26

        Canvas {
            x: 7
            y: 7
            width: 12
            height: 12
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = OverlayTheme.textMuted;
                ctx.lineWidth = 1.5;
                ctx.lineCap = "round";
                ctx.beginPath();
                ctx.moveTo(10, 2);
                ctx.lineTo(2, 10);
                ctx.moveTo(10, 6);
                ctx.lineTo(6, 10);
                ctx.stroke();
            }
        }
        MouseArea {
            property point start

            anchors.fill: parent
            onPressed: mouse => start = grip.mapToGlobal(mouse.x, mouse.y)
            onPositionChanged: mouse => {
                const now = grip.mapToGlobal(mouse.x, mouse.y);
                root.model.dragResize(now.x - start.x, now.y - start.y);
            }
            onReleased: root.model.endResize()
            onCanceled: root.model.endResize()
        }
    }
}
