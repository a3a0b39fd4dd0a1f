pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Calendar

// The calendar page: the sync banner, the header (title, previous and next, mode, today, sync,
// web calendar), the board of the current mode and the error line; the rail with the team, the
// filters and the capture card sits beside the board unless the window is compact.
Rectangle {
    id: root

    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property Recorder recorder
    required property Navigator navigator
    required property WindowChrome chrome
    readonly property CalendarPageModel page: pageModel
    // The rail's "Start recording" set the recorder up: the window starts it and shows it.
    signal startRecordingRequested
    // Beside the board in a window that is not compact, on a page at least as wide as such a
    // window gives it with the sidebar open (the Ask dock open beside the page leaves it less).
    readonly property bool railShown: !root.chrome.isCompactWindow && root.width >= 850

    color: Pelto.canvas

    CalendarPageModel {
        id: pageModel
        api: root.api
        auth: root.auth
        recorder: root.recorder
        navigator: root.navigator
        chrome: root.chrome
        active: true
    }
    Connections {
        target: pageModel.actions
        function onStartRecordingRequested() {
            root.startRecordingRequested()
        }
    }

    Item {
        id: main
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: root.railShown ? rail.left : parent.right

        // The board takes the height the banner and the header leave, but never less than its
        // least: a short main area (the banner wrapping tall beside the Ask dock) scrolls instead.
        Flickable {
            id: paneScroll
            objectName: "calendarPaneScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: pane.height + 56
            interactive: contentHeight > height + 0.5
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: pane
                readonly property real boardLeast: 200
                // The column with its 34 insets is at most 1040 wide, centred in the main area.
                x: Math.max(0, (main.width - 1040) / 2) + 34
                y: 28
                width: Math.min(1040, main.width) - 68
                height: Math.max(main.height - 56, banner.height + header.height + pane.spacing * 2
                                 + pane.boardLeast + (errorRow.visible ? errorRow.height + pane.spacing : 0))
                spacing: 22

                CalendarSyncBanner {
                    id: banner
                    objectName: "calendarBanner"
                    width: pane.width
                    page: root.page
                }
                Item {
                    id: header
                    // Too narrow for both with 44 between them (14 either side of a flexible space of
                    // at least 16): the tools go below the title.
                    readonly property bool stacked: titles.implicitWidth + toolsSpace.gap + tools.implicitWidth > pane.width
                    width: pane.width
                    height: header.stacked ? titles.implicitHeight + 12 + tools.implicitHeight
                                           : Math.max(titles.implicitHeight, tools.implicitHeight)

                    MvFlexibleSpace { id: toolsSpace; spacing: 14; minimum: 16 }
                    Column {
                        id: titles
                        objectName: "calendarTitles"
                        y: header.stacked ? 0 : (header.height - titles.implicitHeight) / 2
                        spacing: 4

                        Row {
                            spacing: 9
                            MvText {
                                objectName: "calendarTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.page.navigationTitle
                                color: MvPalette.gray900
                                font.pixelSize: 24
                                font.weight: Font.DemiBold
                            }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                CalendarIconButton {
                                    objectName: "previousButton"
                                    iconName: "chevron-left"
                                    help: "Previous"
                                    onClicked: root.page.previous()
                                }
                                CalendarIconButton {
                                    objectName: "nextButton"
                                    iconName: "chevron-right"
                                    help: "Next"
                                    onClicked: root.page.next()
                                }
                            }
                        }
                        MvText {
                            objectName: "calendarSubtitle"
                            text: root.page.headerSubtitle
                            color: MvPalette.gray500
                            font.pointSize: 13.5 * 0.75
                            font.weight: Font.Medium
                        }
                    }
                    Row {
                        id: tools
                        objectName: "calendarTools"
                        x: header.stacked ? 0 : header.width - tools.implicitWidth
                        y: header.stacked ? titles.implicitHeight + 12
                                          : (header.height - tools.implicitHeight) / 2
                        spacing: 14

                        CalendarModePicker {
                            anchors.verticalCenter: parent.verticalCenter
                            page: root.page
                        }
                        PointerButtonStyle {
                            objectName: "todayButton"
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 7
                            bottomPadding: 7
                            contentItem: MvText {
                                text: "Today"
                                color: MvPalette.gray700
                                font.pointSize: 12.5 * 0.75
                                font.weight: Font.DemiBold
                            }
                            background: Rectangle {
                                radius: 8
                                color: "white"
                                border.width: 1
                                border.color: MvPalette.gray200
                            }
                            onClicked: root.page.jumpToToday()
                        }
                        CalendarIconButton {
                            objectName: "syncButton"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: root.page.syncing ? "loader-circle" : "refresh-cw"
                            help: "Sync calendars"
                            onClicked: root.page.sync()
                        }
                        CalendarIconButton {
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "arrow-up-right"
                            help: "Open web calendar"
                            onClicked: root.page.openWebCalendar()
                        }
                    }
                }
                Item {
                    id: board
                    // A board is built the first time its mode shows and kept, hidden, while another
                    // mode shows: switching back costs no items.
                    readonly property int shownMode: root.page.loading ? -1 : root.page.mode
                    property bool monthKept: false
                    property bool weekKept: false
                    property bool dayKept: false
                    onShownModeChanged: board.keepShown()
                    Component.onCompleted: board.keepShown()
                    function keepShown() {
                        if (board.shownMode === CalendarPageModel.Month)
                            board.monthKept = true;
                        else if (board.shownMode === CalendarPageModel.Week)
                            board.weekKept = true;
                        else if (board.shownMode === CalendarPageModel.Day)
                            board.dayKept = true;
                    }

                    width: pane.width
                    height: pane.height - banner.height - header.height - pane.spacing * 2
                            - (errorRow.visible ? errorRow.height + pane.spacing : 0)

                    MvSpinner {
                        size: MvControlSize.regularSpinner
                        anchors.centerIn: parent
                        visible: root.page.loading
                        running: root.page.loading
                    }
                    Repeater {
                        model: board.monthKept || board.shownMode === CalendarPageModel.Month ? 1 : 0
                        delegate: CalendarMonthView {
                            objectName: "monthView"
                            visible: board.shownMode === CalendarPageModel.Month
                            width: board.width
                            height: board.height
                            page: root.page
                        }
                    }
                    Repeater {
                        model: board.weekKept || board.shownMode === CalendarPageModel.Week ? 1 : 0
                        delegate: CalendarWeekView {
                            objectName: "weekView"
                            visible: board.shownMode === CalendarPageModel.Week
                            width: board.width
                            height: board.height
                            page: root.page
                        }
                    }
                    Repeater {
                        model: board.dayKept || board.shownMode === CalendarPageModel.Day ? 1 : 0
                        delegate: CalendarDayView {
                            objectName: "dayView"
                            visible: board.shownMode === CalendarPageModel.Day
                            width: board.width
                            height: board.height
                            page: root.page
                        }
                    }
                }
                Rectangle {
                    id: errorRow
                    objectName: "errorRow"
                    readonly property string message: root.page.error
                    visible: errorRow.message.length > 0
                    width: Math.min(pane.width, errorLine.implicitWidth + 24)
                    height: errorLine.implicitHeight + 18
                    radius: 10
                    color: MvPalette.red50

                    Row {
                        id: errorLine
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Lucide {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "circle-alert"
                            size: 14
                            color: MvPalette.red600
                        }
                        // A long message wraps inside the row.
                        MvText {
                            objectName: "errorText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, pane.width - 46)
                            wrapMode: Text.Wrap
                            text: errorRow.message
                            color: MvPalette.red600
                            font.pointSize: 12.5 * 0.75
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: rail
        objectName: "calendarRail"
        visible: root.railShown
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 341
        color: MvPalette.slate50

        Rectangle {
            width: 1
            height: parent.height
            color: "#F2F4F7"
        }
        Flickable {
            anchors.fill: parent
            anchors.leftMargin: 1
            // The last row scrolls clear of the Ask launcher floating in the window's corner.
            contentHeight: railColumn.y + railColumn.height + 84
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            CalendarRail {
                id: railColumn
                x: 20
                y: 20
                width: 300
                page: root.page
                chrome: root.chrome
            }
        }
    }

    Repeater {
        model: root.page.actions.recordScopeEventId !== "" ? 1 : 0
        delegate: RecordScopeDialog {
            width: root.width
            height: root.height
            choices: root.page.actions.scopeLabels
            onChosen: index => root.page.actions.chooseScope(index)
            onCancelled: root.page.actions.dismissScope()
        }
    }
}
