import QtQuick
import Mivra.Kit
import Mivra.MeetingPage

// "Meetings / <listed title>", the privacy badge and "Open on web".
Item {
    id: root

    required property MeetingPageModel page

    implicitHeight: Math.max(back.implicitHeight, web.implicitHeight)
    height: implicitHeight

    // The crumbs end a flexible space 6 from each before "Open on web".
    MvFlexibleSpace { id: crumbSpace; spacing: 6 }
    Row {
        anchors.left: parent.left
        anchors.right: web.left
        anchors.rightMargin: crumbSpace.gap
        anchors.verticalCenter: parent.verticalCenter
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

    MvPrimaryButton {
        id: web
        objectName: "openOnWeb"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        title: "Open on web"
        iconName: "arrow-up-right"
        tint: Pelto.blue
        onClicked: root.page.openOnWeb()
    }
}
