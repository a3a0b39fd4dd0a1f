/*
 * Three connectivity decisions are checked here: whether the offline screen shows, whether a
 * stored token is dropped, and whether a session is restored. Two of them are table-driven: Qt
 * Test calls the slot ending in _data to fill the rows, then runs its namesake once per row, where
 * QFETCH reads the columns by name.
 */
#include "MivraConnectivity/Connectivity.h"

#include <QTest>

using namespace MivraConnectivity;
using S = ConnectivityState;

class ConnectivityTests : public QObject {
    Q_OBJECT
private slots:
    void offlineScreen_data()
    {
        QTest::addColumn<S>("state");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("shows");
        // Checking does not count as offline, so the screen stays hidden until the connection is
        // known to be lost.
        QTest::newRow("checking") << S::Checking << false << false;
        QTest::newRow("connected") << S::Connected << false << false;
        QTest::newRow("offline idle") << S::Disconnected << false << true;
        // A running recording keeps the offline screen away although the state is Disconnected.
        QTest::newRow("offline recording") << S::Disconnected << true << false;
    }
    void offlineScreen()
    {
        QFETCH(S, state);
        QFETCH(bool, recording);
        QFETCH(bool, shows);
        QCOMPARE(OfflinePresentationPolicy::shouldShow(state, recording), shows);
    }

    void tokenDiscardedOnlyOnAuthFailure()
    {
        QVERIFY(SessionValidationPolicy::shouldDiscardToken(true));
        QVERIFY(!SessionValidationPolicy::shouldDiscardToken(false));
    }

    void restore_data()
    {
        QTest::addColumn<S>("previous");
        QTest::addColumn<S>("current");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("restores");
        // The one row that restores: Disconnected to Connected while signed out. The rows below
        // break at least one of those three conditions.
        QTest::newRow("back while signed out") << S::Disconnected << S::Connected << true << true;
        QTest::newRow("back while signed in") << S::Disconnected << S::Connected << false << false;
        QTest::newRow("start-up") << S::Checking << S::Connected << true << false;
        QTest::newRow("lost") << S::Connected << S::Disconnected << true << false;
        QTest::newRow("still connected") << S::Connected << S::Connected << true << false;
        QTest::newRow("to checking") << S::Disconnected << S::Checking << true << false;
    }
    void restore()
    {
        QFETCH(S, previous);
        QFETCH(S, current);
        QFETCH(bool, signedOut);
        QFETCH(bool, restores);
        QCOMPARE(ReconnectPolicy::shouldRestoreSession(previous, current, signedOut), restores);
    }
};

QTEST_GUILESS_MAIN(ConnectivityTests)
#include "tst_connectivity.moc"
