import QtQuick
import Mivra.MeetingDetail
import Mivra.Insights

// The summary tab's two topic strips, one above the other: the workspace's trackers, then the
// user's own. Each takes no room without matches.
Column {
    id: root

    property MeetingDetailModel detail: null

    signal seekRequested(real seconds)

    spacing: team.visible && mine.visible ? 12 : 0

    TopicTrackerStrip {
        id: team
        objectName: "workspaceTopics"
        width: root.width
        detail: root.detail
        family: "team"
        onSeekRequested: seconds => root.seekRequested(seconds)
    }

    TopicTrackerStrip {
        id: mine
        objectName: "yourTopics"
        width: root.width
        detail: root.detail
        family: "personal"
        onSeekRequested: seconds => root.seekRequested(seconds)
    }
}
