import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// Whether the upload has caught up with the recording: "Syncing" with a bobbing, fading upload
// cloud while it lags, "Synced" with a still cloud once 99.5 % of what was written is uploaded.
Rectangle {
    id: root
    objectName: "syncChip"

    property bool synced: false
    // The time the bob follows: the kit's slow steps (7.5 a second, the spinners' own), so a
    // window with a spinner draws no frames of its own for the bob.
    readonly property real seconds: ticker.slowSteps / 7.5

    MotionTicker {
        id: ticker
        running: cloud.bobbing
    }
    readonly property color ink: root.synced ? MvPalette.emerald700 : MvPalette.blue700

    width: row.width + 20
    height: row.height + 10
    radius: height / 2
    color: root.synced ? MvPalette.emerald50 : MvPalette.blue50

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        // While it syncs the cloud bobs 1.3 up and down and fades between 0.72 and full, 0.57 s
        // each way, stepped 7.5 times a second (where the CPU draws the window every frame of a
        // running animation costs a frame of the whole window; a recording syncs nearly all the
        // time); once synced it settles, still and opaque, within 0.15 s. With reduced motion it
        // stays still and opaque throughout.
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14

            Lucide {
                id: cloud
                objectName: "syncIcon"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: cloud.lift
                name: root.synced ? "cloud-check" : "cloud-upload"
                size: 12
                color: root.ink

                // Down when positive.
                property real lift: 0
                readonly property bool bobbing: !root.synced && root.visible && !Motion.reduced
                // 0 at the top (faded), 1 at the bottom (opaque), eased in and out each way.
                readonly property real swing: LiveMeetingFormat.syncSwing(root.seconds)

                onBobbingChanged: {
                    settle.stop();
                    if (cloud.bobbing) {
                        cloud.follow();
                        return;
                    }
                    if (Motion.reduced || !root.visible) {
                        cloud.lift = 0;
                        cloud.opacity = 1;
                    } else {
                        settle.restart();
                    }
                }
                onSwingChanged: cloud.follow()
                function follow() {
                    if (!cloud.bobbing)
                        return;
                    cloud.lift = -1.3 + 2.6 * cloud.swing;
                    cloud.opacity = 0.72 + 0.28 * cloud.swing;
                }

                ParallelAnimation {
                    id: settle
                    MotionAnimation { target: cloud; property: "lift"; to: 0; seconds: 0.15; curve: Motion.EaseOut }
                    MotionAnimation { target: cloud; property: "opacity"; to: 1; seconds: 0.15; curve: Motion.EaseOut }
                }
            }
        }
        MvText {
            objectName: "syncText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.synced ? "Synced" : "Syncing"
            color: root.ink
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
}
