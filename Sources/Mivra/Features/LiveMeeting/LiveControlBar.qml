pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.LiveMeeting

// The recording's controls under the main column: the microphone picker and mute, the level
// waveform, then pause, the clock and "Stop & save". The picker reloads the devices on each click.
Rectangle {
    id: root

    required property LiveMeetingModel model
    readonly property bool menuOpen: menu.visible

    // The transport's three controls in one line, at the full spacing.
    readonly property real transportLine: pause.width + clock.width + stop.width + 2 * 16
    // The room between the two groups in one row.
    readonly property real between: root.width - 24 - inputs.width - 20 - 20 - root.transportLine - 24
    // Its own width, given up to 40 points where the row is short of room.
    readonly property real waveformWidth: Math.min(LiveMeetingFormat.waveformWidth(root.width),
                                                   Math.max(root.between, 120))
    // Too narrow for one row (a narrow window): the transport goes to a second row, its gaps
    // narrower; where even then it is wider than the bar, "Stop & save" takes a line of its own.
    readonly property bool compact: root.between < 120
    readonly property real transportSpacing: root.compact ? 8 : 16
    readonly property bool transportWraps: root.compact
        && pause.width + clock.width + stop.width + 2 * root.transportSpacing > root.width - 48
    readonly property real rowHeight: 72
    // In one row both groups may grow: they share the room the waveform leaves, the wider one
    // first keeping its content whole; the inputs keep theirs at the leading edge, the
    // transport at the trailing one.
    readonly property real groupsRoom: root.width - 48 - 40 - root.waveformWidth
    readonly property real inputsGroup: inputs.width > root.transportLine
        ? Math.max(root.groupsRoom / 2, inputs.width)
        : root.groupsRoom - Math.max(root.groupsRoom / 2, root.transportLine)

    height: root.compact ? transport.y + transport.height + 24 : root.rowHeight
    radius: 18
    color: "white"
    border.width: 1
    border.color: MvPalette.gray200

    SoftShadow {
        anchors.fill: parent
        radius: root.radius
        blur: 10
        offsetY: 4
        strength: 0.04
        z: -1
    }

    Row {
        id: inputs
        objectName: "liveInputs"
        x: 24
        y: (root.rowHeight - height) / 2
        spacing: 12

        PointerButtonStyle {
            id: micPicker
            objectName: "micPicker"
            anchors.verticalCenter: parent.verticalCenter
            // The icons padded 8 across and 6 down: the whole padded rectangle takes the click.
            leftPadding: 8
            rightPadding: 8
            topPadding: 6
            bottomPadding: 6
            enabled: root.model.captureMic
            restOpacity: enabled ? 1 : 0.4
            contentItem: Row {
                spacing: 4

                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "mic"
                    size: 18
                    color: MvPalette.gray900
                }
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 12
                    color: MvPalette.gray400
                }
            }
            onClicked: {
                root.model.refreshDevices();
                menu.open();
            }

            MvToolTip {
                text: "Microphone input"
                visible: micPicker.hovering && !root.menuOpen
            }
        }

        PointerButtonStyle {
            id: mute
            objectName: "muteButton"
            anchors.verticalCenter: parent.verticalCenter
            // The capsule is the button.
            clicksInShape: true
            focusRadius: height / 2
            enabled: root.model.captureMic
            restOpacity: enabled ? 1 : 0.4
            leftPadding: 14
            rightPadding: 14
            topPadding: 7
            bottomPadding: 7
            contentItem: MvText {
                text: root.model.micMuted ? "Unmute" : "Mute"
                color: root.model.micMuted ? Pelto.red : MvPalette.gray900
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            background: Rectangle {
                radius: height / 2
                color: root.model.micMuted ? Pelto.redSoft : MvPalette.gray100
            }
            onClicked: root.model.toggleMute()

            MvToolTip {
                text: root.model.micMuted ? "Unmute microphone" : "Mute microphone"
                visible: mute.hovering
            }
        }
    }

    LiveWaveform {
        id: waveform
        objectName: "liveWaveform"
        // Between the two groups; in the compact form beside the inputs when it fits there.
        x: root.compact ? inputs.x + inputs.width + 20 : 24 + root.inputsGroup + 20
        y: (root.rowHeight - height) / 2
        // A stub of a few bars says nothing: the narrow form shows it only where it has room.
        visible: !root.compact || width >= 60
        width: root.compact ? Math.min(root.waveformWidth, root.width - 24 - x) : root.waveformWidth
        height: 14
        level: root.model.meterLevel
        active: root.model.running && !root.model.isPaused
    }

    Item {
        id: transport
        objectName: "liveTransport"
        readonly property real lineHeight: Math.max(pause.height, stop.height)
        // Pause and the clock, and "Stop & save" on the same line or under them.
        readonly property real firstLine: pause.width + root.transportSpacing + clock.width
        x: root.width - 24 - width
        y: root.compact ? inputs.y + inputs.height + 24 : (root.rowHeight - height) / 2
        width: root.transportWraps ? Math.max(transport.firstLine, stop.width)
                                   : transport.firstLine + root.transportSpacing + stop.width
        height: root.transportWraps ? 2 * transport.lineHeight + 8 : transport.lineHeight

        PointerButtonStyle {
            id: pause
            objectName: "pauseButton"
            clicksInShape: true
            focusRadius: height / 2
            x: transport.width - (root.transportWraps ? transport.firstLine : transport.width)
            y: (transport.lineHeight - height) / 2
            enabled: root.model.running
            restOpacity: enabled ? 1 : 0.4
            leftPadding: 16
            rightPadding: 16
            topPadding: 7
            bottomPadding: 7
            contentItem: MvText {
                text: root.model.isPaused ? "Resume" : "Pause"
                color: MvPalette.gray900
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            background: Rectangle {
                radius: height / 2
                color: MvPalette.gray100
            }
            onClicked: root.model.togglePause()
        }
        MvText {
            id: clock
            objectName: "liveClock"
            x: pause.x + pause.width + root.transportSpacing
            y: (transport.lineHeight - height) / 2
            width: Math.max(implicitWidth, 44)
            horizontalAlignment: Text.AlignHCenter
            text: root.model.clockText
            color: MvPalette.gray900
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        PointerButtonStyle {
            id: stop
            objectName: "stopButton"
            clicksInShape: true
            focusRadius: height / 2
            x: transport.width - width
            y: (root.transportWraps ? transport.lineHeight + 8 : 0)
               + (transport.lineHeight - height) / 2
            enabled: root.model.running
            restOpacity: enabled ? 1 : 0.4
            leftPadding: 18
            rightPadding: 18
            topPadding: 7
            bottomPadding: 7
            contentItem: MvText {
                text: "Stop & save"
                color: Pelto.red
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            background: Rectangle {
                radius: height / 2
                color: Pelto.redSoft
            }
            onClicked: root.model.stop()
        }
    }

    // The microphone menu: "System default", then the devices. It opens just above the picker,
    // kept inside the window (also when the window changes size while it is open), as wide as its
    // widest entry, and works as a menu: Up and Down move the highlight, Return takes it, Escape or
    // a click elsewhere closes it.
    Basic.Popup {
        id: menu
        parent: micPicker
        // The entry the keys act on: 0 is "System default", then the devices in order.
        property int currentIndex: 0
        readonly property int entryCount: 1 + root.model.devices.count
        readonly property real windowWidth: root.Window.width

        function entryAt(index: int) {
            if (index === 0)
                return systemDefault;
            return deviceEntries.itemAt(index - 1) as LiveMenuEntry;
        }
        function choose(index: int) {
            const entry = menu.entryAt(index) as LiveMenuEntry;
            if (entry)
                entry.clicked();
        }
        // As wide as the widest title, narrower only in a window too narrow for it.
        function fit() {
            let widest = systemDefault.naturalWidth;
            for (let i = 0; i < deviceEntries.count; ++i)
                widest = Math.max(widest, (deviceEntries.itemAt(i) as LiveMenuEntry).naturalWidth);
            const room = menu.windowWidth - menu.leftMargin - menu.rightMargin;
            menu.width = Math.min(widest + menu.leftPadding + menu.rightPadding, room);
            // The entries take that width before the menu is placed: a column leaves out rows
            // without width, and a menu placed at a passing height lights the entry that lands
            // under the pointer.
            entries.forceLayout();
        }

        objectName: "micMenuPopup"
        x: 0
        // Above the picker; the popup keeps itself inside the window's margins.
        y: -menu.height - 6
        margins: 8
        padding: 6
        modal: true
        dim: false
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        onAboutToShow: {
            menu.fit();
            let checked = 0;
            for (let i = 1; i < menu.entryCount; ++i)
                if (menu.entryAt(i) && menu.entryAt(i).selected)
                    checked = i;
            menu.currentIndex = checked;
        }
        onWindowWidthChanged: if (menu.visible) menu.fit()

        background: Rectangle {
            objectName: "micMenu"
            radius: 8
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
        }

        // The menu's one child: the popup takes its height from it.
        Column {
            id: entries
            width: parent.width
            focus: true
            Keys.onUpPressed: menu.currentIndex = Math.max(0, menu.currentIndex - 1)
            Keys.onDownPressed: menu.currentIndex = Math.min(menu.entryCount - 1,
                                                             menu.currentIndex + 1)
            Keys.onReturnPressed: menu.choose(menu.currentIndex)
            Keys.onEnterPressed: menu.choose(menu.currentIndex)

            LiveMenuEntry {
                id: systemDefault
                objectName: "systemDefaultEntry"
                width: entries.width
                title: "System default"
                selected: root.model.systemDefaultSelected
                current: menu.currentIndex === 0
                onHoveringChanged: if (systemDefault.hovering) menu.currentIndex = 0
                onClicked: {
                    menu.close();
                    root.model.selectInputDevice("");
                }
            }
            Rectangle {
                objectName: "micMenuDivider"
                visible: root.model.devices.count > 0
                width: entries.width
                height: 9
                color: "transparent"

                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width
                    height: 1
                    color: MvPalette.gray200
                }
            }
            Repeater {
                id: deviceEntries
                model: root.model.devices
                // A list that arrives while the menu is open: its width follows the titles.
                onItemAdded: if (menu.visible) menu.fit()
                onItemRemoved: if (menu.visible) menu.fit()
                delegate: LiveMenuEntry {
                    id: deviceEntry
                    required property int index
                    required property string deviceId
                    required property string name
                    required selected
                    objectName: "deviceEntry-" + deviceEntry.deviceId
                    width: entries.width
                    title: deviceEntry.name
                    current: menu.currentIndex === deviceEntry.index + 1
                    onHoveringChanged: if (deviceEntry.hovering) menu.currentIndex = deviceEntry.index + 1
                    onClicked: {
                        menu.close();
                        root.model.selectInputDevice(deviceEntry.deviceId);
                    }
                }
            }
        }
    }
}
