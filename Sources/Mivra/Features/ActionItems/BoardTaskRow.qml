pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit

// One task: its checkbox, its text with the time in the meeting, the dismiss or restore button
// while the pointer is over the row, the "Dismissed" badge and the assignee.
Item {
    id: root

    property string itemText
    property bool completed: false
    property bool dismissed: false
    property string timeLabel
    // The same two, escaped for rich text.
    property string textMarkup
    property string timeMarkup
    property string assigneeName
    property bool assigneeAccent: false
    property string initials
    property string pictureUrl
    // Any status change of the board runs: the checkbox waits.
    property bool saving: false

    readonly property bool done: root.completed || root.dismissed
    readonly property color slate400: Qt.rgba(148 / 255, 163 / 255, 184 / 255, 1)
    readonly property color slate700: Qt.rgba(51 / 255, 65 / 255, 85 / 255, 1)

    signal toggled()
    signal dismissToggled()
    signal opened()

    implicitHeight: Math.max(textButton.implicitHeight, 24) + 26

    HoverHandler {
        id: hover
    }

    Row {
        id: line
        y: 13
        width: root.width
        spacing: 12

        PointerButtonStyle {
            id: checkbox
            objectName: "rowCheckbox"
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            enabled: !root.saving
            // A box only, without a tip: named by what a press does, as the summary's boxes are.
            Accessible.name: root.completed ? qsTr("Mark task open") : qsTr("Mark task completed")
            Accessible.checkable: true
            Accessible.checked: root.completed
            contentItem: Rectangle {
                radius: 4
                color: root.completed ? MvPalette.blue500 : "white"
                border.color: root.completed ? MvPalette.blue500 : MvPalette.gray200
                // Built while the item is completed.
                Repeater {
                    model: root.completed ? 1 : 0
                    delegate: Lucide {
                        anchors.centerIn: parent
                        name: "check"
                        size: 12
                        color: "white"
                    }
                }
            }
            onClicked: root.toggled()
        }

        PointerButtonStyle {
            id: textButton
            objectName: "rowText"
            anchors.verticalCenter: parent.verticalCenter
            // Read as shown, without the joiner that holds the time range together.
            Accessible.name: root.itemText + (root.timeLabel.length > 0 ? "  " + root.timeLabel : "")
            width: line.width - checkbox.width - trailing.width - 2 * line.spacing
            implicitHeight: label.height
            // The text whole, its time two spaces after its last word (one run of escaped text);
            // the time moves to the next line whole when it does not fit. 4 between lines.
            MvSpacedText {
                id: label
                objectName: "rowLabel"
                width: parent.width
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                lineSpacing: 4
                html: "<span style=\"white-space:pre-wrap;" + (root.done ? "text-decoration:line-through;" : "")
                      + "\">" + root.textMarkup + "</span>"
                      + (!root.timeMarkup ? ""
                         : "&nbsp; <span style=\"white-space:nowrap;font-size:" + (11 * 0.75) + "pt;color:"
                           + root.slate400 + ";\">" + root.timeMarkup + "</span>")
                color: root.done ? root.slate400 : root.slate700
                font.pointSize: 13 * 0.75
            }
            onClicked: root.opened()
        }

        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            // The dismiss or restore button, built while the pointer is over the row.
            Repeater {
                model: hover.hovered ? 1 : 0
                delegate: PointerButtonStyle {
                    id: dismissButton
                    objectName: "rowDismiss"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: 24
                    height: 24
                    toolTipText: root.dismissed ? qsTr("Revert dismissed item") : qsTr("Dismiss item")
                    contentItem: Rectangle {
                        radius: 8
                        color: "white"
                        border.color: MvPalette.gray200
                        Lucide {
                            anchors.centerIn: parent
                            name: root.dismissed ? "rotate-ccw" : "x"
                            size: 13
                            color: root.slate400
                        }
                    }
                    // Built while the pointer is over the button.
                    Repeater {
                        model: dismissButton.hovering ? 1 : 0
                        delegate: Item {
                            anchors.fill: parent
                            MvToolTip {
                                visible: dismissButton.hovering
                                text: dismissButton.toolTipText
                            }
                        }
                    }
                    onClicked: root.dismissToggled()
                }
            }
            Repeater {
                model: root.dismissed ? 1 : 0
                delegate: MvBadge {
                    objectName: "dismissedBadge"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    text: qsTr("Dismissed")
                }
            }
            MvBadge {
                id: assigneeBadge
                objectName: "assigneeBadge"
                anchors.verticalCenter: parent.verticalCenter
                // As wide as the name; only a row that could then not keep 120 for the text holds
                // it back (it elides).
                readonly property real others: {
                    let total = 0;
                    for (let i = 0; i < trailing.children.length; ++i) {
                        const child = trailing.children[i];
                        if (child !== assigneeBadge && child.visible && child.width > 0)
                            total += child.width + trailing.spacing;
                    }
                    return total;
                }
                width: Math.min(implicitWidth, Math.max(0, line.width - checkbox.width - 2 * line.spacing
                                                        - 120 - assigneeBadge.others))
                text: root.assigneeName
                accent: root.assigneeAccent
            }
            AvatarView {
                anchors.verticalCenter: parent.verticalCenter
                pictureUrl: root.pictureUrl
                initials: root.initials
                size: 24
                cornerRadius: 6
            }
        }
    }
}
