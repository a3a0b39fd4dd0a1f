import QtQuick
import QtQuick.Layouts
import Mivra.Kit

// The full-window branded layout of the screens shown before the workspace: a light gradient, a
// large "mv" monogram artwork at the upper right and a text column (wordmark, label, headline,
// paragraph, the caller's controls, footer). `disconnected` scatters and dims the artwork. It
// eases in once when shown; with the desktop's reduced motion it stands in place from the start.
Item {
    id: root

    property string eyebrow
    property string headline
    property string detail
    property string footer
    property bool disconnected: false
    // The caller's controls, placed under the paragraph.
    default property alias actions: actionSlot.data

    property bool appeared: false
    readonly property real artSize: Math.max(500, Math.min(650, 0.55 * root.width))
    readonly property string monogramFamily: "Liberation Sans"

    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Pelto.canvasStart }
            GradientStop { position: 1; color: "white" }
        }
    }

    Item {
        id: artwork
        objectName: "artwork"
        // A picture behind the text, cut by the screen's edges: nothing to read or press.
        readonly property bool decorative: true
        width: 1.25 * root.artSize
        height: root.artSize
        // Only the entrance's shift animates: a resize moves the artwork at once.
        property real shift: root.appeared ? 0 : 18
        x: 0.79 * root.width - width / 2 + shift
        y: 0.25 * root.height - height / 2
        opacity: root.appeared ? 1 : 0
        MotionBehavior on opacity { seconds: 0.6; curve: Motion.EaseOut }
        MotionBehavior on shift { seconds: 0.6; curve: Motion.EaseOut }

        // The halo: a circle of 0.72 × the monogram size, blurred by 68.
        BlurredShape {
            objectName: "halo"
            readonly property real reach: 103
            width: 0.72 * root.artSize + 2 * reach
            height: width
            anchors.centerIn: parent
            inset: reach
            blur: 68
            cornerRadius: width / 2
            color: Qt.rgba(MvPalette.indigo200.r, MvPalette.indigo200.g, MvPalette.indigo200.b,
                           root.disconnected ? 0.13 : 0.22)
        }
        Monogram {
            objectName: "backMonogram"
            glyphSize: root.artSize
            family: root.monogramFamily
            color: MvPalette.indigo200
            opacity: root.disconnected ? 0.34 : 0.52
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.disconnected ? 58 : 30
            anchors.verticalCenterOffset: root.disconnected ? 42 : 25
        }
        Monogram {
            objectName: "middleMonogram"
            glyphSize: root.artSize
            family: root.monogramFamily
            gradientFill: true
            gradientStart: Qt.rgba(MvPalette.blue400.r, MvPalette.blue400.g, MvPalette.blue400.b, 0.52)
            gradientEnd: Qt.rgba(MvPalette.violet500.r, MvPalette.violet500.g, MvPalette.violet500.b, 0.37)
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.disconnected ? -18 : 12
            anchors.verticalCenterOffset: root.disconnected ? 35 : 10
        }
        Item {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.disconnected ? 11 : 0
            anchors.verticalCenterOffset: root.disconnected ? -8 : 0
            width: front.width
            height: front.height
            Monogram {
                x: -1; y: -1
                glyphSize: root.artSize
                family: root.monogramFamily
                color: Qt.rgba(1, 1, 1, 0.8)
            }
            Monogram {
                x: 1; y: 1
                glyphSize: root.artSize
                family: root.monogramFamily
                color: Qt.rgba(0.388, 0.4, 0.945, 0.09)
            }
            Monogram {
                id: front
                objectName: "frontMonogram"
                glyphSize: root.artSize
                family: root.monogramFamily
                color: Pelto.canvasStart
                opacity: root.disconnected ? 0.73 : 0.84
            }
        }
        Rectangle {
            objectName: "bar"
            width: 80
            height: 10
            radius: 5
            color: Pelto.dark
            opacity: root.disconnected ? 0.42 : 0.9
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 0.25 * root.artSize + (root.disconnected ? 22 : 0)
            anchors.verticalCenterOffset: 0.31 * root.artSize
        }
    }

    ColumnLayout {
        id: column
        objectName: "textColumn"
        x: 56
        property real shift: root.appeared ? 0 : 8
        y: 48 + shift
        height: root.height - 48 - 28
        spacing: 0
        opacity: root.appeared ? 1 : 0
        MotionBehavior on opacity { delay: 0.1; seconds: 0.35; curve: Motion.EaseOut }
        MotionBehavior on shift { delay: 0.1; seconds: 0.35; curve: Motion.EaseOut }

        Row {
            MvText { text: "mivra"; color: Pelto.text; font.family: root.monogramFamily; font.bold: true; font.pixelSize: 22; font.letterSpacing: -1.4 }
            MvText { text: "."; color: Pelto.text; font.family: root.monogramFamily; font.bold: true; font.pixelSize: 22; font.letterSpacing: -1.4 }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 24 }
        MvText {
            objectName: "eyebrow"
            text: root.eyebrow.toUpperCase()
            color: Pelto.blue
            font.pixelSize: 10
            font.bold: true
            font.letterSpacing: 1.5
        }
        MvText {
            objectName: "headline"
            Layout.topMargin: 14
            text: root.headline
            color: Pelto.text
            font.pixelSize: 48
            font.weight: Font.DemiBold
            font.letterSpacing: -2.3
        }
        MvSpacedText {
            objectName: "detail"
            Layout.topMargin: 17
            Layout.preferredWidth: 390
            Layout.maximumWidth: 390
            text: root.detail
            color: Pelto.secondary
            font.pixelSize: 14
            lineSpacing: 4
            wrapMode: Text.WordWrap
        }
        Item {
            id: actionSlot
            objectName: "actions"
            Layout.topMargin: 24
            // The controls' own box: whatever they let hang below it (a long error) does not push
            // the column around.
            implicitWidth: actionSlot.children.length > 0 ? actionSlot.children[0].width : 0
            implicitHeight: actionSlot.children.length > 0 ? actionSlot.children[0].height : 0
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 24 }
        MvText {
            objectName: "footer"
            text: root.footer
            color: Pelto.muted
            font.pixelSize: 10
        }
    }

    Component.onCompleted: root.appeared = true
}
