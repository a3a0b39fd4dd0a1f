pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// Posts one answer to a Slack channel: a title and a filter, the channels (a click posts; every
// row waits while a post runs, the posting row spins, the posted one shows a check), what went
// wrong (a failed post takes a new click; a failed load loads again at the next opening), and who
// the post comes from. Built fresh at every opening.
Rectangle {
    id: root

    // Floats over the dock beside the control that opened it.
    readonly property string overlaps: "the dock under it"

    required property AskDockModel dock
    required property string turnId
    readonly property AskSlackShareModel share: shareModel

    signal finished()

    width: 260
    height: column.height
    radius: 14
    color: "white"
    border.color: MvPalette.gray200

    AskSlackShareModel {
        id: shareModel
        turnId: root.turnId
        dock: root.dock
        onDone: root.finished()
    }
    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: root.radius
        blur: 26
        offsetY: 10
        strength: 0.14
    }
    Column {
        id: column
        width: parent.width
        Column {
            x: 12
            width: parent.width - 24
            topPadding: 8
            bottomPadding: 8
            spacing: 6
            MvText {
                text: "Post to a Slack channel"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Pelto.text
            }
            Rectangle {
                width: parent.width
                height: filter.implicitHeight + 8
                radius: 6
                color: "white"
                border.color: MvPalette.gray200
                TextInput {
                    id: filter
                    objectName: "slackFilter"
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 13
                    color: Pelto.text
                    clip: true
                    onTextEdited: shareModel.filter = text
                    MvText {
                        visible: filter.text.length === 0
                        text: "Filter channels"
                        font.pixelSize: 13
                        color: MvPalette.gray400
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: MvPalette.gray100 }
        // The loading line, the channels, "No channel matches." and what went wrong, 4 above
        // and below them, at most 240 tall. Only the rows in view exist: a workspace may have
        // thousands of channels.
        Column {
            id: listArea
            objectName: "slackChannels"
            width: parent.width
            topPadding: 4
            bottomPadding: 4
            Row {
                id: loadingRow
                objectName: "slackLoading"
                visible: shareModel.loadState === AskSlackShareModel.Loading
                x: 12
                topPadding: 8
                bottomPadding: 8
                spacing: 8
                MvSpinner {
                    size: MvControlSize.smallSpinner
                    anchors.verticalCenter: parent.verticalCenter
                    running: shareModel.loadState === AskSlackShareModel.Loading
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Loading channels\u2026"
                    font.pixelSize: 13
                    color: MvPalette.gray400
                }
            }
            ListView {
                id: list
                // What the area's 240 leaves once the lines around the rows have theirs.
                readonly property real room: 240 - listArea.topPadding - listArea.bottomPadding
                                             - (loadingRow.visible ? loadingRow.height : 0)
                                             - (noMatchText.visible ? noMatchText.height : 0)
                                             - (errorLine.visible ? errorLine.height : 0)
                visible: list.count > 0
                width: parent.width
                height: list.visible ? Math.min(contentHeight, room) : 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                model: shareModel
                // Past its room the list scrolls, with its scroll bar.
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "channelListBar"
                    policy: Basic.ScrollBar.AsNeeded
                }
                delegate: PopoverRow {
                    id: row
                    required property int index
                    required property string name
                    required property bool posting
                    required property bool posted
                    objectName: "slackChannel" + index
                    width: list.width
                    topPadding: 6
                    bottomPadding: 6
                    enabled: !shareModel.busy
                    onClicked: shareModel.send(row.index)
                    Item {
                        width: parent.width
                        height: Math.max(channelName.implicitHeight, 14)
                        // A flexible space, 8 from each, between the name and what shows the
                        // post (or the row's end).
                        MvFlexibleSpace { id: nameSpace; spacing: 8 }
                        MvText {
                            id: channelName
                            width: Math.min(implicitWidth,
                                            row.posting ? nameSpace.room(parent.width, postSpinner.width)
                                            : row.posted ? nameSpace.room(parent.width, postedMark.width)
                                            : parent.width - nameSpace.end)
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            text: "#" + row.name
                            font.pixelSize: 13
                            color: MvPalette.gray800
                        }
                        MvSpinner {
                            id: postSpinner
                            size: MvControlSize.miniSpinner
                            visible: row.posting
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            running: row.posting
                        }
                        Lucide {
                            id: postedMark
                            visible: row.posted
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            size: 14
                            color: MvPalette.emerald500
                        }
                    }
                }
            }
            MvText {
                id: noMatchText
                objectName: "slackNoMatch"
                visible: shareModel.noMatch
                x: 12
                width: parent.width - 24
                topPadding: 8
                bottomPadding: 8
                text: "No channel matches."
                font.pixelSize: 13
                color: MvPalette.gray400
            }
            MvText {
                id: errorLine
                objectName: "slackError"
                visible: shareModel.errorText !== ""
                x: 12
                width: parent.width - 24
                topPadding: 8
                bottomPadding: 8
                wrapMode: Text.Wrap
                text: shareModel.errorText
                font.pixelSize: 13
                color: Pelto.red
            }
        }
        Rectangle { width: parent.width; height: 1; color: MvPalette.gray100 }
        MvText {
            x: 12
            width: parent.width - 24
            topPadding: 6
            bottomPadding: 6
            elide: Text.ElideRight
            text: "Posted as mivra, visible to the channel."
            font.pointSize: 11.5 * 0.75
            color: MvPalette.gray400
        }
    }
}
