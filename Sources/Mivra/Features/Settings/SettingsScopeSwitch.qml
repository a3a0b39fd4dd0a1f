pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Contracts
import Mivra.Kit

// "Account" / "Team" at the top of both settings pages. The other segment opens the other page on
// its first tab; the active one does nothing.
Rectangle {
    id: root

    required property Navigator navigator
    property int scope: SettingsRoute.Account

    implicitWidth: segments.width + 6
    implicitHeight: segments.height + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: MvPalette.gray100

    Row {
        id: segments
        x: 3
        y: 3
        spacing: 2

        Repeater {
            model: [{
                    title: "Account",
                    route: SettingsRoute.Account
                }, {
                    title: "Team",
                    route: SettingsRoute.Team
                }]

            delegate: PointerButtonStyle {
                id: segment

                required property var modelData
                readonly property bool active: segment.modelData.route === root.scope

                objectName: "scope-" + modelData.title
                // The segment's capsule, not its corners, takes the click.
                clicksInShape: true
                focusRadius: height / 2
                leftPadding: 12
                rightPadding: 12
                topPadding: 4
                bottomPadding: 4
                onClicked: {
                    if (segment.active)
                        return;
                    if (segment.modelData.route === SettingsRoute.Team)
                        root.navigator.openTeamSettings(TeamSettingsTab.General);
                    else
                        root.navigator.openAccountSettings(AccountSettingsTab.Details);
                }
                background: Rectangle {
                    radius: height / 2
                    color: segment.active ? "white" : "transparent"
                    SoftShadow {
                        z: -1
                        visible: segment.active
                        anchors.fill: parent
                        radius: height / 2
                        blur: 2
                        offsetY: 1
                        strength: 0.06
                    }
                }
                contentItem: MvText {
                    text: segment.modelData.title
                    color: segment.active ? Pelto.text : Pelto.secondary
                    font.pixelSize: 12
                    font.weight: segment.active ? Font.DemiBold : Font.Medium
                }
            }
        }
    }
}
