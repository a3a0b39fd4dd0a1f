pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// The month card: the fixed Monday-first weekday header over the weeks of the month; a cell
// selects its day, its "+N more" opens the day, a chip opens the meeting.
Item {
    id: root

    required property CalendarPageModel page

    SoftShadow {
        anchors.fill: parent
        radius: 12
        blur: 18
        offsetY: 8
        strength: 0.03
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: "white"
        clip: true

        Rectangle {
            id: header
            width: parent.width
            height: 38
            color: Pelto.canvas

            Row {
                anchors.fill: parent
                Repeater {
                    model: root.page.weekdayLabels
                    delegate: MvText {
                        required property string modelData
                        width: header.width / 7
                        height: header.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        color: MvPalette.gray400
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.Bold
                        font.letterSpacing: 0.7
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: MvPalette.gray200
            }
        }
        Flickable {
            objectName: "monthScroll"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentHeight: grid.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Grid {
                id: grid
                columns: 7
                width: parent.width

                // Each week row is as tall as its fullest day, and at least 126.
                property list<real> rowHeights
                function rowHeight(row: int): real {
                    return row < grid.rowHeights.length ? grid.rowHeights[row] : 126;
                }
                function measureRows() {
                    const heights = [];
                    for (let i = 0; i < cells.count; ++i) {
                        const slot = cells.itemAt(i);
                        const row = Math.floor(i / 7);
                        const own = slot ? slot.cellHeight : 126;
                        heights[row] = Math.max(heights[row] === undefined ? 126 : heights[row], own);
                    }
                    grid.rowHeights = heights;
                }

                Repeater {
                    id: cells
                    model: root.page.monthDays
                    onCountChanged: grid.measureRows()
                    // The day's place in its week: the row's height, with the rules; the day
                    // itself keeps its own height, centred in the row.
                    delegate: Item {
                        id: slot
                        required property date date
                        required property int dayNumber
                        required property bool inMonth
                        required property bool isToday
                        required property bool selected
                        required property bool hasRecording
                        required property int entryCount
                        required property list<calendarEntry> entries
                        required property string moreText
                        required property int index

                        readonly property real cellHeight: Math.max(126, cell.contentHeight)
                        onCellHeightChanged: grid.measureRows()
                        width: grid.width / 7
                        height: grid.rowHeight(Math.floor(slot.index / 7))

                        Rectangle {
                            id: cell
                            objectName: "monthCell"
                            // What the day shows needs this much.
                            readonly property real contentHeight: cellColumn.implicitHeight + 16
                            width: parent.width
                            height: slot.cellHeight
                            anchors.verticalCenter: parent.verticalCenter
                            color: slot.selected ? Qt.rgba(0.937, 0.965, 1, 0.78)
                                                 : slot.isToday ? Qt.rgba(0.937, 0.965, 1, 0.34)
                                                                : "white"

                            TapHandler {
                                onTapped: root.page.selectDay(slot.date)
                            }
                            Column {
                                id: cellColumn
                                x: 8
                                y: 8
                                width: parent.width - 16
                                spacing: 8

                                Item {
                                    width: parent.width
                                    height: 28

                                    Rectangle {
                                        width: 28
                                        height: 28
                                        radius: 14
                                        color: slot.selected ? Pelto.blue
                                                             : slot.isToday ? MvPalette.blue600
                                                                            : "transparent"
                                        MvText {
                                            anchors.centerIn: parent
                                            text: slot.dayNumber
                                            color: slot.isToday || slot.selected
                                                   ? "white"
                                                   : slot.inMonth ? MvPalette.gray900
                                                                  : MvPalette.gray300
                                            font.pointSize: 12.5 * 0.75
                                            font.weight: Font.Bold
                                        }
                                    }
                                    Rectangle {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: slot.entryCount > 0
                                        width: 6
                                        height: 6
                                        radius: 3
                                        color: slot.hasRecording ? Pelto.blue : MvPalette.gray300
                                    }
                                }
                                Column {
                                    id: chips
                                    width: parent.width
                                    spacing: 4

                                    Repeater {
                                        model: slot.entries
                                        delegate: CalendarMiniEvent {
                                            required property calendarEntry modelData
                                            objectName: "monthChip"
                                            width: chips.width
                                            entry: modelData
                                            onClicked: root.page.openEvent(modelData.id)
                                        }
                                    }
                                    // Only a crowded day has the link (a month shows many days).
                                    Repeater {
                                        model: slot.moreText.length > 0 ? 1 : 0
                                        delegate: PointerButtonStyle {
                                            objectName: "moreLink"
                                            leftPadding: 2
                                            rightPadding: 2
                                            contentItem: MvText {
                                                text: slot.moreText
                                                color: MvPalette.gray400
                                                font.pointSize: 10.5 * 0.75
                                                font.weight: Font.Bold
                                            }
                                            onClicked: root.page.openDay(slot.date)
                                        }
                                    }
                                }
                            }
                        }
                        Rectangle {
                            anchors.right: parent.right
                            visible: slot.index % 7 !== 6
                            width: 1
                            height: parent.height
                            color: MvPalette.gray100
                        }
                        // Between weeks only: the card's outline closes the last one.
                        Rectangle {
                            anchors.bottom: parent.bottom
                            visible: Math.floor(slot.index / 7) < Math.floor((cells.count - 1) / 7)
                            width: parent.width
                            height: 1
                            color: MvPalette.gray200
                        }
                    }
                }
            }
        }
    }
    // A tinted day in a bottom corner is rounded off with the card (the header's corners are
    // the page's own colour).
    CalendarCornerCover {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        rotation: 270
        color: Pelto.canvas
    }
    CalendarCornerCover {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        rotation: 180
        color: Pelto.canvas
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: MvPalette.gray200
    }
}
