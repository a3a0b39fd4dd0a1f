pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// Seven day columns, Monday first, sharing the board's width: each a header with the weekday and
// day number over its meeting cards (or "Free day"); a click in a column selects its day, a card
// opens the meeting.
Item {
    id: root

    required property CalendarPageModel page

    readonly property real spacing: 10
    readonly property real columnWidth: Math.max(0, (root.width - 6 * root.spacing) / 7)
    // A card stands 10 in from its column's sides and keeps 9 inside. Where that leaves its
    // content narrower than a start time with its dash (the first of the two lines a time takes
    // at most) or a readable title, the card's own inset gives way first, down to 4, then the
    // column's, down to 4.
    readonly property real readableWidth:
        Math.ceil(Math.max(timeLine.advanceWidth, 4 * titleFont.averageCharacterWidth
                                                  + titleFont.advanceWidth("…"))) + 1
    readonly property real squeeze:
        Math.max(0, Math.ceil((root.readableWidth - (root.columnWidth - 38)) / 2))
    readonly property real cardInset: 9 - Math.min(5, root.squeeze)
    readonly property real cardMargin: 10 - Math.min(6, Math.max(0, root.squeeze - 5))

    // As the cards draw their time and title.
    TextMetrics {
        id: timeLine
        text: "00:00 -"
        font.pointSize: 10.5 * 0.75
        font.weight: Font.DemiBold
    }
    FontMetrics {
        id: titleFont
        font.pointSize: 11.5 * 0.75
        font.weight: Font.Bold
    }

    Row {
        id: days
        spacing: root.spacing
        height: root.height

        Repeater {
            model: root.page.weekDays
            delegate: Item {
                id: column
                required property date date
                required property int dayNumber
                required property string weekday
                required property bool isToday
                required property bool selected
                required property int entryCount
                required property int index

                objectName: "weekColumn"
                width: root.columnWidth
                height: root.height

                SoftShadow {
                    anchors.fill: parent
                    radius: 12
                    blur: column.selected ? 16 : 8
                    offsetY: 4
                    strength: column.selected ? 0.06 : 0.03
                }
                // The header and the body each round their own outer corners: a square fill
                // would show at the column's corners outside its outline (a clip cuts square).
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: "white"

                    TapHandler {
                        onTapped: root.page.selectDay(column.date)
                    }
                    Item {
                        id: head
                        width: parent.width
                        height: 12 + headColumn.implicitHeight + 13
                        clip: true

                        // Rounded at the top only: its lower corners fall below the clip.
                        Rectangle {
                            width: parent.width
                            height: parent.height + 12
                            radius: 12
                            color: column.isToday ? Qt.rgba(0.937, 0.965, 1, 0.55) : "white"
                        }
                        Column {
                            id: headColumn
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 12
                            spacing: 7

                            MvText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: column.weekday
                                color: MvPalette.gray400
                                font.pointSize: 10.5 * 0.75
                                font.weight: Font.Bold
                                font.letterSpacing: 1.1
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 34
                                height: 34
                                radius: 17
                                color: column.isToday ? Pelto.blue : "transparent"
                                MvText {
                                    anchors.centerIn: parent
                                    text: column.dayNumber
                                    color: column.isToday ? "white" : MvPalette.gray900
                                    font.pixelSize: 15
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }
                    Rectangle {
                        id: rule
                        anchors.top: head.bottom
                        width: parent.width
                        height: 1
                        color: MvPalette.gray200
                    }
                    Item {
                        objectName: "weekBody"
                        anchors.top: rule.bottom
                        anchors.bottom: parent.bottom
                        width: parent.width
                        clip: true

                        // Rounded at the bottom only: its upper corners sit above the clip.
                        Rectangle {
                            y: -12
                            width: parent.width
                            height: parent.height + 12
                            radius: 12
                            color: column.isToday ? Qt.rgba(0.937, 0.965, 1, 0.16) : "white"
                        }
                        Column {
                            anchors.centerIn: parent
                            visible: column.entryCount === 0
                            spacing: 7

                            Lucide {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "calendar-days"
                                size: 17
                                color: MvPalette.gray300
                            }
                            MvText {
                                text: "Free day"
                                color: MvPalette.gray300
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                font.letterSpacing: 0.8
                            }
                        }
                        // The list spans the whole body and keeps its 10 inset inside, so a card
                        // scrolls out at the column's edge and the cards' shadows are not cut.
                        // Only the cards in view are built.
                        ListView {
                            id: cards
                            objectName: "weekCards"
                            anchors.fill: parent
                            topMargin: 10
                            bottomMargin: 10
                            visible: column.entryCount > 0
                            spacing: 8
                            boundsBehavior: Flickable.StopAtBounds
                            cacheBuffer: 0
                            // A list model per column: a day of hundreds of meetings is never
                            // handed to the view as one list of values.
                            model: root.page.weekEntries(column.index)
                            delegate: CalendarWeekEventCard {
                                id: card
                                objectName: "weekCard"
                                x: root.cardMargin
                                width: cards.width - 2 * root.cardMargin
                                inset: root.cardInset
                                onClicked: root.page.openEvent(card.entry.id)
                            }
                            // The list takes presses to scroll, so the column below never sees a
                            // tap beside or under its cards: pick the day here too.
                            TapHandler {
                                onTapped: root.page.selectDay(column.date)
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: "transparent"
                    border.width: column.selected ? 1.5 : 1
                    border.color: column.selected ? Qt.rgba(0.145, 0.388, 0.922, 0.65)
                                                  : MvPalette.gray200
                }
            }
        }
    }
}
