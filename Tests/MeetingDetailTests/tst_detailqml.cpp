// The meeting page's model as a view sees it: declared in QML, fed its dependencies, read through
// bindings that follow a load.

#include "DetailFixture.h"
#include "QmlHarness.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Loads an inline QML Item that owns a MeetingDetailModel, then drives that model from C++ through
// one load and reads the results back from the Item's bound properties. The plugin imports keep
// statically linked QML modules in the binary, so the import statements inside the string can
// resolve.
Q_IMPORT_QML_PLUGIN(Mivra_MeetingDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)

using namespace Qt::StringLiterals;

class DetailQmlTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bindingsFollowALoad();
};

void DetailQmlTest::bindingsFollowALoad()
{
    // Declared before the harness so it is destroyed after it: the model created in QML holds a
    // pointer to the fixture's API.
    DetailTest::Fixture f;
    TestSupport::QmlHarness qml;
    QQuickItem *root = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.MeetingDetail
        import Mivra.Transcript
        Item {
            readonly property MeetingDetailModel detail: MeetingDetailModel {}
            readonly property string shownTitle: detail.title
            readonly property bool waiting: detail.loading
            readonly property int items: detail.actionItems.length
            readonly property int lanes: detail.speakerLanes.length
            readonly property int markers: detail.playbackMarkers.length
            readonly property bool transcriptReady:
                detail.transcriptState === MeetingDetailState.Ready
            // The editable transcript the page's editor works on.
            readonly property TranscriptDocument document: detail.transcriptDocument
            readonly property int blocks: document ? document.blocks.count : -1
            readonly property string firstItem:
                detail.actionItems.length > 0 ? detail.actionItems[0].text : ""
        }
    )");
    QVERIFY(root);
    // A failing binding only logs a warning and leaves its property at a default, so warnings are
    // checked here and again after the load.
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    auto *model = root->property("detail").value<MeetingDetailModel *>();
    QVERIFY(model);
    // The model reports loading before it has an API or a review, which gives the later check for
    // false its meaning.
    QVERIFY(root->property("waiting").toBool());

    model->setApi(&f.api);
    model->setTeamId(u"tm_lumen"_s);
    model->setReview(f.reviewOf(u"weekly-product-sync-0224"_s));
    TestSupport::await(model->loader()->load());
    // Above zero rules out both an empty document and the -1 used for no document; the next check
    // expects one block per transcript group.
    QVERIFY(root->property("blocks").toInt() > 0);
    QCOMPARE(root->property("blocks").toInt(), int(model->transcript().size()));
    QVERIFY(!root->property("waiting").toBool());
    QVERIFY(!root->property("shownTitle").toString().isEmpty());
    QCOMPARE(root->property("items").toInt(), 3);
    QCOMPARE(root->property("lanes").toInt(), 3);
    QVERIFY(root->property("transcriptReady").toBool());
    QVERIFY(!root->property("firstItem").toString().isEmpty());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    // Ends the model's polls while the fixture they send requests to still exists.
    model->stop();
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailQmlTest, Gui)
#include "tst_detailqml.moc"
