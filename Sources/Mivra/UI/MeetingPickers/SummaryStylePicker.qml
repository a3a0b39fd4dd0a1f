pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.MeetingPickers

// The toolbar's summary style button and its dropdown: a search field over the styles in their
// groups, the style in force tinted. Choosing a style closes the dropdown, asks for the summary
// tab and switches the meeting's style.
Item {
    id: root

    property MeetingDetailModel detail
    // The area the dropdown lies over (the page); the window's content when unset.
    property Item overlayParent
    // The dropdown's state: the meeting's own unless the host hands another (the live screen's).
    property StylePickerModel model
    readonly property StylePickerModel picker: root.model ? root.model : ownPicker
    // The button's tooltip while its label shows whole.
    property string buttonToolTip
    // The style name's widest (negative: as wide as it is); a longer name is elided and shown
    // whole in the button's tooltip.
    property real labelMaximumWidth: -1
    readonly property ToolbarDropdownButton toolbarButton: button
    // How the button fades: by default while it cannot change the style.
    property bool buttonDimmed: !root.picker.canChange
    property real buttonDimmedOpacity: 0.5

    signal summaryTabRequested()
    signal opened()

    // Closes the dropdown (the page closes the others when one opens).
    function close() {
        root.picker.close();
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    z: root.picker.open ? 100 : 0

    StylePickerModel {
        id: ownPicker
        detail: root.detail
    }
    Connections {
        target: root.picker
        function onSummaryTabRequested() {
            root.summaryTabRequested();
        }
        function onOpenChanged() {
            if (root.picker.open)
                root.opened();
        }
    }

    ToolbarDropdownButton {
        id: button
        objectName: "styleButton"
        iconName: "star"
        label: root.picker.currentLabel
        labelMaximumWidth: root.labelMaximumWidth
        toolTip: labelTruncated ? root.picker.currentLabel : root.buttonToolTip
        showChevron: false
        enabled: root.picker.canChange
        dimmed: root.buttonDimmed
        dimmedOpacity: root.buttonDimmedOpacity
        onClicked: root.picker.toggle()
    }

    DropdownLayer {
        objectName: "styleDropdown"
        picker: root.picker
        button: button
        page: root.overlayParent ? root.overlayParent : root.Window.contentItem
        shown: root.picker.open
        stacking: 1000

        WebDropdownCard {
            width: root.picker.cardWidth
            height: 364

            Column {
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8

                Item {
                    width: parent.width
                    height: 44

                    Lucide {
                        id: searchIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 16
                        color: MvPalette.gray500
                        opacity: 0.8
                    }
                    TextInput {
                        id: search
                        objectName: "styleSearch"
                        anchors.left: searchIcon.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        clip: true
                        text: root.picker.query
                        color: Pelto.text
                        selectByMouse: true
                        selectionColor: MvPalette.blue100
                        selectedTextColor: Pelto.text
                        font.pointSize: 14 * 0.75
                        onTextEdited: root.picker.query = text
                        Keys.onEscapePressed: root.picker.close()
                        // The card is built as the dropdown opens.
                        Component.onCompleted: search.forceActiveFocus()

                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: search.length === 0
                            text: "Search"
                            color: MvPalette.gray400
                            font: search.font
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: MvPalette.gray200
                    }
                }

                Flickable {
                    id: list
                    objectName: "styleList"
                    width: parent.width
                    height: parent.height - 44
                    clip: true
                    contentHeight: rows.implicitHeight + 12
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: rows
                        x: 6
                        y: 6
                        width: list.width - 12

                        MvText {
                            objectName: "styleNoResults"
                            visible: !root.picker.hasResults
                            width: parent.width
                            topPadding: 24
                            bottomPadding: 24
                            horizontalAlignment: Text.AlignHCenter
                            text: "No results found."
                            color: MvPalette.gray500
                            font.pointSize: 13 * 0.75
                        }

                        Repeater {
                            model: root.picker.rows
                            delegate: Column {
                                id: entry
                                required property bool header
                                required property string title
                                required property string value
                                required property bool current
                                width: rows.width

                                // A line builds only its kind's part.
                                Repeater {
                                    model: entry.header ? 1 : 0
                                    delegate: MvText {
                                        objectName: "styleGroup-" + entry.title
                                        leftPadding: 10
                                        rightPadding: 10
                                        topPadding: 8
                                        bottomPadding: 4
                                        text: entry.title
                                        color: MvPalette.gray500
                                        font.pointSize: 12 * 0.75
                                        font.weight: Font.Medium
                                    }
                                }
                                Repeater {
                                    model: entry.header ? 0 : 1
                                    delegate: StylePickerItemRow {
                                        objectName: "styleRow-" + entry.value
                                        width: entry.width
                                        label: entry.title
                                        isCurrent: entry.current
                                        onClicked: root.picker.choose(entry.value)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
