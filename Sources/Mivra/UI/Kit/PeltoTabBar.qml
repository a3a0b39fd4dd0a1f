pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A row of text tabs with an underline under the selected one. `tabs` is a list of
// {value, title}; a click reports the tab's value through `selected`, and the caller's model,
// bound to `selection`, moves the underline (the bar holds no selection of its own, so it
// follows every change its caller makes).
Row {
    id: root

    property var tabs: []
    property var selection
    property color accent: Pelto.blue

    signal selected(var value)

    function select(value: var) {
        root.selected(value);
    }

    // The selected tab's item, or null.
    function selectedTab(): Item {
        for (let i = 0; i < tabRepeater.count; ++i) {
            const tab = tabRepeater.itemAt(i) as PeltoTab;
            if (tab && tab.isSelected)
                return tab;
        }
        return null;
    }

    spacing: 26

    Repeater {
        id: tabRepeater
        model: root.tabs.map(tab => ({
                    value: tab.value,
                    title: tab.title,
                    selected: tab.value === root.selection,
                    accent: root.accent,
                    titleColor: tab.value !== root.selection ? Pelto.secondary
                                                             : (Qt.colorEqual(root.accent, Pelto.blue) ? Pelto.blue : Pelto.text)
                }))
        onItemAdded: (index, item) => item.activated.connect(root.select)

        delegate: PeltoTab {
            required property var modelData
            required property int index

            objectName: "tab" + index
            value: modelData.value
            title: modelData.title
            isSelected: modelData.selected
            accent: modelData.accent
            titleColor: modelData.titleColor
        }
    }
}
