import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The content panel's bottom row: the opacity control at the left (a slider above it while open)
// and the resize grip at the right. Both only write the overlay's state through the model.
Item {
    id: root

    required property OverlayContentModel model
    // Floats over the tab's corners: over what its lists hold (they scroll their ends clear of
    // it), never over a tab's fixed control.
    readonly property bool floating: true

    // A small slider (MvControlSize) in the overlay's dark look: a thin track filled up to its knob.
    component OpacitySlider: Basic.Slider {
        id: opacitySlider
        implicitWidth: 140
        implicitHeight: 16
        padding: 0
        from: 0.35
        to: 1.0
        background: Item {
            x: opacitySlider.leftPadding
            y: opacitySlider.topPadding
            width: opacitySlider.availableWidth
            height: opacitySlider.availableHeight
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: MvControlSize.smallSliderTrack
                radius: height / 2
                color: OverlayTheme.chipActive
                Rectangle {
                    width: opacitySlider.handle.x + opacitySlider.handle.width / 2
                    height: parent.height
                    radius: height / 2
                    color: MvPalette.blue500
                }
            }
        }
        handle: Rectangle {
            x: opacitySlider.leftPadding
               + opacitySlider.visualPosition * (opacitySlider.availableWidth - width)
            y: opacitySlider.topPadding + (opacitySlider.availableHeight - height) / 2
            width: MvControlSize.smallSliderKnob
            height: MvControlSize.smallSliderKnob
            radius: height / 2
            color: opacitySlider.pressed ? "#D4D7DD" : "#ECEEF2"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.3)
        }
    }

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
        // Above the button, its arrow's tip on the button's top edge at its middle; the box
        // shifts to stay inside the panel, the arrow's tip does not.
        Basic.Popup {
            id: slider
            objectName: "opacityPopup"

            // The tip's place from the popup's left edge: the button's middle.
            readonly property real arrowX: opacityButton.width / 2 - slider.x

            // The controls span the panel, so the button's left edge is the panel's.
            x: Math.max(4 - root.x - opacityButton.x, (opacityButton.width - slider.width) / 2)
            y: -height
            padding: 10
            bottomPadding: 10 + OverlayTheme.popoverArrow
            closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
            background: OverlayPopoverBox {
                objectName: "opacityPopover"
                tip: slider.arrowX
            }
            contentItem: OpacitySlider {
                objectName: "opacitySlider"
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
