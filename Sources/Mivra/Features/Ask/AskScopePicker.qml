pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// The meeting a chat is about: a search, "Whole workspace", and the meetings Ask can cover
// (loading, failed, or those the search keeps, at most 30).
Rectangle {
    id: root

    // Floats over the dock beside the control that opened it.
    readonly property string overlaps: "the dock under it"

    required property AskDockModel dock

    signal chosen(string uriId)

    height: column.height
    radius: 14
    color: "white"
    border.color: MvPalette.gray200

    // Shown, it loads the meetings and leaves the keyboard where it is: opened by "/m" typed in
    // the composer, the composer keeps it and its further words fill the search. Opened by the
    // scope pill, the dock hands the search the keyboard (`focusSearch`).
    onVisibleChanged: {
        if (visible)
            root.dock.loadMeetings()
    }
    function focusSearch() {
        search.forceActiveFocus()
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
        // As tall as the field, with 10 above and below.
        Row {
            objectName: "askScopeSearchRow"
            x: 12
            topPadding: 10
            bottomPadding: 10
            spacing: 8
            Lucide { anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 16; color: MvPalette.gray400 }
            TextInput {
                id: search
                objectName: "askScopeSearch"
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 60
                font.pixelSize: 14
                color: Pelto.text
                text: root.dock.pickerQuery
                onTextEdited: root.dock.pickerQuery = text
                MvText {
                    visible: search.text.length === 0
                    text: "Search meetings"
                    font.pixelSize: 14
                    color: MvPalette.gray400
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: MvPalette.gray100 }
        Flickable {
            id: choices
            width: parent.width
            height: Math.min(list.height, 320)
            contentHeight: list.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Past its 320 the list scrolls, with its scroll bar.
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                objectName: "scopeChoicesBar"
                policy: Basic.ScrollBar.AsNeeded
            }
            Column {
                id: list
                width: parent.width
                topPadding: 4
                bottomPadding: 4
                PopoverRow {
                    id: workspaceRow
                    objectName: "askScopeWorkspace"
                    width: parent.width
                    panel: root
                    panelY: choices.y + workspaceRow.y - choices.contentY
                    onClicked: root.chosen("")
                    Item {
                        width: parent.width
                        height: Math.max(workspaceText.implicitHeight, 16)
                        MvText {
                            id: workspaceText
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Whole workspace"
                            font.pixelSize: 14
                            color: Pelto.text
                        }
                        Lucide {
                            objectName: "askScopeWorkspaceCheck"
                            visible: !root.dock.hasScope
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            name: "check"
                            size: 16
                            color: MvPalette.blue600
                        }
                    }
                }
                MvText {
                    leftPadding: 12
                    topPadding: 8
                    bottomPadding: 4
                    text: "MEETINGS"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: MvPalette.gray400
                }
                MvText {
                    objectName: "scopePickerStatus"
                    visible: !root.dock.meetingsLoaded || root.dock.meetingsError !== ""
                             || root.dock.pickerRows.length === 0
                    padding: 12
                    topPadding: 8
                    bottomPadding: 8
                    text: root.dock.meetingsError !== "" ? root.dock.meetingsError
                        : !root.dock.meetingsLoaded ? "Loading\u2026" : "No meetings match."
                    font.pixelSize: 13
                    color: root.dock.meetingsError !== "" ? Pelto.red : MvPalette.gray400
                }
                Repeater {
                    model: root.dock.pickerRows
                    delegate: PopoverRow {
                        id: meeting
                        required property askMeetingRow modelData
                        width: list.width
                        // Down to the panel's rounded bottom, the hover keeps inside its corners.
                        panel: root
                        panelY: choices.y + meeting.y - choices.contentY
                        onClicked: root.chosen(meeting.modelData.uriId)
                        Item {
                            width: parent.width
                            height: lines.height
                            // A flexible space, 8 from each, between the lines and the check.
                            MvFlexibleSpace { id: checkSpace; spacing: 8 }
                            Column {
                                id: lines
                                width: meeting.modelData.checked ? checkSpace.room(parent.width, checkMark.width)
                                                                 : parent.width - checkSpace.end
                                spacing: 2
                                MvText { width: parent.width; elide: Text.ElideRight; text: meeting.modelData.title; font.pixelSize: 14; color: Pelto.text }
                                MvText { text: meeting.modelData.subtitle; font.pixelSize: 12; color: MvPalette.gray500 }
                            }
                            Lucide {
                                id: checkMark
                                visible: meeting.modelData.checked
                                anchors.right: parent.right
                                y: 2
                                name: "check"
                                size: 16
                                color: MvPalette.blue600
                            }
                        }
                    }
                }
            }
        }
    }
}
