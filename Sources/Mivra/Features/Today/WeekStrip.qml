pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Models
import Mivra.Today

// Seven day cells of this week: weekday, day number (today on a blue circle) and up to four dots
// for the day's meetings (recorded green, notetaker booked blue, neither grey). Any cell opens
// the calendar.
Row {
    id: root

    property TypedListModel days // the model's week days

    signal selected()

    spacing: 2

    Repeater {
        model: root.days
        delegate: PointerButtonStyle {
            id: cell
            required property string weekday
            required property int dayNumber
            required property bool isToday
            required property bool isPast
            required property list<int> dots
            objectName: "weekDay"
            width: (root.width - 6 * root.spacing) / 7
            // The cell's rounded shape takes the clicks and the hover, not its box's corners.
            clicksInShape: true
            focusRadius: 10
            topPadding: 6
            bottomPadding: 6
            onClicked: root.selected()
            contentItem: Column {
                spacing: 5
                MvText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cell.weekday
                    color: TodayStyle.muted
                    font.pointSize: 10 * 0.75
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 26
                    height: 26
                    radius: 13
                    color: cell.isToday ? MvPalette.blue600 : "transparent"
                    MvText {
                        anchors.centerIn: parent
                        text: cell.dayNumber
                        color: cell.isToday ? "white" : cell.isPast ? TodayStyle.muted : TodayStyle.text
                        font.pointSize: 13 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
                // The dots' row keeps its 8 and the 5 above it on a day without dots (a column
                // leaves out an empty row), so that every cell is as tall as the others.
                Item {
                    objectName: "weekDots"
                    width: cell.availableWidth
                    height: 8
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 3
                        Repeater {
                            model: Math.min(cell.dots.length, 4)
                            delegate: Rectangle {
                                required property int index
                                readonly property int dot: cell.dots[index] // a WeekDot
                                objectName: "weekDot"
                                width: 7
                                height: 7
                                radius: 3.5
                                color: dot === WeekDot.Recorded ? MvPalette.emerald500
                                     : dot === WeekDot.On ? MvPalette.blue600 : MvPalette.gray300
                            }
                        }
                    }
                }
            }
        }
    }
}
