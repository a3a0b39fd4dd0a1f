pragma ComponentBehavior: Bound
import QtQuick
import Mivra.MeetingDetail
import Mivra.MeetingPickers

// The toolbar's recording button and its dropdown: the meeting's recordings, the primary one
// checked; choosing another asks the meeting's model to make it primary. Shown only when the
// meeting has two usable recordings and its contents are final.
Item {
    id: root

    property MeetingDetailModel detail
    property Item overlayParent
    // The label's widest (negative: as wide as it is; 0: the icons only).
    property real labelMaximumWidth: -1
    readonly property ToolbarDropdownButton toolbarButton: button
    readonly property RecordingPickerModel picker: recordingPicker

    signal opened()

    // Closes the dropdown (the page closes the others when one opens).
    function close() {
        root.picker.close();
    }

    visible: recordingPicker.available
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: button.implicitHeight
    z: recordingPicker.open ? 100 : 0

    RecordingPickerModel {
        id: recordingPicker
        detail: root.detail
        onOpenChanged: if (open) root.opened()
    }

    ToolbarDropdownButton {
        id: button
        labelMaximumWidth: root.labelMaximumWidth
        objectName: "recordingButton"
        iconName: "audio-lines"
        label: "Recording"
        toolTip: "Recording"
        onClicked: recordingPicker.toggle()
    }

    DropdownLayer {
        id: layer
        objectName: "recordingDropdown"
        picker: recordingPicker
        button: button
        page: root.overlayParent ? root.overlayParent : root.Window.contentItem
        shown: recordingPicker.open && recordingPicker.available
        stacking: 1001

        WebDropdownCard {
            width: recordingPicker.cardWidth
            height: content.implicitHeight

            Column {
                id: content
                width: parent.width

                DropdownCardHeader {
                    id: header
                    width: parent.width
                    title: "Recording"
                    help: "Choose which recording drives the transcript and summary."
                }
                PickerRowList {
                    id: rowList
                    objectName: "recordingList"
                    x: 6
                    width: parent.width - 12
                    // The card ends 8 above the page's foot; a list of many rows scrolls.
                    maximumHeight: Math.max(120, layer.height - layer.origin.y - header.height - 8)
                    rowPrefix: "recordingRow-"
                    model: recordingPicker.rows
                    onChosen: id => recordingPicker.choose(id)
                }
            }
        }
    }
}
