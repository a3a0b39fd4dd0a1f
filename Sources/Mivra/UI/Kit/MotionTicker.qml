import QtQuick
import Mivra.Kit

// The shared motion clock's time (in seconds, wall clock) while `running`, 0 otherwise.
QtObject {
    id: ticker

    property bool running: false
    readonly property real seconds: ticker.running ? MotionTicks.seconds : 0
    property bool counted: false
    // The clock's time when this ticker last started: motion measured from it starts from its
    // first position.
    property real startedAt: 0

    function count() {
        if (ticker.running === ticker.counted)
            return;
        ticker.counted = ticker.running;
        MotionTicks.users += ticker.running ? 1 : -1;
        if (ticker.running)
            ticker.startedAt = MotionTicks.seconds;
    }
    onRunningChanged: ticker.count()
    Component.onCompleted: ticker.count()
    Component.onDestruction: {
        if (ticker.counted)
            MotionTicks.users -= 1;
    }
}
