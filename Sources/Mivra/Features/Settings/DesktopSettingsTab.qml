import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Settings

// "Desktop App": the preferences of this computer, written the moment a control changes.
Column {
    id: root

    // The window's call detection and recorder, from the page.
    required property CallDetection detector
    required property Recorder recorder
    readonly property DesktopSettingsModel desktopModel: desktop
    readonly property DesktopPrefs prefs: desktop.prefs

    width: parent ? parent.width : implicitWidth
    spacing: 40

    DesktopSettingsModel {
        id: desktop
        detector: root.detector
        recorder: root.recorder
    }

    Component.onCompleted: desktop.refresh()

    SettingsSection {
        width: root.width
        icon: "mic"
        title: "Record calls on this computer"

        SettingRow {
            title: "Detect calls automatically"
            description: "Find active Meet, Teams, Zoom, or Slack calls on this computer."
            divider: true

            PeltoToggle {
                objectName: "detectionToggle"
                isOn: desktop.detectionEnabled
                onToggled: on => desktop.detectionEnabled = on
            }
        }

        // The dot sits on the first line's baseline, as a glyph beside the text would.
        Item {
            objectName: "detectionStatus"
            width: parent.width
            height: statusText.height + 12

            Rectangle {
                objectName: "statusDot"
                y: statusText.baselineOffset - height
                width: 7
                height: 7
                radius: 3.5
                color: desktop.statusColour === DesktopSettingsModel.Green ? Pelto.green : desktop.statusColour === DesktopSettingsModel.Amber ? Pelto.amber : Pelto.muted
            }

            MvSpacedText {
                id: statusText
                x: 14
                width: parent.width - 14
                text: desktop.statusText
                color: Pelto.secondary
                font.pointSize: 12.5 * 0.75
                wrapMode: Text.Wrap
                lineSpacing: 3
            }
        }

        CheckboxGroupHeader {
            title: "Show recording prompt for"
            subtitle: "Choose which call apps should prompt you to start recording."
        }

        CheckboxRow {
            objectName: "notifyZoom"
            title: "Zoom"
            indent: 24
            checked: root.prefs.notifyZoom
            onToggled: on => root.prefs.notifyZoom = on
        }
        CheckboxRow {
            title: "Google Meet"
            indent: 24
            checked: root.prefs.notifyGoogleMeet
            onToggled: on => root.prefs.notifyGoogleMeet = on
        }
        CheckboxRow {
            title: "Microsoft Teams"
            indent: 24
            checked: root.prefs.notifyTeams
            onToggled: on => root.prefs.notifyTeams = on
        }
        CheckboxRow {
            title: "Slack"
            indent: 24
            checked: root.prefs.notifySlack
            onToggled: on => root.prefs.notifySlack = on
        }

        Item {
            width: parent.width
            height: 25

            Rectangle {
                y: 12
                width: parent.width
                height: 1
                color: Pelto.borderLight
            }
        }

        CheckboxRow {
            title: "Stop recording when the call ends"
            subtitle: "Stop and save about 10 seconds after you leave the call, close the tab, or quit the meeting app."
            checked: root.prefs.autoStopOnMeetingLeave
            onToggled: on => root.prefs.autoStopOnMeetingLeave = on
        }

        SettingRow {
            objectName: "screenVideoRow"
            title: "Record screen video"
            description: desktop.screenVideoText
            divider: true

            PeltoToggle {
                objectName: "screenVideoToggle"
                disabled: !desktop.screenVideoAvailable
                isOn: desktop.recordScreenVideo
                onToggled: on => desktop.recordScreenVideo = on
            }
        }

        SettingRow {
            objectName: "screenRow"
            visible: !desktop.screenAvailable
            title: "X11 display available"
            description: "Required for system-audio capture and meeting detection."

            MvSecondaryButton {
                title: "Check again"
                iconName: "lock-open"
                onClicked: desktop.checkScreen()
            }
        }
    }

    SettingsSection {
        width: root.width
        icon: "activity"
        title: "During meetings"

        // The text and a plain text button, on the text's first baseline.
        Item {
            objectName: "notificationNotice"
            readonly property real firstBaseline: Math.max(noticeText.baselineOffset, noticeButton.baselineOffset)

            visible: desktop.notice !== DesktopSettingsModel.NoNotice
            width: parent.width
            height: Math.max(noticeText.y + noticeText.height, noticeButton.y + noticeButton.height) + 8

            MvText {
                id: noticeText
                objectName: "noticeText"
                y: parent.firstBaseline - baselineOffset
                width: parent.width - noticeButton.width - 10
                text: desktop.noticeText
                color: desktop.notice === DesktopSettingsModel.Denied ? Pelto.red : Pelto.amber
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            PointerButtonStyle {
                id: noticeButton
                objectName: "noticeButton"
                // 10 after the sentence's end (its widest line when it wraps).
                x: noticeText.contentWidth + 10
                y: parent.firstBaseline - baselineOffset
                baselineOffset: contentItem ? contentItem.y + contentItem.baselineOffset : 0
                text: desktop.noticeButton
                onClicked: desktop.answerNotice()

                contentItem: MvText {
                    text: noticeButton.text
                    color: Pelto.text
                    font.pixelSize: 13
                }
            }
        }

        CheckboxRow {
            objectName: "eventReminders"
            title: "Meeting reminders"
            subtitle: "Notify me five minutes before an upcoming meeting starts."
            checked: root.prefs.eventReminders
            onToggled: on => root.prefs.eventReminders = on
        }
        CheckboxRow {
            title: "Notetaker join failures"
            subtitle: "Notify me when mivra can't join a scheduled meeting."
            checked: root.prefs.notifyBotJoinFailures
            onToggled: on => root.prefs.notifyBotJoinFailures = on
        }
        CheckboxRow {
            title: "Live notes overlay"
            subtitle: "Offer the floating live notes overlay while the notetaker records a meeting."
            checked: root.prefs.botMeetingOverlay
            onToggled: on => root.prefs.botMeetingOverlay = on
        }
        CheckboxRow {
            title: "Hear “hey mivra” on this computer"
            subtitle: "Listen for the wake phrase on your microphone with on-device speech recognition. Off, the wake phrase is read from the live transcript instead: no extra load on this computer, a few seconds slower."
            checked: root.prefs.voiceWakeOnDevice
            onToggled: on => root.prefs.voiceWakeOnDevice = on
        }

        SettingRow {
            title: "Assistant model"
            description: "Choose where meeting suggestions are generated. Changes apply to new meetings."
            divider: true

            PillDropdown {
                objectName: "brainDropdown"
                label: desktop.brainLabel
                options: desktop.brainOptions
                onOptionSelected: value => desktop.selectBrain(value)
            }
        }

        SettingRow {
            title: "Assistant context"
            description: "What the assistant may draw on beyond the current meeting. Related meetings share this meeting's link or attendees."
            divider: true

            PillDropdown {
                objectName: "contextDropdown"
                label: desktop.contextLabel
                options: desktop.contextOptions
                onOptionSelected: value => desktop.selectContext(value)
            }
        }
    }

    SettingsSection {
        width: root.width
        icon: "app-window"
        title: "Application"

        CheckboxRow {
            objectName: "launchAtLogin"
            title: "Open mivra at login"
            subtitle: "Start mivra automatically when you log in to this computer."
            checked: root.prefs.launchAtLogin
            onToggled: on => root.prefs.launchAtLogin = on
        }

        MvText {
            visible: root.prefs.launchAtLoginError !== ""
            x: 24
            width: parent.width - 24
            text: root.prefs.launchAtLoginError
            color: Pelto.red
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
