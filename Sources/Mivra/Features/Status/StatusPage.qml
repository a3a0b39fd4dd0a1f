pragma ComponentBehavior: Bound

import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Status

// The meeting status page: the active workspace's meetings, newest first and grouped by week,
// with date and status filters; more load as the last row comes into view. Everything it shows
// comes from the page model; a click on a title opens the meeting.
Item {
    id: root

    readonly property StatusPageModel statusModel: pageModel
    // "date", "status" or "" (no dropdown open).
    property string openFilter: ""
    readonly property real columnWidth: Math.min(740, width) - 56

    StatusPageModel {
        id: pageModel
        api: App.api
        auth: App.auth
        active: true
    }

    Rectangle {
        anchors.fill: parent
        color: Pelto.canvas
    }

    ListView {
        id: list
        objectName: "statusList"
        anchors.fill: parent
        leftMargin: (width - root.columnWidth) / 2
        rightMargin: leftMargin
        topMargin: 28
        bottomMargin: 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pageModel.log
        spacing: 22
        reuseItems: false

        header: Column {
            width: root.columnWidth
            spacing: 0

            Column {
                width: parent.width
                spacing: 5
                MvText {
                    text: "Meeting Status"
                    color: Pelto.text
                    font.pointSize: 22 * 0.75
                    font.bold: true
                }
                MvText {
                    width: parent.width
                    text: "Track meeting processing progress at a glance. Open a meeting to review its transcript, summary, and details."
                    color: MvPalette.gray500
                    font.pointSize: 13 * 0.75
                    wrapMode: Text.WordWrap
                }
            }
            Item {
                width: 1
                height: 20
            }
            Row {
                spacing: 16
                FilterPickerTrigger {
                    id: dateTrigger
                    objectName: "dateTrigger"
                    iconName: "calendar-days"
                    label: pageModel.dateFilter === "" ? "Date" : pageModel.dateFilter
                    isOpen: root.openFilter === "date"
                    onClicked: root.toggle("date", dateTrigger)
                }
                FilterPickerTrigger {
                    id: statusTrigger
                    objectName: "statusTrigger"
                    iconName: "activity"
                    label: pageModel.statusFilter === "" ? "Status" : pageModel.statusFilter
                    isOpen: root.openFilter === "status"
                    onClicked: root.toggle("status", statusTrigger)
                }
            }
            Item {
                width: 1
                height: 22
            }
            Item {
                objectName: "statusMessage"
                width: parent.width
                visible: pageModel.contentState !== "list"
                height: visible ? message.implicitHeight + 192 : 0

                Column {
                    id: message
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 14

                    Rectangle {
                        visible: pageModel.contentState === "empty"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 64
                        radius: 32
                        color: MvPalette.gray50
                        Lucide {
                            anchors.centerIn: parent
                            name: "file-text"
                            size: 30
                            color: MvPalette.gray400
                        }
                    }
                    MvText {
                        objectName: "statusMessageText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pointSize: 13 * 0.75
                        color: pageModel.contentState === "error" ? Pelto.red
                             : pageModel.contentState === "empty" ? MvPalette.gray500 : "#8A94A6"
                        text: pageModel.contentState === "loading" ? "Loading logs..."
                            : pageModel.contentState === "error" ? pageModel.errorText
                            : pageModel.contentState === "empty" ? pageModel.emptyText
                            : pageModel.contentState === "noMatch" ? "No logs found for the selected filters." : ""
                    }
                }
            }
        }

        section.property: "weekLabel"
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            required property string section
            width: root.columnWidth
            // 44 from the week before (the list's spacing and this gap), 22 to the first row.
            height: 22 + sectionText.implicitHeight + 22
            MvText {
                id: sectionText
                y: 22
                text: parent.section
                color: "#1F2937"
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
            }
        }

        delegate: StatusLogRow {
            required property string reviewId
            required property var review
            required property bool isLast

            objectName: "statusRow-" + reviewId
            width: root.columnWidth
            onOpenRequested: App.navigator.open(review)
            // The last listed meeting coming into view asks for the next page.
            Component.onCompleted: if (isLast) pageModel.loadMore()
            onIsLastChanged: if (isLast) pageModel.loadMore()
        }

        footer: Item {
            width: root.columnWidth
            visible: pageModel.contentState === "list"
            height: visible ? 48 + 24 + Math.max(footerText.implicitHeight, caughtUp.height) : 0

            MvText {
                id: footerText
                objectName: "statusFooter"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 48
                width: Math.min(implicitWidth, parent.width)
                wrapMode: Text.WordWrap
                visible: pageModel.footerState === "loading" || pageModel.footerState === "error"
                text: pageModel.footerState === "loading" ? "Loading more..." : pageModel.errorText
                color: pageModel.footerState === "error" ? Pelto.red : "#8A94A6"
                font.pointSize: 13 * 0.75
            }
            Rectangle {
                id: caughtUp
                objectName: "caughtUp"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 48
                visible: pageModel.footerState === "caughtUp"
                width: caughtUpText.implicitWidth + 32
                height: caughtUpText.implicitHeight + 16
                radius: 12
                color: MvPalette.blue50
                MvText {
                    id: caughtUpText
                    anchors.centerIn: parent
                    text: "All caught up!"
                    color: MvPalette.blue700
                    font.pointSize: 13 * 0.75
                    font.weight: Font.Medium
                }
            }
        }
    }

    // A click anywhere outside the open dropdown only closes it.
    MouseArea {
        objectName: "dropdownDismiss"
        anchors.fill: parent
        visible: root.openFilter !== ""
        onClicked: root.openFilter = ""
    }
    StatusFilterDropdown {
        id: dropdown
        objectName: "filterDropdown"
        visible: root.openFilter !== ""
        options: root.openFilter === "date" ? pageModel.dateFilters : pageModel.statusFilters
        selected: root.openFilter === "date" ? pageModel.dateFilter : pageModel.statusFilter
        onChosen: label => {
            const which = root.openFilter;
            root.openFilter = "";
            if (which === "date")
                pageModel.selectDate(label);
            else
                pageModel.selectStatus(label);
        }
    }

    function toggle(which: string, trigger: Item) {
        if (root.openFilter === which) {
            root.openFilter = "";
            return;
        }
        const bounds = trigger.mapToItem(root, 0, 0, trigger.width, trigger.height);
        dropdown.x = Math.min(Math.max(root.width - 320 - 8, 8), bounds.x);
        dropdown.y = bounds.y + bounds.height + 4;
        root.openFilter = which;
    }
}
