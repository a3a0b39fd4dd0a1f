import QtQuick
import Mivra.Kit
import Mivra.Today

// One event of the agenda: when, what, whether the notetaker joins or a summary is ready, and
// its buttons. A click anywhere else on the row opens it. A failed action shows in the page's
// banner, not here.
PointerButtonStyle {
    id: root

    required property string eventId
    required property string title
    required property string timeText
    required property string subText
    required property bool isNext
    required property bool isPast
    required property string platform
    required property bool recurring
    required property int statusKind // an AgendaState
    required property string statusText
    required property bool notetaker
    required property bool hasMeeting
    required property bool confirming
    // Another event's notetaker request runs: this one waits for it.
    property bool recordHeld: false
    // Where the row lies in its card: its hover fill keeps to the card's rounded corners.
    property bool firstInCard: false
    property bool lastInCard: false

    signal recordWithBot()
    signal recordLocally()
    signal prepare()

    objectName: "agendaRow-" + root.eventId
    width: parent ? parent.width : implicitWidth
    topPadding: 20
    bottomPadding: 20
    leftPadding: 22
    rightPadding: 22
    // A click target, not a button: the row does not dim while held (its own buttons do).
    opacity: 1

    // Too narrow for the title beside the buttons (the Ask dock open beside a small window can
    // leave the page under 350 wide): the buttons go under the title rather than past the card.
    // A title that fits whole, or a long one with at least `titleMinimum` shown before it is cut,
    // keeps the one row.
    readonly property real titleColumn: root.availableWidth - 72 - 18 - 3 - 18 - root.actionGap - actions.implicitWidth
    readonly property bool stacked: root.titleColumn < Math.min(titleText.implicitWidth, root.titleMinimum)
    readonly property real titleMinimum: 120
    // The row's spacing either side of a flexible space of at least 8.
    readonly property real actionGap: actionSpace.gap
    MvFlexibleSpace { id: actionSpace; spacing: 18; minimum: 8 }

    background: TodayRowFill {
        objectName: "rowFill"
        color: root.hovering ? TodayStyle.panel : "transparent"
        firstInCard: root.firstInCard
        lastInCard: root.lastInCard
    }
    implicitHeight: body.implicitHeight + root.topPadding + root.bottomPadding

    Item {
        id: body
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitHeight: root.stacked ? texts.implicitHeight + 10 + actions.implicitHeight
                                     : Math.max(38, texts.implicitHeight)
        opacity: root.isPast ? 0.6 : 1

        Column {
            id: timeColumn
            width: 72
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            MvText {
                text: root.timeText
                color: TodayStyle.secondary
                font.pointSize: 13 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                text: root.subText
                color: TodayStyle.muted
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Medium
            }
        }
        Rectangle {
            id: accent
            anchors.left: timeColumn.right
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 38
            radius: 2
            color: root.isNext ? MvPalette.blue600 : MvPalette.indigo200
        }
        Column {
            id: texts
            x: accent.x + accent.width + 18
            y: root.stacked ? 0 : (body.height - texts.implicitHeight) / 2
            width: Math.max(0, (root.stacked ? body.width : actions.x - root.actionGap) - texts.x)
            spacing: 5
            MvText {
                id: titleText
                objectName: "agendaTitle"
                width: parent.width
                text: root.title
                elide: Text.ElideRight
                color: root.hovering ? MvPalette.blue600 : TodayStyle.text
                font.pointSize: 15 * 0.75
                font.weight: Font.DemiBold
            }
            Row {
                // Cut at the buttons rather than running under them; the status, last, elides.
                width: parent.width
                clip: true
                spacing: 6
                MvText {
                    text: root.platform
                    color: TodayStyle.muted
                    font.pointSize: 12.5 * 0.75
                }
                MvText {
                    visible: root.recurring
                    text: "\u00B7"
                    color: TodayStyle.muted
                    font.pointSize: 12.5 * 0.75
                }
                Lucide {
                    objectName: "recurringIcon"
                    visible: root.recurring
                    anchors.verticalCenter: parent.verticalCenter
                    name: "rotate-cw"
                    size: 11
                    color: TodayStyle.muted
                    HoverHandler { id: recurringHover }
                    MvToolTip {
                        text: "Recurring meeting"
                        visible: recurringHover.hovered
                    }
                }
                MvText {
                    text: "\u00B7"
                    color: TodayStyle.muted
                    font.pointSize: 12.5 * 0.75
                }
                MvText {
                    objectName: "agendaStatus"
                    width: Math.max(0, Math.min(implicitWidth, parent.width - x))
                    elide: Text.ElideRight
                    text: root.statusText
                    color: root.statusKind === AgendaState.Off ? TodayStyle.warn : MvPalette.emerald700
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.DemiBold
                }
            }
        }
        Row {
            id: actions
            objectName: "agendaActions"
            // Stacked: under the title, or further left where the buttons would pass the row.
            x: root.stacked ? Math.max(0, Math.min(texts.x, body.width - actions.implicitWidth))
                            : body.width - actions.implicitWidth
            y: root.stacked ? texts.implicitHeight + 10 : (body.height - actions.implicitHeight) / 2
            spacing: 6

            AgendaButton {
                objectName: "prepareButton"
                visible: root.isNext && root.hasMeeting
                title: "Prepare"
                iconName: "pencil"
                onClicked: root.prepare()
            }
            AgendaButton {
                objectName: "botButton"
                visible: root.notetaker
                enabled: !root.confirming && !root.recordHeld
                primary: root.isNext
                title: root.confirming ? "Scheduling..." : "Record with bot"
                iconName: "notebook-pen"
                onClicked: root.recordWithBot()
            }
            AgendaButton {
                objectName: "recordLocallyButton"
                visible: root.isNext && !root.notetaker && !root.isPast
                title: "Record locally"
                iconName: "mic"
                onClicked: root.recordLocally()
            }
            Lucide {
                objectName: "agendaChevron"
                visible: !root.isNext && !root.notetaker
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-right"
                size: 14
                color: root.hovering ? TodayStyle.secondary : MvPalette.gray300
            }
        }
    }
}
