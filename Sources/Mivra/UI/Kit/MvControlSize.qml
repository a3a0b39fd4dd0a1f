pragma Singleton
import QtQuick

// The named control sizes: one table for every control a screen names by size. The desktop's own
// controls come in regular, small and mini ("the smallest"); a control named by no size is
// regular, as the desktop's are. The numbers follow its conventions: a regular indeterminate
// spinner is 32 across and a small one 16, a small switch 32 by 18, a small button's text 11 on a
// face about 20 high, a small slider's knob 12. Mini is 12 rather than the desktop's 10: the
// least at which the kit's twelve-spoke spinner still reads as a spinner, and what its mini
// spinners have always been.
QtObject {
    // Spinners (MvSpinner), across.
    readonly property real miniSpinner: 12
    readonly property real smallSpinner: 16
    readonly property real regularSpinner: 32

    // The switch (MvSwitch) is the small one: its pill and knob.
    readonly property real smallSwitchWidth: 32
    readonly property real smallSwitchHeight: 18
    readonly property real smallSwitchKnob: 14

    // A small slider: its knob and track.
    readonly property real smallSliderKnob: 12
    readonly property real smallSliderTrack: 4

    // Buttons (MvPrimaryButton): the text size and the padding around it.
    readonly property real smallButtonText: 11
    readonly property real smallButtonPaddingX: 10
    readonly property real smallButtonPaddingY: 4
    readonly property real regularButtonText: 13
    readonly property real regularButtonPaddingX: 16
    readonly property real regularButtonPaddingY: 8

    // The standard push button (MvPushButton): the platform's small corner radius, and the
    // padding of its regular size (a face about 22 high around the regular text).
    readonly property real pushButtonRadius: 5
    readonly property real pushButtonPaddingX: 12
    readonly property real pushButtonPaddingY: 3
}
