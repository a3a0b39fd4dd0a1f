import QtQuick
import Mivra.Kit

// The place of a page that is filled in elsewhere: it shows the page's title for now.
Item {
    id: root

    property string title: ""

    MvText {
        objectName: "pageTitle"
        x: 32
        y: 28
        text: root.title
        font.pixelSize: 22
        font.weight: Font.DemiBold
        color: Pelto.text
    }
}
