pragma ComponentBehavior: Bound
import QtQuick
import Mivra.MeetingPickers

// A row of a `PickerRowList`: the picker's row on a two-line row, which says when it is clicked,
// when it takes the keyboard and when Tab or Shift+Tab leaves it.
Item {
    id: row

    required property int index
    required property string rowId
    required property string title
    required property string subtitle
    required property string pictureUrl
    required property bool hasAvatar
    required property string initials
    required property string icon
    required property bool selected
    required property string badge
    required property bool choosable
    required property bool dimmed
    property string rowPrefix
    readonly property VersionPickerItemRow button: item

    signal chosen(string rowId)
    signal focused(int index)
    // Tab (1) or Shift+Tab (-1) on the row.
    signal stepped(int index, int step)

    height: item.height

    VersionPickerItemRow {
        id: item
        objectName: row.rowPrefix + row.rowId
        width: row.width
        title: row.title
        subtitle: row.subtitle
        pictureUrl: row.pictureUrl
        hasAvatar: row.hasAvatar
        initials: row.initials
        fallbackIcon: row.icon
        isSelected: row.selected
        badgeLabel: row.badge
        enabled: row.choosable
        restOpacity: row.dimmed ? 0.55 : 1
        onClicked: row.chosen(row.rowId)
        onActiveFocusChanged: if (activeFocus) row.focused(row.index)
        Keys.onTabPressed: row.stepped(row.index, 1)
        Keys.onBacktabPressed: row.stepped(row.index, -1)
    }
}
