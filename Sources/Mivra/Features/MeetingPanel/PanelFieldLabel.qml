import QtQuick
import Mivra.Kit

// A field's label; as a kicker, the small capitals heading of a block.
MvText {
    property bool kicker: false

    text: ""
    color: kicker ? MvPalette.gray400 : Pelto.text
    font.capitalization: kicker ? Font.AllUppercase : Font.MixedCase
    font.letterSpacing: kicker ? 0.5 : 0
    font.pointSize: (kicker ? 10.5 : 13.5) * 0.75
    font.weight: Font.DemiBold
}
