pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mivra.Kit
import Mivra.Home

// The sheet's meeting date and time: editable text ("2025-03-04 15:05"; Up and Down step the part
// under the caret) and a calendar, opened from the icon, whose days keep the time. A date that is
// none draws the box red, and the form is not sent until it is mended.
Rectangle {
    id: root

    required property AddLiveMeetingModel form

    height: 40
    radius: 12
    color: "white"
    border.width: 1
    border.color: root.form.callAtValid ? MvPalette.gray200 : MvPalette.red500

    function step(delta) {
        const caret = input.cursorPosition
        root.form.stepCallAt(caret, delta)
        input.cursorPosition = caret
    }

    PointerButtonStyle {
        id: calendarButton
        objectName: "openCalendar"
        x: 8
        enabled: !root.form.submitting
        anchors.verticalCenter: parent.verticalCenter
        padding: 6
        contentItem: Lucide {
            name: "calendar-days"
            size: 15
            color: calendar.opened ? MvPalette.blue600 : MvPalette.gray400
        }
        onClicked: calendarToggle.toggle()
        PopupToggle {
            id: calendarToggle
            button: calendarButton
            shown: calendar.visible
            onOpenRequested: {
                root.form.showCallAtMonth()
                calendar.open()
            }
            onCloseRequested: calendar.close()
        }
    }

    TextInput {
        id: input
        objectName: "dateInput"
        x: 38
        width: parent.width - 52
        anchors.verticalCenter: parent.verticalCenter
        text: root.form.callAtText
        readOnly: root.form.submitting
        onTextEdited: root.form.callAtText = text
        inputMask: "9999-99-99 99:99"
        color: MvPalette.gray900
        font.pixelSize: 14
        Keys.onUpPressed: if (!input.readOnly) root.step(1)
        Keys.onDownPressed: if (!input.readOnly) root.step(-1)
    }

    Popup {
        id: calendar
        objectName: "callAtCalendar"
        x: 0
        y: root.height + 4
        width: 7 * 34 + 6 * 2 + 2 * 14
        padding: 14
        background: Rectangle {
            radius: 12
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
        }

        Column {
            width: calendar.availableWidth
            spacing: 8

            Item {
                width: parent.width
                height: 28
                PointerButtonStyle {
                    objectName: "previousMonth"
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 6
                    contentItem: Lucide {
                        name: "chevron-left"
                        size: 14
                        color: MvPalette.gray500
                    }
                    onClicked: root.form.shiftShownMonth(-1)
                }
                MvText {
                    objectName: "shownMonth"
                    anchors.centerIn: parent
                    text: root.form.shownMonthLabel
                    color: MvPalette.gray900
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                PointerButtonStyle {
                    objectName: "nextMonth"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 6
                    contentItem: Lucide {
                        name: "chevron-right"
                        size: 14
                        color: MvPalette.gray500
                    }
                    onClicked: root.form.shiftShownMonth(1)
                }
            }

            // The grid and its weekday names follow the desktop's locale (first day, names).
            DayOfWeekRow {
                width: parent.width
                spacing: grid.spacing
                delegate: MvText {
                    required property string shortName
                    width: 34
                    horizontalAlignment: Text.AlignHCenter
                    text: shortName
                    color: MvPalette.gray500
                    font.pixelSize: 12
                }
            }

            // The form lists the days: Qt's MonthGrid sets a context property on each of its
            // days, which days bound to this file do not allow (it warned once per day).
            Grid {
                id: grid
                objectName: "callAtMonth"
                columns: 7
                spacing: 2

                Repeater {
                    model: root.form.shownDays
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        required property int day
                        required property bool inMonth
                        required property bool today
                        required property bool chosen
                        objectName: "day-" + cell.day + (cell.inMonth ? "" : "-outside")
                        width: 34
                        height: 30
                        radius: 8
                        color: cell.chosen ? MvPalette.blue600 : (tap.hovered ? MvPalette.gray100 : "transparent")
                        MvText {
                            anchors.centerIn: parent
                            text: cell.day
                            font.pixelSize: 13
                            font.weight: cell.today ? Font.DemiBold : Font.Normal
                            color: cell.chosen ? "white" : (cell.inMonth ? MvPalette.gray900 : MvPalette.gray300)
                        }
                        HoverHandler {
                            id: tap
                            cursorShape: Qt.PointingHandCursor
                        }
                        TapHandler {
                            onTapped: {
                                root.form.pickShownDay(cell.index)
                                calendar.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
