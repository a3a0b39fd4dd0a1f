import QtQuick
import Mivra.MeetingPickers

// The open dropdown over the page: a transparent layer over the whole page that closes it on the
// first click outside the card (so that click does nothing else), and the card just below the
// button that opened it. It lives in `page` while the picker is open and its button is shown; the
// card is built each time it opens and dropped when it closes (what it shows is the picker's).
Item {
    id: root

    required property DropdownPicker picker
    required property Item button
    // The area laid over; the window's content when the page gives none.
    property Item page
    property bool shown: false
    property real stacking: 1000
    default property Component card
    property point origin: Qt.point(0, 0)

    parent: root.page
    anchors.fill: parent
    visible: root.shown && root.parent !== null
    z: root.stacking

    function place() {
        if (!root.parent || !root.button)
            return;
        const bounds = root.button.mapToItem(root.parent, 0, 0, root.button.width,
                                             root.button.height);
        root.origin = root.picker.cardOrigin(bounds, root.parent.width);
    }

    onVisibleChanged: if (visible) root.place()
    onWidthChanged: if (visible) root.place()

    MouseArea {
        objectName: "dropdownCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            mouse.accepted = true;
            root.picker.close();
        }
        onWheel: wheel => wheel.accepted = true
    }
    Item {
        id: holder
        x: root.origin.x
        y: root.origin.y
        width: childrenRect.width
        height: childrenRect.height

        Repeater {
            model: root.visible ? 1 : 0
            delegate: root.card
        }
    }
}
