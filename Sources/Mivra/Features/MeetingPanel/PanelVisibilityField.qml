pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// Who can view the meeting: team or private, and for a private meeting who took part and who
// else was added. Only people who may manage the meeting's privacy change it.
Column {
    id: root

    required property MeetingDetailsPanelModel panel
    readonly property bool locked: !root.panel.draft.canManagePrivacy || root.panel.editLocked

    spacing: 8

    component Heading: MvText {
        color: MvPalette.gray400
        font.pointSize: 11.5 * 0.75
        font.weight: Font.DemiBold
    }
    // A long name wraps onto further lines.
    component Line: MvText {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        color: MvPalette.gray500
        font.pointSize: 13 * 0.75
    }

    PanelFieldLabel {
        text: "Visibility"
    }
    Rectangle {
        id: box
        width: parent.width
        height: boxColumn.implicitHeight + 24
        radius: 12
        color: MvPalette.gray50

        Column {
            id: boxColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12

            SheetMenu {
                objectName: "visibilityMenu"
                fitsText: true
                width: parent.width
                enabled: !root.locked
                shownText: root.panel.draft.visibilityLabel
                options: root.panel.draft.visibilityOptions
                current: root.panel.draft.visibility
                onChosen: value => root.panel.draft.visibility = value
            }
            MvText {
                objectName: "privacyLockedNote"
                visible: !root.panel.draft.canManagePrivacy
                width: parent.width
                text: "Only the people who took part in this meeting can change who can view it."
                wrapMode: Text.Wrap
                color: MvPalette.gray400
                font.pointSize: 11.5 * 0.75
            }
            Column {
                objectName: "privacyDetails"
                visible: root.panel.draft.isPrivate
                width: parent.width
                spacing: 12

                Column {
                    width: parent.width
                    spacing: 4
                    Heading {
                        text: "Participants"
                    }
                    Line {
                        visible: root.panel.draft.participants.count === 0
                        text: "No participants could be identified for this meeting."
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: root.panel.draft.participants
                        delegate: Line {
                            required property string primary
                            text: primary
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 4
                    Heading {
                        text: "Also visible to"
                    }
                    Line {
                        visible: root.panel.draft.viewers.count === 0
                        text: "Nobody else has been added."
                    }
                    Repeater {
                        model: root.panel.draft.viewers
                        delegate: Item {
                            id: viewer
                            required property string personId
                            required property string primary
                            width: boxColumn.width
                            height: Math.max(22, viewerName.height)
                            // A flexible space, 8 from each, after the name (before Remove when
                            // it shows).
                            MvFlexibleSpace { id: removeSpace; spacing: 8 }
                            MvText {
                                id: viewerName
                                objectName: "viewerName"
                                anchors.verticalCenter: parent.verticalCenter
                                width: removeViewer.visible ? removeSpace.room(parent.width, removeViewer.width)
                                                            : parent.width - removeSpace.end
                                wrapMode: Text.Wrap
                                text: viewer.primary
                                color: MvPalette.gray900
                                font.pointSize: 13 * 0.75
                            }
                            PointerButtonStyle {
                                id: removeViewer
                                objectName: "removeViewer"
                                visible: root.panel.draft.canManagePrivacy
                                enabled: !root.panel.editLocked
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                onClicked: root.panel.draft.removeViewer(viewer.personId)
                                contentItem: MvText {
                                    text: "Remove"
                                    color: removeViewer.enabled ? MvPalette.red600 : MvPalette.gray400
                                    font.pointSize: 12.5 * 0.75
                                }
                            }
                        }
                    }
                }
                SheetMenu {
                    objectName: "addViewerMenu"
                    fitsText: true
                    visible: root.panel.draft.canManagePrivacy && root.panel.draft.selectableMembers.length > 0
                    width: parent.width
                    enabled: !root.panel.editLocked
                    checks: false
                    shownText: "Add someone from your team"
                    options: root.panel.draft.selectableMembers
                    onChosen: value => root.panel.draft.addViewer(value)
                }
            }
        }
    }
}
