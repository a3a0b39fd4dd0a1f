pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// The "Evidence" block of an existing item: a header that folds it, the message line, the
// evidence cards (or the loading and empty lines), history, more, and the split.
Rectangle {
    id: root

    required property ActionItemEvidenceModel evidence
    property bool expanded: true

    objectName: "evidenceSection"
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: MvPalette.gray50
    border.color: MvPalette.gray200

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10

        PointerButtonStyle {
            objectName: "evidenceHeader"
            width: parent.width
            implicitHeight: headerRow.implicitHeight
            Item {
                anchors.fill: parent
                Row {
                    id: headerRow
                    spacing: 8
                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "git-branch"
                        size: 14
                        color: Pelto.blue
                    }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Evidence")
                        color: Pelto.text
                        font.pointSize: 13 * 0.75
                        font.weight: Font.DemiBold
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: countText.implicitWidth + 14
                        height: countText.implicitHeight + 4
                        radius: height / 2
                        color: MvPalette.gray100
                        MvText {
                            id: countText
                            objectName: "evidenceCount"
                            anchors.centerIn: parent
                            text: String(root.evidence.evidenceCount)
                            color: MvPalette.gray500
                            font.pointSize: 10.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Lucide {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 14
                    color: MvPalette.gray400
                    rotation: root.expanded ? 0 : -90
                }
            }
            onClicked: root.expanded = !root.expanded
        }

        Rectangle {
            objectName: "evidenceError"
            visible: root.expanded && root.evidence.error !== ""
            width: parent.width
            height: visible ? errorText.implicitHeight + 18 : 0
            radius: 8
            color: MvPalette.red50
            MvText {
                id: errorText
                x: 9
                y: 9
                width: parent.width - 18
                wrapMode: Text.Wrap
                text: root.evidence.error
                color: MvPalette.red700
                font.pointSize: 12 * 0.75
            }
        }

        Row {
            visible: root.expanded && root.evidence.loading
            spacing: 8
            topPadding: 12
            bottomPadding: 12
            MvSpinner {
                size: MvControlSize.smallSpinner
                anchors.verticalCenter: parent.verticalCenter
                running: parent.visible
            }
            MvText {
                text: qsTr("Loading evidence...")
                color: MvPalette.gray500
                font.pointSize: 12.5 * 0.75
            }
        }

        MvText {
            objectName: "evidenceEmpty"
            visible: root.expanded && !root.evidence.loading && root.evidence.cards.count === 0
            topPadding: 8
            bottomPadding: 8
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("No recording evidence is attached to this action.")
            color: MvPalette.gray500
            font.pointSize: 12.5 * 0.75
        }

        Column {
            visible: root.expanded && !root.evidence.loading
            width: parent.width
            spacing: 10
            Repeater {
                model: root.evidence.cards
                delegate: EvidenceCard {
                    width: content.width
                    evidence: root.evidence
                }
            }
        }

        // History, more, and the split.
        Item {
            visible: root.expanded
            width: parent.width
            height: visible ? Math.max(historyButton.implicitHeight, splitButton.implicitHeight) : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PointerButtonStyle {
                    id: historyButton
                    objectName: "historyButton"
                    enabled: !root.evidence.loadingMore
                    contentItem: MvText {
                        text: root.evidence.showingHistory ? qsTr("Hide history") : qsTr("Show history")
                        color: MvPalette.gray500
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.Medium
                    }
                    onClicked: root.evidence.toggleHistory()
                }
                PointerButtonStyle {
                    objectName: "loadMoreButton"
                    visible: root.evidence.canLoadMore
                    enabled: !root.evidence.loadingMore
                    contentItem: MvText {
                        text: qsTr("Load more")
                        color: Pelto.blue
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.Medium
                    }
                    onClicked: root.evidence.loadMore()
                }
            }
            // The hover is the holder's: a disabled button takes no pointer, and its tip says why.
            Item {
                id: splitHolder
                objectName: "splitHolder"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.evidence.splitOffered
                width: splitButton.implicitWidth
                height: splitButton.implicitHeight
                MvPrimaryButton {
                    id: splitButton
                    objectName: "splitButton"
                    anchors.fill: parent
                    enabled: root.evidence.disabledReason.length === 0
                    restOpacity: enabled ? 1 : 0.6
                    small: true
                    title: qsTr("Split into new action")
                    onClicked: root.evidence.openConfirmation()
                }
                // Passive: it sees the pointer over a disabled button too, and leaves the enabled
                // button its own hover (its tint and pointing hand), which an item on top would take.
                HoverHandler {
                    id: splitHover
                }
                MvToolTip {
                    objectName: "splitTip"
                    visible: splitHover.hovered
                    text: root.evidence.disabledReason !== "" ? root.evidence.disabledReason
                                                             : qsTr("Move selected evidence into a new action")
                }
            }
        }
    }
}
