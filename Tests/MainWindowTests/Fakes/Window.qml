import QtQuick
import Mivra.Shell

// The program's main window over stand-in state objects.
Main {
    id: window

    app: fakeApp
    auth: fakeAuth
    connectivity: fakeConnectivity
    recorder: fakeRecorder

    FakeApp {
        id: fakeApp
        recorder: fakeRecorder
    }
    FakeAuth { id: fakeAuth }
    FakeRecorder { id: fakeRecorder }
    FakeConnectivity { id: fakeConnectivity }
}
