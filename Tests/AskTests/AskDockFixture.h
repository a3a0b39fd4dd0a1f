#pragma once

#include "Features/Ask/AskDockModel.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QQuickItem>
#include <QTest>

// The program's dock, open with its privacy note dismissed (unless asked), and its view at 400 x
// 760.
struct DockView {
    AskDockModel dock;
    TestSupport::QmlHarness qml;
    QQuickItem *view = nullptr;

    explicit DockView(WindowFixture &fixture, bool privacyDismissed = true)
        : dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
               fixture.app->linkOpener(), fixture.defaults)
    {
        using namespace Qt::Literals::StringLiterals;
        fixture.app->setAskDock(&dock);
        dock.setPrivacyDismissed(privacyDismissed);
        dock.setOpen(true);
        qml.engine().addImportPath(u"qrc:/"_s);
        view = qml.loadItem(QUrl(u"qrc:/Mivra/Ask/AskDockView.qml"_s),
                            {{u"dock"_s, QVariant::fromValue(&dock)}}, QSize(400, 760));
        if (view)
            view->setHeight(760);
    }

    // Whether the dock has handed the keyboard to its composer, as it does a moment after it came
    // in; on a busy machine that can come after a test's first click or key.
    bool keyboardSettled() const
    {
        using namespace Qt::Literals::StringLiterals;
        const QObject *handOver = view ? view->findChild<QObject *>(u"askFocusTimer"_s) : nullptr;
        return handOver &&
               QTest::qWaitFor([handOver] { return !handOver->property("running").toBool(); },
                               30000);
    }
};
