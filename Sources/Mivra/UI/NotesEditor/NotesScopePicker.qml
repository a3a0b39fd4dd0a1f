pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.NotesEditor

// The segmented choice between the meeting's shared notes and the user's own. The selection is
// the document's scope; both options are off until the notes have loaded and while a switch runs.
Rectangle {
    id: root

    required property NotesScopeModel notes

    implicitWidth: options.implicitWidth + 4
    implicitHeight: options.implicitHeight + 4
    radius: height / 2
    color: MvPalette.gray100

    Row {
        id: options
        x: 2
        y: 2
        spacing: 2

        Repeater {
            model: root.notes.options

            delegate: PointerButtonStyle {
                id: option

                required property int scope
                required property string name
                required property string label
                required property string help
                readonly property bool selected: root.notes.scope === option.scope

                objectName: "scope-" + option.name
                // The capsule is the option: its bounding corners take no click or hover.
                clicksInShape: true
                focusRadius: option.height / 2
                enabled: root.notes.scopeEnabled
                restOpacity: option.enabled ? 1 : 0.5
                leftPadding: 10
                rightPadding: 10
                topPadding: 3
                bottomPadding: 3
                onClicked: root.notes.choose(option.scope)

                Accessible.role: Accessible.RadioButton
                Accessible.name: option.label
                Accessible.checked: option.selected

                background: Rectangle {
                    radius: height / 2
                    color: option.selected ? "white" : "transparent"
                }

                contentItem: MvText {
                    text: option.label
                    color: option.selected ? MvPalette.blue600 : MvPalette.gray500
                    font.pixelSize: 11
                    font.weight: option.selected ? Font.DemiBold : Font.Normal
                }

                MvToolTip {
                    visible: option.hovering
                    text: option.help
                }
            }
        }
    }
}
