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
    // Steps of slow motion since this ticker started: one every second tick of the clock (7.5 a
    // second), on the same ticks for every ticker.
    readonly property int slowSteps: ticker.running
                                     ? Math.floor(MotionTicks.count / 2) - Math.floor(ticker.startedCount / 2)
                                     : 0
    property int startedCount: 0

    function count() {
        if (ticker.running === ticker.counted)
            return;
        ticker.counted = ticker.running;
        MotionTicks.users += ticker.running ? 1 : -1;
        if (ticker.running) {
            ticker.startedAt = MotionTicks.seconds;
            ticker.startedCount = MotionTicks.count;
        }
    }
    onRunningChanged: ticker.count()
    Component.onCompleted: ticker.count()
    Component.onDestruction: {
        if (ticker.counted)
            MotionTicks.users -= 1;
    }
}
