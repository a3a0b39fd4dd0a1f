pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.Today

// The Today page: a header with the day's recap, then the agenda, what records or processes now
// and the recent summaries in the main column, and the week and what needs the user beside it
// (below it in a narrow window). The model loads on appearance, on a workspace switch and every
// 30 s; a first load that fails shows the failure with Retry instead of an empty dashboard.
Item {
    id: root

    objectName: "todayPage"

    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property Recorder recorder
    required property Navigator navigator
    required property WindowChrome chrome
    property alias todayModel: today
    // One column in a small window, or where the Ask dock leaves the page less room than a
    // window at the compact width gives it beside the open sidebar (1100 - 248 - 2).
    readonly property bool compact: root.chrome.isCompactWindow || root.width < 850

    TodayPageModel {
        id: today
        api: root.api
        auth: root.auth
        recorder: root.recorder
        navigator: root.navigator
        active: true
    }

    function openEvent(eventId: string, hasMeeting: bool) {
        const target = today.panelTarget(eventId)
        if (hasMeeting && target && target.reviewUriId !== "")
            root.navigator.openMeetingId(target.reviewUriId)
        else if (target)
            root.chrome.meetingPanel = target
    }
    function recordLocally(eventId: string) {
        today.actions.recordLocally(eventId)
    }
    function placeRecordingCard() {
        if (!card.shown)
            card.source = ""
        else if (card.status === Loader.Null)
            card.setSource(Qt.resolvedUrl("RecordingCard.qml"),
                           { model: today, recorder: root.recorder })
    }
    // Whether a stretch of the scrolled page (from `top`, `height` tall) shows in the view.
    function shows(top: real, height: real): bool {
        return top + height > scroller.contentY && top < scroller.contentY + scroller.height
    }
    function openMeeting(reviewId: string) {
        root.navigator.open(today.meeting(reviewId))
    }

    TodayBackground {
        anchors.fill: parent
    }

    // The minute moves the countdowns and the windows even between loads.
    Timer {
        interval: 30000
        repeat: true
        running: true
        onTriggered: today.rederive()
    }

    // A first load that failed; made while it shows.
    Repeater {
        model: today.contentState === ContentState.Error ? 1 : 0
        delegate: MvContentStates {
            objectName: "todayStates"
            anchors.centerIn: root
            width: Math.min(root.width - 40, 420)
            contentState: ContentState.Error
            errorText: today.errorText
            canRetry: true
            onRetryRequested: today.retry()
        }
    }

    Flickable {
        id: scroller
        objectName: "todayScroll"
        visible: today.contentState !== ContentState.Error
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: page
            // Inset 34 on both sides; with its insets at most 1080 wide.
            width: Math.min(1080, scroller.width) - 68
            x: (scroller.width - width) / 2
            y: 32
            spacing: 40

            Item {
                id: header
                width: parent.width
                implicitHeight: Math.max(titles.implicitHeight, recap.implicitHeight)
                // 16 either side of a flexible gap of at least 12.
                MvFlexibleSpace { id: recapSpace; spacing: 16; minimum: 12 }
                Column {
                    id: titles
                    anchors.bottom: parent.bottom
                    spacing: 6
                    MvText {
                        objectName: "pageTitle"
                        text: "Today"
                        color: TodayStyle.text
                        font.pointSize: 26 * 0.75
                        font.weight: Font.DemiBold
                    }
                    MvText {
                        objectName: "todayDateLine"
                        text: today.dateLine
                        color: TodayStyle.secondary
                        font.pointSize: 14.5 * 0.75
                    }
                }
                MvText {
                    id: recap
                    objectName: "todayRecap"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.min(implicitWidth, recapSpace.room(header.width, titles.width))
                    text: today.headerRecap
                    elide: Text.ElideRight
                    color: TodayStyle.secondary
                    font.pointSize: 13 * 0.75
                    font.weight: Font.Medium
                }
            }

            // A refresh that failed keeps the dashboard and says so. Made while it shows.
            Repeater {
                model: today.errorText !== "" ? 1 : 0
                delegate: MvText {
                    objectName: "refreshError"
                    width: page.width
                    text: "Couldn't refresh: " + today.errorText
                    color: TodayStyle.muted
                    font.pointSize: 12 * 0.75
                    elide: Text.ElideRight
                }
            }

            // A failed event action; made while it shows.
            Repeater {
                model: today.actions.error !== "" ? 1 : 0
                delegate: Rectangle {
                    objectName: "actionBanner"
                    width: Math.min(page.width, bannerRow.implicitWidth + 24)
                    height: bannerRow.implicitHeight + 18
                    radius: 10
                    color: MvPalette.red50
                    Row {
                        id: bannerRow
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Lucide {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "circle-alert"
                            size: 14
                            color: MvPalette.red600
                        }
                        MvText {
                            text: today.actions.error
                            color: MvPalette.red600
                            font.pointSize: 12.5 * 0.75
                            font.weight: Font.Medium
                            // A long message wraps; none of it is cut.
                            width: Math.min(implicitWidth, page.width - 46)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Row {
                id: sections
                width: parent.width
                spacing: 32

                Column {
                    id: mainColumn
                    objectName: "todayMainColumn"
                    width: root.compact ? sections.width : sections.width - 292 - sections.spacing
                    spacing: 40

                    // ---- Agenda
                    Column {
                        id: agendaSection
                        objectName: "agendaSection"
                        width: parent.width
                        spacing: 14
                        TodaySectionLabel {
                            width: parent.width
                            title: "Agenda"
                            linkTitle: "Calendar"
                            onLinkClicked: root.navigator.select(Section.Calendar)
                        }
                        TodaySurface {
                            id: agendaSurface
                            width: parent.width
                            Column {
                                id: agendaColumn
                                width: parent.width
                                TodaySkeleton {
                                    objectName: "agendaSkeleton"
                                    visible: today.agenda.count === 0 && today.loading
                                    style: TodaySkeleton.Agenda
                                    rows: 3
                                }
                                TodayEmptyState {
                                    objectName: "agendaEmpty"
                                    visible: today.agenda.count === 0 && !today.loading
                                    icon: "calendar-days"
                                    title: "No upcoming meeting"
                                    subtitle: "Your next scheduled meeting will appear here."
                                }
                                // Only the rows inside the page's viewport are built: the list is as tall as
                                // the viewport (at most) and follows it down the agenda's full height, so a
                                // day of thousands of events costs what a screenful does.
                                Item {
                                    id: agendaRows
                                    objectName: "agendaRows"
                                    width: parent.width
                                    visible: today.agenda.count > 0
                                    height: visible ? agendaList.contentHeight : 0
                                    // Where the rows start in the page's column.
                                    readonly property real pageY: sections.y + mainColumn.y + agendaSection.y
                                                                  + agendaSurface.y + agendaColumn.y + agendaRows.y

                                    ListView {
                                        id: agendaList
                                        objectName: "agendaList"
                                        width: parent.width
                                        height: Math.min(agendaRows.height, scroller.height)
                                        y: Math.max(0, Math.min(agendaRows.height - height,
                                                                scroller.contentY - page.y - agendaRows.pageY))
                                        // Follows the viewport; delayed, as placing rows moves the list's origin.
                                        Binding on contentY {
                                            value: agendaList.originY + agendaList.y
                                            delayed: true
                                        }
                                        interactive: false
                                        model: today.agenda
                                        delegate: Column {
                                            id: agendaEntry
                                            required property int index
                                            required property string eventId
                                            required property string title
                                            required property string timeText
                                            required property string subText
                                            required property bool isNext
                                            required property bool isPast
                                            required property string platform
                                            required property bool recurring
                                            required property int statusKind
                                            required property string statusText
                                            required property bool notetaker
                                            required property bool hasMeeting
                                            required property bool confirming
                                            required property bool recordHeld
                                            width: agendaList.width
                                            TodayDivider { visible: agendaEntry.index > 0 }
                                            AgendaRow {
                                                width: parent.width
                                                eventId: agendaEntry.eventId
                                                title: agendaEntry.title
                                                timeText: agendaEntry.timeText
                                                subText: agendaEntry.subText
                                                isNext: agendaEntry.isNext
                                                isPast: agendaEntry.isPast
                                                platform: agendaEntry.platform
                                                recurring: agendaEntry.recurring
                                                statusKind: agendaEntry.statusKind
                                                statusText: agendaEntry.statusText
                                                notetaker: agendaEntry.notetaker
                                                hasMeeting: agendaEntry.hasMeeting
                                                confirming: agendaEntry.confirming
                                                recordHeld: agendaEntry.recordHeld
                                                firstInCard: agendaEntry.index === 0
                                                lastInCard: agendaEntry.index === agendaList.count - 1
                                                            && today.agendaMore === 0
                                                onClicked: root.openEvent(agendaEntry.eventId, agendaEntry.hasMeeting)
                                                onPrepare: root.openEvent(agendaEntry.eventId, true)
                                                onRecordWithBot: today.actions.requestConfirmation(agendaEntry.eventId)
                                                onRecordLocally: root.recordLocally(agendaEntry.eventId)
                                            }
                                        }
                                    }
                                }
                                // A day of more meetings than the agenda lists says how many it
                                // left out; made while it shows.
                                Repeater {
                                    model: today.agendaMore > 0 ? 1 : 0
                                    delegate: Column {
                                        width: agendaColumn.width
                                        TodayDivider {}
                                        AgendaMoreRow {
                                            moreText: today.agendaMoreText
                                            onClicked: root.navigator.select(Section.Calendar)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // ---- Now
                    Column {
                        id: nowSection
                        objectName: "nowSection"
                        width: parent.width
                        spacing: 14
                        readonly property bool recording: root.recorder !== null && root.recorder.busy
                        readonly property bool hasContent: recording || today.liveBots.count > 0 || today.processing.count > 0
                        // Where the section's rows start in the scrolled page: a row out of view
                        // holds its motion still.
                        readonly property real pageY: page.y + sections.y + mainColumn.y + nowSection.y
                                                      + nowSurface.y + nowColumn.y
                        // The rows of each kind are one line of title over one of status, all of
                        // a height: the first row's (made at once) is that of the rows not made yet.
                        property real botRowHeight: 0
                        property real processingRowHeight: 0
                        TodaySectionLabel {
                            width: parent.width
                            title: "Now"
                        }
                        TodaySurface {
                            id: nowSurface
                            width: parent.width
                            Column {
                                id: nowColumn
                                width: parent.width
                                Item {
                                    objectName: "nowEmpty"
                                    visible: !nowSection.hasContent
                                    width: parent.width
                                    height: visible ? nowEmptyRow.implicitHeight + 36 : 0
                                    Row {
                                        id: nowEmptyRow
                                        x: 22
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 10
                                        Rectangle {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 8; height: 8; radius: 4
                                            color: MvPalette.gray300
                                        }
                                        MvText {
                                            objectName: "nowEmptyText"
                                            text: today.loading ? "Checking recordings and processing." : "Nothing recording or processing."
                                            color: TodayStyle.secondary
                                            font.pointSize: 13 * 0.75
                                            font.weight: Font.DemiBold
                                        }
                                        MvText {
                                            width: Math.max(0, mainColumn.width - 44 - x)
                                            text: "Start from a meeting above or the Record button."
                                            color: TodayStyle.muted
                                            font.pointSize: 13 * 0.75
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                                // Made (and its file read) while a recording runs.
                                Item {
                                    visible: nowSection.recording
                                    width: parent.width
                                    height: visible ? card.implicitHeight + 40 : 0
                                    Loader {
                                        id: card
                                        x: 20
                                        y: 20
                                        width: parent.width - 40
                                        readonly property bool shown: nowSection.recording
                                        onShownChanged: root.placeRecordingCard()
                                        Component.onCompleted: root.placeRecordingCard()
                                    }
                                    Connections {
                                        target: card.item
                                        ignoreUnknownSignals: true
                                        function onOpenRecorder() {
                                            root.navigator.openRecorder()
                                        }
                                    }
                                }
                                Repeater {
                                    model: today.liveBots
                                    delegate: TodayNowEntry {
                                        id: botEntry
                                        required property string reviewId
                                        required property string title
                                        required property bool isPrivate
                                        required property string sinceText
                                        required property bool inCall
                                        required property string statusWire
                                        width: mainColumn.width
                                        inView: root.shows(nowSection.pageY + botEntry.y, botEntry.height)
                                        flickable: scroller
                                        section: nowSection
                                        heightName: "botRowHeight"
                                        inset: 8
                                        rowComponent: BotRecordingRow {
                                            x: 20
                                            y: 8
                                            width: botEntry.width - 40
                                            reviewId: botEntry.reviewId
                                            title: botEntry.title
                                            isPrivate: botEntry.isPrivate
                                            sinceText: botEntry.sinceText
                                            inCall: botEntry.inCall
                                            statusWire: botEntry.statusWire
                                            inView: botEntry.inView
                                            onClicked: root.openMeeting(botEntry.reviewId)
                                        }
                                    }
                                }
                                Repeater {
                                    model: today.processing
                                    delegate: TodayNowEntry {
                                        id: processingEntry
                                        required property string reviewId
                                        required property string title
                                        required property bool isPrivate
                                        required property string statusLabel
                                        width: mainColumn.width
                                        inView: root.shows(nowSection.pageY + processingEntry.y,
                                                           processingEntry.height)
                                        flickable: scroller
                                        section: nowSection
                                        heightName: "processingRowHeight"
                                        above: TodayDivider {
                                            objectName: "processingDivider"
                                            indent: 14
                                            visible: processingEntry.index > 0 || nowSection.recording || today.liveBots.count > 0
                                        }
                                        rowComponent: ProcessingRow {
                                            x: 6
                                            width: processingEntry.width - 12
                                            reviewId: processingEntry.reviewId
                                            title: processingEntry.title
                                            isPrivate: processingEntry.isPrivate
                                            statusLabel: processingEntry.statusLabel
                                            inView: processingEntry.inView
                                            onClicked: root.openMeeting(processingEntry.reviewId)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // ---- Recent summaries
                    Column {
                        objectName: "recentSection"
                        width: parent.width
                        spacing: 14
                        TodaySectionLabel {
                            width: parent.width
                            title: "Recent summaries"
                            linkTitle: "All meetings"
                            onLinkClicked: root.navigator.select(Section.Home)
                        }
                        TodaySurface {
                            width: parent.width
                            Column {
                                width: parent.width
                                TodaySkeleton {
                                    visible: today.recent.count === 0 && today.loading
                                    style: TodaySkeleton.Summary
                                    rows: 3
                                }
                                TodayEmptyState {
                                    objectName: "recentEmpty"
                                    visible: today.recent.count === 0 && !today.loading
                                    icon: "file-text"
                                    title: "No recent summaries"
                                    subtitle: "Completed meeting summaries will appear here."
                                }
                                Repeater {
                                    model: today.recent
                                    delegate: Column {
                                        id: recentEntry
                                        required property int index
                                        required property string reviewId
                                        required property string title
                                        required property string dateText
                                        required property string accessLevel
                                        required property string recordedBy
                                        required property string preview
                                        required property list<stackAvatar> speakers
                                        required property int hiddenCount
                                        required property string hiddenNames
                                        required property string names
                                        width: mainColumn.width
                                        TodayDivider {
                                            indent: 120
                                            visible: recentEntry.index > 0
                                        }
                                        RecentSummaryRow {
                                            width: parent.width
                                            reviewId: recentEntry.reviewId
                                            title: recentEntry.title
                                            dateText: recentEntry.dateText
                                            accessLevel: recentEntry.accessLevel
                                            recordedBy: recentEntry.recordedBy
                                            preview: recentEntry.preview
                                            speakers: recentEntry.speakers
                                            hiddenCount: recentEntry.hiddenCount
                                            hiddenNames: recentEntry.hiddenNames
                                            names: recentEntry.names
                                            firstInCard: recentEntry.index === 0
                                            lastInCard: recentEntry.index === today.recent.count - 1
                                            onClicked: root.openMeeting(recentEntry.reviewId)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: root.compact ? 1 : 0
                        delegate: sideSections
                    }
                }
                Repeater {
                    model: root.compact ? 0 : 1
                    delegate: sideSections
                }
            }
        }
    }

    Component {
        id: sideSections
        Column {
            objectName: "todaySideColumn"
            width: root.compact ? mainColumn.width : 292
            spacing: 40
            // ---- This week
            Column {
                objectName: "weekSection"
                width: parent.width
                spacing: 14
                TodaySectionLabel {
                    width: parent.width
                    title: "This week"
                    linkTitle: "Calendar"
                    onLinkClicked: root.navigator.select(Section.Calendar)
                }
                TodaySurface {
                    width: parent.width
                    Column {
                        x: 16
                        y: 18
                        width: parent.width - 32
                        height: implicitHeight + 34
                        spacing: 10
                        WeekStrip {
                            width: parent.width
                            days: today.weekDays
                            onSelected: root.navigator.select(Section.Calendar)
                        }
                        MvText {
                            objectName: "weekSentence"
                            x: 6
                            width: parent.width - 12
                            topPadding: 2
                            wrapMode: Text.WordWrap
                            // Rich text: the only format that takes a run's colour and a semibold
                            // weight; the runs come escaped.
                            textFormat: Text.RichText
                            text: "<span style='font-weight:600; color:" + TodayStyle.secondary + "'>"
                                  + today.weekLeftMarkup + "</span><span style='color:" + TodayStyle.muted
                                  + "'>" + today.weekRecordedMarkup + "</span>"
                            font.pointSize: 12 * 0.75
                        }
                    }
                }
            }
            // ---- Needs you
            Column {
                objectName: "needsSection"
                width: parent.width
                spacing: 14
                TodaySectionLabel {
                    width: parent.width
                    title: "Needs you"
                }
                TodaySurface {
                    width: parent.width
                    Column {
                        width: parent.width
                        TodaySkeleton {
                            visible: today.needs.count === 0 && today.loading
                            style: TodaySkeleton.Need
                            rows: 2
                        }
                        Item {
                            objectName: "needsEmpty"
                            visible: today.needs.count === 0 && !today.loading
                            width: parent.width
                            height: visible ? emptyNeeds.implicitHeight + 36 : 0
                            Row {
                                id: emptyNeeds
                                x: 18
                                y: 18
                                spacing: 10
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8; height: 8; radius: 4
                                    color: MvPalette.gray300
                                }
                                MvText {
                                    text: "Nothing needs you right now."
                                    color: TodayStyle.secondary
                                    font.pointSize: 13 * 0.75
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                        Repeater {
                            model: today.needs
                            delegate: Column {
                                id: needEntry
                                required property int index
                                required property string needId
                                required property int tone
                                required property string icon
                                required property string lead
                                required property string rest
                                required property string html
                                required property string actionTitle
                                required property bool busy
                                width: parent ? parent.width : 0
                                TodayDivider { visible: needEntry.index > 0 }
                                NeedRow {
                                    width: parent.width
                                    needId: needEntry.needId
                                    tone: needEntry.tone
                                    icon: needEntry.icon
                                    lead: needEntry.lead
                                    rest: needEntry.rest
                                    html: needEntry.html
                                    actionTitle: needEntry.actionTitle
                                    busy: needEntry.busy
                                    onActed: today.actOnNeed(needEntry.needId)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: today.actions.recordScopeEventId !== "" ? 1 : 0
        delegate: RecordScopeDialog {
            parent: root
            anchors.fill: parent
            z: 10
            choices: today.actions.scopeLabels
            onChosen: index => today.actions.chooseScope(index)
            onCancelled: today.actions.dismissScope()
            // Escape dismisses the question as Cancel does.
            focus: true
            Keys.onEscapePressed: today.actions.dismissScope()
            Component.onCompleted: forceActiveFocus()
        }
    }
}
