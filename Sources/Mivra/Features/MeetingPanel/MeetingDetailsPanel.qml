pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.MeetingPanel

// The meeting details drawer's content: header, Details and Settings tabs over a scrolling
// column, and the footer; the recurring-series questions and the link dialog open over it. The
// drawer hands in `dismiss`; the panel's model decides when to close and what opens next. A
// merged meeting and a recording to start go to the window (`replaceMeetingRequested`,
// `startRecordingRequested`).
Rectangle {
    id: root

    objectName: "meetingDetailsPanel"
    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property Recorder recorder
    required property Navigator navigator
    required property WindowChrome chrome
    required property LinkOpener linkOpener
    property var dismiss: null
    // What the panel was opened for (the window's chrome holds it while the drawer is open).
    required property meetingPanelTarget target
    property alias panel: panelModel
    // The "link to another meeting" dialog is open.
    property bool showLinkRecording: false
    // Loading fades only once the panel has started: it opens straight on its spinner.
    property bool fades: false

    color: "white"

    function close() {
        const dismissDrawer = root.dismiss
        if (dismissDrawer)
            dismissDrawer()
        else
            root.chrome.meetingPanel = null
    }
    // The meeting was merged into `uriId`: the window shows that one instead.
    signal replaceMeetingRequested(string uriId)
    // The recorder was set up: the window starts it and shows the recorder.
    signal startRecordingRequested

    MeetingDetailsPanelModel {
        id: panelModel
        target: root.target
        api: root.api
        auth: root.auth
        recorder: root.recorder
        onCloseRequested: root.close()
        onOpenMeetingRequested: uriId => root.navigator.openMeetingId(uriId)
        onReplaceMeetingRequested: uriId => root.replaceMeetingRequested(uriId)
        onStartRecordingRequested: root.startRecordingRequested()
        Component.onCompleted: {
            panelModel.start()
            root.fades = true
        }
    }

    Column {
        id: column
        anchors.fill: parent

        PanelHeader {
            id: header
            width: parent.width
            panel: panelModel
            onCloseClicked: root.close()
        }
        PeltoTabBar {
            id: tabBar
            objectName: "panelTabs"
            x: 24
            tabs: [{ value: MeetingDetailsPanelModel.Details, title: "Details" },
                   { value: MeetingDetailsPanelModel.Settings, title: "Settings" }]
            selection: panelModel.tab
            onSelected: value => panelModel.tab = value
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(238 / 255, 240 / 255, 243 / 255, 1)
        }
        Flickable {
            id: scroller
            objectName: "panelScroll"
            width: parent.width
            height: column.height - header.height - tabBar.height - 2 - footer.height
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: content
                x: 24
                width: scroller.width - 48
                topPadding: 24
                bottomPadding: 24
                spacing: 22

                // The spinner and what replaces it cross-fade in the same place as loading starts
                // and ends: each shows at once and stays until it has faded out. While loading the
                // spinner takes at least 240.
                Item {
                    id: stage
                    width: parent.width
                    height: Math.max(panelModel.loading ? 240 : 0, body.visible ? body.height : 0)

                    Item {
                        objectName: "panelSpinner"
                        opacity: panelModel.loading ? 1 : 0
                        visible: panelModel.loading || opacity > 0
                        MotionBehavior on opacity { seconds: 0.18; curve: Motion.EaseInOut; animated: root.fades }
                        width: parent.width
                        height: 240
                        MvSpinner {
                            size: MvControlSize.regularSpinner
                            anchors.centerIn: parent
                            running: parent.visible
                        }
                    }
                    Column {
                        id: body
                        objectName: "panelBody"
                        opacity: panelModel.loading ? 0 : 1
                        visible: !panelModel.loading || opacity > 0
                        MotionBehavior on opacity { seconds: 0.18; curve: Motion.EaseInOut; animated: root.fades }
                        width: parent.width
                        spacing: 22

                        Rectangle {
                            objectName: "panelError"
                            visible: panelModel.error.length > 0
                            width: parent.width
                            height: errorText.implicitHeight + 24
                            radius: 10
                            color: MvPalette.red50
                            border.width: 1
                            border.color: MvPalette.red200
                            MvText {
                                id: errorText
                                x: 12
                                y: 12
                                width: parent.width - 24
                                text: panelModel.error
                                wrapMode: Text.Wrap
                                color: MvPalette.red700
                                font.pointSize: 13 * 0.75
                            }
                        }
                        Repeater {
                            model: body.visible && panelModel.tab === MeetingDetailsPanelModel.Details ? 1 : 0
                            delegate: PanelDetailsTab {
                                width: body.width
                                panel: panelModel
                                linkOpener: root.linkOpener
                            }
                        }
                        Repeater {
                            model: body.visible && panelModel.tab === MeetingDetailsPanelModel.Settings ? 1 : 0
                            delegate: PanelSettingsTab {
                                width: body.width
                                panel: panelModel
                                onLinkRecordingClicked: root.showLinkRecording = true
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(238 / 255, 240 / 255, 243 / 255, 1)
        }
        PanelFooter {
            id: footer
            width: parent.width
            panel: panelModel
            onCloseClicked: root.close()
        }
    }

    ScopeDialog {
        objectName: "stopScopeDialog"
        anchors.fill: parent
        shown: panelModel.showStopScopeDialog
        title: "Stop recording this meeting?"
        message: "This meeting repeats. Choose whether mivra should stop recording only this occurrence or the whole series."
        choices: ["Stop recording this meeting", "Stop this and future meetings"]
        destructive: true
        cancelTitle: "Keep recording"
        onChosen: index => panelModel.chooseStopScope(index)
    }
    ScopeDialog {
        objectName: "recordScopeDialog"
        anchors.fill: parent
        shown: panelModel.showRecordScopeDialog
        title: "Record recurring meeting"
        message: "This meeting repeats. Choose whether mivra should record only this occurrence or the whole series."
        choices: ["Record just this meeting", "Record this and future meetings"]
        cancelTitle: "Not now"
        onChosen: index => panelModel.chooseRecordScope(index)
    }
    Repeater {
        model: root.showLinkRecording && panelModel.shown === MeetingDetailsPanelModel.Meeting ? 1 : 0
        delegate: LinkRecordingDialog {
            width: root.width
            height: root.height
            panel: panelModel
            onCloseRequested: root.showLinkRecording = false
        }
    }
}
