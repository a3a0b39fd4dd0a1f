pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit

// A capsule that opens a menu of options; choosing one reports its value, also
// when it is the one shown. The caller passes the label of its current value.
PointerButtonStyle {
    id: root

    property string label
    property list<choice> options

    signal optionSelected(string value)

    // Only the capsule takes clicks, not its box's corners.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 13
    rightPadding: 13
    topPadding: 7
    bottomPadding: 7

    onClicked: menuToggle.toggle()

    PopupToggle {
        id: menuToggle
        button: root
        shown: menu.visible
        onOpenRequested: menu.open()
        onCloseRequested: menu.close()
    }

    contentItem: Row {
        spacing: 7

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Pelto.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 11
            color: Pelto.secondary
        }
    }

    background: Rectangle {
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    function optionTexts(text: var): list<string> {
        const texts = [];
        for (let i = 0; i < root.options.length; ++i)
            texts.push(text(root.options[i]));
        return texts;
    }

    // The menu of the options' labels (see ChoiceMenu: inside the window, scrolling, menu keys).
    ChoiceMenu {
        id: menu
        objectName: "pillMenu"
        toggle: menuToggle
        titles: root.optionTexts(option => option.label)
        entryNames: root.optionTexts(option => "option-" + option.value)
        onChosen: index => root.optionSelected(root.options[index].value)
    }
}
