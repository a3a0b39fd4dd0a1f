import QtQuick
import Mivra.Kit

// Under a list cut short: how many of its entries are not shown ("3 more members are not listed
// here."); hidden when none are left out.
MvText {
    id: root

    property int count
    property string singular
    property string plural

    visible: root.count > 0
    text: root.count + (root.count === 1 ? " more " + root.singular + " is"
                                          : " more " + root.plural + " are") + " not listed here."
    color: MvPalette.gray500
    font.pointSize: 13 * 0.75
    wrapMode: Text.Wrap
}
