import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// "Meetings / <listed title>", the privacy badge and "Open on web".
Item {
    id: root

    required property MeetingPageModel page

    // A pane too narrow for "Open on web" beside "Meetings /" and a few letters of the title
    // puts the button on a line of its own under the crumbs.
    readonly property bool webBeside: root.width - web.implicitWidth - crumbSpace.gap
                                      >= back.implicitWidth + slash.implicitWidth + 12 + 48
    implicitHeight: root.webBeside ? Math.max(back.implicitHeight, web.implicitHeight)
                                   : crumbs.height + 8 + web.implicitHeight
    height: implicitHeight

    // The crumbs end a flexible space 6 from each before "Open on web".
    MvFlexibleSpace { id: crumbSpace; spacing: 6 }
    Row {
        id: crumbs
        anchors.left: parent.left
        anchors.right: root.webBeside ? web.left : parent.right
        anchors.rightMargin: root.webBeside ? crumbSpace.gap : 0
        y: root.webBeside ? (root.height - height) / 2 : 0
        height: Math.max(back.implicitHeight, crumbTitle.implicitHeight)
        spacing: 6

        PointerButtonStyle {
            id: back
            objectName: "breadcrumbBack"
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MvText {
                text: "Meetings"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Pelto.secondary
            }
            onClicked: root.page.goBack()
        }
        MvText {
            id: slash
            anchors.verticalCenter: parent.verticalCenter
            text: "/"
            font.pixelSize: 13
            color: Pelto.muted
        }
        MvText {
            id: crumbTitle
            objectName: "breadcrumbTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - back.width - slash.width - 12
                                          - (privacy.visible ? privacy.width + 6 : 0))
            text: root.page.header.breadcrumbTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Pelto.text
        }
        MeetingPrivacyBadge {
            id: privacy
            anchors.verticalCenter: parent.verticalCenter
            accessLevel: root.page.header.isPrivate ? "private" : "team"
        }
    }

    // A pane narrower than the worded button shows its icon; its tip names it.
    MvPrimaryButton {
        id: wordedWeb
        visible: false
        title: "Open on web"
        iconName: "arrow-up-right"
    }
    MvPrimaryButton {
        id: web
        objectName: "openOnWeb"
        x: root.webBeside ? root.width - width : 0
        y: root.webBeside ? (root.height - height) / 2 : crumbs.height + 8
        title: wordedWeb.implicitWidth <= root.width ? "Open on web" : ""
        iconName: "arrow-up-right"
        tint: Pelto.blue
        onClicked: root.page.openOnWeb()
        MvToolTip {
            text: "Open on web"
            visible: web.hovered && web.title.length === 0
        }
    }
}
