pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.Models
import Mivra.Settings

// "API tokens": create a token under a name, see the new secret once (copy it), list and revoke.
// The model is the page's: the secret outlives this view until the page closes or another
// account signs in.
Column {
    id: root

    // A token's name over its prefix.
    component TokenTexts: Column {
        id: texts

        property string name
        property string prefix

        spacing: 2

        MvText {
            objectName: "tokenName"
            width: texts.width
            text: texts.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Pelto.text
            font.pointSize: 13.5 * 0.75
            font.weight: Font.DemiBold
        }

        MvText {
            width: texts.width
            text: texts.prefix
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Pelto.secondary
            font.family: "monospace"
            font.pixelSize: 12
        }
    }

    required property ApiTokensModel tokensModel

    width: parent ? parent.width : implicitWidth
    spacing: 40

    Component.onCompleted: root.tokensModel.active = true
    Component.onDestruction: root.tokensModel.active = false

    SettingsSection {
        width: root.width
        icon: "key-round"
        title: "API tokens"
        subtitle: root.tokensModel.subtitle

        Column {
            width: parent.width
            spacing: 16
            topPadding: 18
            bottomPadding: 18

            Row {
                spacing: 10

                PeltoInput {
                    id: nameField
                    objectName: "tokenNameField"
                    width: Math.min(300, root.width - createButton.width - 10)
                    placeholderText: "Token name, e.g. Claude Desktop"
                    text: root.tokensModel.newName
                    onTextEdited: root.tokensModel.newName = nameField.text
                }

                MvPrimaryButton {
                    id: createButton
                    objectName: "createTokenButton"
                    anchors.verticalCenter: parent.verticalCenter
                    title: root.tokensModel.creating ? "Creating…" : "Create token"
                    enabled: root.tokensModel.canCreate
                    restOpacity: enabled ? 1 : 0.5
                    onClicked: root.tokensModel.create()
                }
            }

            MvText {
                objectName: "tokenError"
                visible: root.tokensModel.tokenError !== ""
                width: parent.width
                text: root.tokensModel.tokenError
                color: MvPalette.red600
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "freshTokenPanel"
                visible: root.tokensModel.hasFreshToken
                width: parent.width
                height: panel.height + 28
                radius: 10
                color: MvPalette.amber50

                Column {
                    id: panel
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10

                    // The warning wraps inside the panel: its end is what the user must read.
                    Item {
                        width: parent.width
                        height: warning.height

                        Lucide {
                            id: warningIcon
                            // Centred on the first line.
                            y: Math.max(0, (warning.contentHeight / Math.max(1, warning.lineCount) - height) / 2)
                            name: "triangle-alert"
                            size: 14
                            color: MvPalette.amber700
                        }

                        MvText {
                            id: warning
                            objectName: "freshTokenWarning"
                            x: warningIcon.width + 6
                            width: parent.width - x
                            text: "Copy your new token \"" + root.tokensModel.freshName + "\" now — you won't be able to see it again."
                            color: MvPalette.amber700
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            wrapMode: Text.Wrap
                        }
                    }

                    Row {
                        width: parent.width
                        spacing: 8

                        Rectangle {
                            width: parent.width - copyButton.width - 8
                            height: secret.height + 14
                            radius: 6
                            color: "white"
                            border.color: MvPalette.amber200

                            MvText {
                                id: secret
                                objectName: "freshSecret"
                                x: 10
                                y: 7
                                width: parent.width - 20
                                text: root.tokensModel.freshSecret
                                elide: Text.ElideMiddle
                                color: Pelto.text
                                font.family: "monospace"
                                font.pointSize: 12.5 * 0.75
                                // The secret is never read out or handed to assistive tools.
                                Accessible.name: "New token"
                                Accessible.ignored: true
                            }
                        }

                        MvSecondaryButton {
                            id: copyButton
                            objectName: "copyTokenButton"
                            anchors.verticalCenter: parent.verticalCenter
                            title: root.tokensModel.copied ? "Copied" : "Copy"
                            iconName: root.tokensModel.copied ? "check" : "copy"
                            onClicked: root.tokensModel.copySecret()
                        }
                    }
                }
            }

            MvText {
                objectName: "noTokens"
                // A list read as empty, and the first list while it loads (the tab shows no
                // spinner); a failed load shows its error alone.
                visible: root.tokensModel.contentState === ContentState.Empty
                         || root.tokensModel.contentState === ContentState.Loading
                text: "No active tokens."
                color: Pelto.secondary
                font.pixelSize: 13
            }

            Rectangle {
                visible: root.tokensModel.count > 0
                width: parent.width
                height: visible ? tokenList.height + 2 : 0
                radius: 10
                color: "transparent"
                border.color: Pelto.borderLight

                // Never seen or pressed: a row's texts and its button, measured for the row height.
                Item {
                    z: -1
                    opacity: 0
                    enabled: false
                    Accessible.ignored: true

                    TokenTexts {
                        id: probeTexts
                        width: 200
                        name: "Token"
                        prefix: "mvr_…"
                    }

                    MvSecondaryButton {
                        id: probeButton
                        title: "Revoke"
                    }
                }

                // Only the rows in view exist: an account may hold thousands of tokens.
                ListView {
                    id: tokenList
                    objectName: "tokenList"
                    x: 1
                    y: 1
                    width: parent.width - 2
                    // Every row is as high (12 above and below the taller of the texts and the
                    // button, then the rule), so the list's height is known without building rows.
                    readonly property real rowHeight: 24 + Math.max(probeTexts.height, probeButton.height)
                    // Up to 8 rows; past 8 half a ninth row shows under them, so the box reads
                    // as a list that goes on.
                    height: root.tokensModel.count > 8 ? 8.5 * (rowHeight + 1)
                                                       : root.tokensModel.count * (rowHeight + 1) - 1
                    clip: true
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: true
                    model: root.tokensModel.tokens

                    delegate: Item {
                        id: row

                        required property string tokenId
                        required property string name
                        required property string prefix
                        required property string usage
                        required property bool isLast
                        required property bool revoking

                        objectName: "tokenRow-" + tokenId
                        width: tokenList.width
                        height: tokenList.rowHeight + (row.isLast ? 0 : 1)

                        // 12 to a flexible space of at least 12, then 12 to the usage.
                        MvFlexibleSpace { id: usageSpace; spacing: 12; minimum: 12 }

                        TokenTexts {
                            id: rowTexts
                            objectName: "tokenTexts"
                            x: 14
                            y: (tokenList.rowHeight - height) / 2
                            width: usageSpace.room(parent.width - 28, trailing.width)
                            name: row.name
                            prefix: row.prefix
                        }

                        Row {
                            id: trailing
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            y: (tokenList.rowHeight - height) / 2
                            spacing: 12

                            MvText {
                                objectName: "tokenUsage"
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.usage
                                color: Pelto.secondary
                                font.pixelSize: 12
                            }

                            MvSecondaryButton {
                                id: revoke
                                objectName: "revokeButton"
                                anchors.verticalCenter: parent.verticalCenter
                                title: row.revoking ? "Revoking…" : "Revoke"
                                tint: MvPalette.red600
                                enabled: !row.revoking
                                restOpacity: enabled ? 1 : 0.5
                                onClicked: root.tokensModel.revoke(row.tokenId)
                            }
                        }

                        Rectangle {
                            visible: !row.isLast
                            anchors.bottom: parent.bottom
                            width: row.width
                            height: 1
                            color: Pelto.borderLight
                        }
                    }
                }
            }

            MvSecondaryButton {
                objectName: "mcpGuideButton"
                title: "MCP setup guide"
                iconName: "arrow-up-right"
                onClicked: root.tokensModel.openGuide()
            }
        }
    }
}
