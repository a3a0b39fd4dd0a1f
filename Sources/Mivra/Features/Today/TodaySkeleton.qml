pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Today

// Placeholder rows while a section loads, in the shape of its rows (agenda, summary or need),
// fading between full and 55 % opacity every 1.1 s.
Column {
    id: root

    enum Style { Agenda, Summary, Need }
    property int style: TodaySkeleton.Agenda
    property int rows: 3

    width: parent ? parent.width : implicitWidth
    // What a row leaves its text bars, its insets and spacings included. Agenda: 22 + 64 + 14 +
    // 3 + 14 before them, 14 + 8 + 14 before the 96 bar and 22 after it. Summary: 22 + 86 + 12
    // before, 12 + 8 + 22 after. Need: 18 + 15 + 10 before, 10 + 18 after.
    readonly property real agendaTextWidth: Math.max(0, root.width - 271)
    readonly property real summaryTextWidth: Math.max(0, root.width - 162)
    readonly property real needTextWidth: Math.max(0, root.width - 71)

    // Still while the desktop asks for reduced motion.
    SequentialAnimation on opacity {
        running: root.visible && !Motion.reduced
        onRunningChanged: if (!running) root.opacity = 1
        loops: Animation.Infinite
        MotionAnimation { from: 1.0; to: 0.55; seconds: 1.1; curve: Motion.EaseInOut }
        MotionAnimation { from: 0.55; to: 1.0; seconds: 1.1; curve: Motion.EaseInOut }
    }

    component Bar: Rectangle {
        property real maxWidth: 100
        property real available: 1000
        width: Math.max(0, Math.min(maxWidth, available))
        color: TodayStyle.panel
    }

    Repeater {
        model: Math.max(0, root.rows)
        delegate: Column {
            id: entry
            required property int index
            width: root.width

            TodayDivider {
                objectName: "skeletonDivider"
                visible: entry.index > 0
            }
            Item {
                width: parent.width
                height: root.style === TodaySkeleton.Agenda ? 74 : root.style === TodaySkeleton.Summary ? 107 : 98

                Row {
                    visible: root.style === TodaySkeleton.Agenda
                    x: 22
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    Column {
                        width: 64
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Bar { maxWidth: 44; height: 11; radius: 5 }
                        Bar { maxWidth: 56; height: 9; radius: 5 }
                    }
                    Rectangle { width: 3; height: 34; radius: 2; color: MvPalette.indigo200 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Bar { objectName: "agendaTitleBar"; maxWidth: entry.index === 1 ? 180 : 240; height: 13; radius: 5; available: root.agendaTextWidth }
                        Bar { objectName: "agendaLineBar"; maxWidth: 200; height: 10; radius: 5; available: root.agendaTextWidth }
                    }
                }
                Bar {
                    objectName: "agendaActionBar"
                    visible: root.style === TodaySkeleton.Agenda
                    anchors.right: parent.right
                    anchors.rightMargin: 22
                    anchors.verticalCenter: parent.verticalCenter
                    maxWidth: 96; height: 28; radius: 8
                }
                Row {
                    visible: root.style === TodaySkeleton.Summary
                    x: 22
                    y: 20
                    spacing: 12
                    Item {
                        width: 86
                        height: 32
                        Repeater {
                            model: 3
                            // A 32 face whose 2-wide ring sits on its outline (1 in, 1 out).
                            delegate: Rectangle {
                                required property int index
                                x: 14 * index - 1
                                y: -1
                                width: 34; height: 34; radius: 17
                                color: TodayStyle.panel
                                border.width: 2
                                border.color: TodayStyle.card
                            }
                        }
                    }
                    Column {
                        spacing: 8
                        Bar { maxWidth: 260; height: 13; radius: 5; available: root.summaryTextWidth }
                        Bar { maxWidth: 150; height: 10; radius: 5; available: root.summaryTextWidth }
                        Bar { maxWidth: 420; height: 10; radius: 5; available: root.summaryTextWidth }
                        Bar { maxWidth: 340; height: 10; radius: 5; available: root.summaryTextWidth }
                    }
                }
                Row {
                    visible: root.style === TodaySkeleton.Need
                    x: 18
                    y: 18
                    spacing: 10
                    Rectangle { y: 2; width: 15; height: 15; radius: 7.5; color: TodayStyle.panel }
                    Column {
                        spacing: 8
                        Bar { maxWidth: 220; height: 11; radius: 5; available: root.needTextWidth }
                        Bar { maxWidth: 160; height: 11; radius: 5; available: root.needTextWidth }
                        Bar { maxWidth: 90; height: 24; radius: 8 }
                    }
                }
            }
        }
    }
}
