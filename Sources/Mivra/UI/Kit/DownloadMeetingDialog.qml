pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The download dialog: the meeting's transcript, summary, video and audio as tabs, what the chosen
// kind would give (its file type) or that there is no such file yet, and "Download". The place
// that shows it says which file each kind has, runs the download and decides when the dialog
// closes; every showing starts on the transcript.
Item {
    id: root

    // kind ("transcript" ...) -> the file type it would save ("JSON", "MP4" ...); a kind the
    // meeting has no file for is left out.
    required property var fileTypes
    // The kind whose download runs; "" when none.
    property string downloadingKind: ""
    property string tab: "transcript"
    readonly property string extension: root.fileTypes[root.tab] || ""

    signal downloadRequested(string kind)
    signal closeRequested

    DimLayer {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        onClicked: root.closeRequested()
    }
    SoftShadow {
        anchors.fill: card
        radius: 16
        blur: 40
        offsetY: 12
        strength: 0.25
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(560, root.width - 32)
        height: column.implicitHeight
        radius: 16
        color: "white"
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Item {
                width: parent.width
                height: 32 + title.implicitHeight
                MvText {
                    id: title
                    x: 32
                    y: 32
                    text: "Download Meeting"
                    color: MvPalette.gray900
                    font.pointSize: 20 * 0.75
                    font.weight: Font.Medium
                }
                PointerButtonStyle {
                    objectName: "closeDownloadDialog"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 10
                    width: 28
                    height: 28
                    onClicked: root.closeRequested()
                    contentItem: Item {
                        Lucide {
                            anchors.centerIn: parent
                            name: "x"
                            size: 16
                            color: MvPalette.gray500
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 20 + tabs.height
                Row {
                    id: tabs
                    x: 32
                    y: 20
                    spacing: 32
                    Repeater {
                        model: KitLogic.downloadKinds()
                        delegate: PointerButtonStyle {
                            id: tabButton
                            required property choice modelData
                            readonly property bool selected: root.tab === tabButton.modelData.value
                            objectName: "downloadTab-" + tabButton.modelData.value
                            bottomPadding: 14
                            onClicked: root.tab = tabButton.modelData.value
                            contentItem: MvText {
                                text: tabButton.modelData.label
                                color: tabButton.selected ? MvPalette.blue600 : MvPalette.gray500
                                font.pointSize: 14 * 0.75
                            }
                            background: Item {
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 2
                                    color: tabButton.selected ? MvPalette.blue600 : "transparent"
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: MvPalette.gray100
                }
            }
            Item {
                width: parent.width
                height: Math.max(112, notice.height) + 64
                Rectangle {
                    id: notice
                    objectName: "downloadNotice"
                    visible: root.extension === ""
                    x: 32
                    y: 32
                    width: parent.width - 64
                    height: noticeText.implicitHeight + 32
                    radius: 8
                    color: MvPalette.gray50
                    border.width: 1
                    border.color: MvPalette.gray200
                    MvText {
                        id: noticeText
                        x: 16
                        y: 16
                        width: parent.width - 32
                        wrapMode: Text.Wrap
                        text: KitLogic.downloadNotice(root.tab)
                        color: MvPalette.gray500
                        font.pointSize: 14 * 0.75
                    }
                }
                Rectangle {
                    objectName: "downloadChip"
                    visible: root.extension !== ""
                    x: 32
                    y: 32
                    width: chipText.implicitWidth + 24
                    height: chipText.implicitHeight + 16
                    radius: 6
                    color: "white"
                    border.width: 1
                    border.color: MvPalette.gray200
                    SoftShadow {
                        z: -1
                        anchors.fill: parent
                        radius: 6
                        blur: 1
                        offsetY: 1
                        strength: 0.04
                    }
                    MvText {
                        id: chipText
                        anchors.centerIn: parent
                        text: root.extension
                        color: MvPalette.gray700
                        font.pointSize: 14 * 0.75
                    }
                }
            }
            Item {
                width: parent.width
                height: 36 + 28
                PointerButtonStyle {
                    id: downloadButton
                    objectName: "startDownload"
                    anchors.right: parent.right
                    anchors.rightMargin: 32
                    height: 36
                    leftPadding: 20
                    rightPadding: 20
                    enabled: root.extension !== "" && root.downloadingKind === ""
                    onClicked: root.downloadRequested(root.tab)
                    contentItem: MvText {
                        text: root.downloadingKind === "" ? "Download" : "Downloading..."
                        color: "white"
                        verticalAlignment: Text.AlignVCenter
                        font.pointSize: 14 * 0.75
                    }
                    background: Rectangle {
                        radius: 6
                        color: downloadButton.enabled ? MvPalette.blue600 : MvPalette.blue200
                    }
                }
            }
        }
    }
}
