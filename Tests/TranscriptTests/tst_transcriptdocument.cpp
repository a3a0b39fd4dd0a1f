// The editable transcript against the local service over real HTTP: saves in edit order, a
// refused save keeping its edits queued and visible across reloads, speaker assignments keeping
// splits and blocks, answers for another meeting dropped, and the search and playback models
// following the regrouped blocks.

#include "tst_transcriptdocument.h"

#include "Await.h"
#include "ListModelChecker.h"
#include "LocalServiceFixture.h"
#include "RoundTrip.h"
#include "Transcript/TranscriptDocument.h"
#include "Transcript/TranscriptPlaybackTracker.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "Transcript/TranscriptSearchModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)

using namespace Qt::StringLiterals;

namespace {

const QString meeting = u"weekly-product-sync-0224"_s;
QString seg(int n)
{
    return meeting + u"-s0"_s + QString::number(n);
}

struct Fixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    TranscriptDocument doc;
    std::unique_ptr<QAbstractItemModelTester> checker = TestSupport::checkListModel(doc.blocks());
    QStringList requests; // "METHOD path" in arrival order
    QList<QJsonObject> bodies;

    Fixture()
    {
        server->setObserver([this](const LocalService::Request &r) {
            requests.append(QString::fromLatin1(r.method) + u' ' + r.path);
            bodies.append(QJsonDocument::fromJson(r.body).object());
        });
        setUp(doc);
    }

    void setUp(TranscriptDocument &d)
    {
        d.setApi(&api);
        d.setTeamId(u"tm_lumen"_s);
        d.setReviewUriId(meeting);
    }

    // The body of the last such request ("METHOD path").
    QJsonObject lastBody(const QString &request) const
    {
        for (qsizetype i = requests.size() - 1; i >= 0; --i)
            if (requests[i] == request)
                return bodies[i];
        return {};
    }

    qsizetype count(const QString &prefix) const
    {
        return std::count_if(requests.cbegin(), requests.cend(),
                             [&](const QString &r) { return r.startsWith(prefix); });
    }

    // What the service holds now, read by a document of its own.
    QStringList serviceTexts()
    {
        TranscriptDocument fresh;
        setUp(fresh);
        TestSupport::await(fresh.load());
        QStringList texts;
        for (const MeetingTranscriptGroup &g : fresh.groups())
            texts.append(g.text);
        return texts;
    }
};

// A field of the first operation a segment save sent.
QString firstOp(const QJsonObject &body, const char *key)
{
    return body.value(u"ops"_s).toArray().at(0).toObject().value(QLatin1String(key)).toString();
}

QStringList texts(const TranscriptDocument &doc)
{
    QStringList out;
    for (const MeetingTranscriptGroup &g : doc.groups())
        out.append(g.text);
    return out;
}

const QString transcriptPath =
    u"PATCH /team/tm_lumen/reviews/weekly-product-sync-0224/transcript"_s;
const QString segmentsPath =
    u"PATCH /team/tm_lumen/reviews/weekly-product-sync-0224/transcript/segments"_s;

} // namespace

void TranscriptDocumentTests::loadFailuresSayWhy_data()
{
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<int>("refusal"); // HTTP status of the file download; 0: not refused
    QTest::addColumn<QString>("expected");
    QTest::newRow("scheduled, no file")
        << u"harbor-pilot-kickoff"_s << 0
        << u"The transcript will appear here once the meeting starts."_s;
    QTest::newRow("failed, no file")
        << u"board-prep-failed"_s << 0 << u"No transcript file was produced for this meeting."_s;
    QTest::newRow("download refused: the service's words")
        << meeting << 404 << u"Transcript gone"_s;
    QTest::newRow("download broken: a plain text")
        << meeting << -1 << u"Could not load the transcript."_s;
}

void TranscriptDocumentTests::loadFailuresSayWhy()
{
    QFETCH(QString, meeting);
    QFETCH(int, refusal);
    QFETCH(QString, expected);
    Fixture f;
    if (refusal != 0)
        f.server->override("GET", u"/download/:uploadId/file/:fileId"_s,
                           [refusal](const LocalService::Request &, LocalService::Reply &reply) {
                               if (refusal > 0)
                                   reply.error(refusal, u"not_found"_s, u"Transcript gone"_s);
                               else
                                   reply.drop();
                           });
    f.doc.setReviewUriId(meeting);
    QVERIFY(!TestSupport::await(f.doc.load()));
    QCOMPARE(f.doc.transcriptState(), TranscriptDocument::TranscriptState::Unavailable);
    QCOMPARE(f.doc.unavailableText(), expected);
    QVERIFY(f.doc.groups().isEmpty());
}

// The transcript's other requests refused: a first load says why in place of the transcript (a
// meeting that cannot be read in the words of the meeting page), a reload keeps what is shown
// (with the edits still waiting after a refused save) and says why in the same words until a
// later load succeeds, and the statistics and the contact search fail without a word (the
// statistics stay, the search finds no one) while an edit is still saved.
void TranscriptDocumentTests::otherRequestsRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    // "first load", "reload", "reload after a refused save", "edit" or "search"
    QTest::addColumn<QString>("when");
    // What a first load says in place of the transcript, or a reload beside it.
    QTest::addColumn<QString>("message");
    const QString review = u"/team/:teamId/reviews/:uriId"_s;
    QTest::newRow("meeting, first load")
        << QByteArray("GET") << review << u"first load"_s << u"Could not load meeting details."_s;
    QTest::newRow("download token, first load")
        << QByteArray("POST") << u"/download/:uriId/verify"_s << u"first load"_s
        << u"Service down"_s;
    QTest::newRow("meeting, reload")
        << QByteArray("GET") << review << u"reload"_s << u"Could not load meeting details."_s;
    QTest::newRow("meeting, reload after a refused save")
        << QByteArray("GET") << review << u"reload after a refused save"_s
        << u"Could not load meeting details."_s;
    QTest::newRow("statistics after a save")
        << QByteArray("GET") << review + u"/speakers"_s << u"edit"_s << QString();
    QTest::newRow("contact search")
        << QByteArray("GET") << u"/team/:teamId/contacts/search"_s << u"search"_s << QString();
}

void TranscriptDocumentTests::otherRequestsRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QString, when);
    QFETCH(QString, message);
    Fixture f;
    const auto refuse = [](const LocalService::Request &, LocalService::Reply &reply) {
        reply.error(500, u"server_error"_s, u"Service down"_s);
    };
    if (when == u"first load") {
        f.server->override(method, route, refuse);
        QVERIFY(!TestSupport::await(f.doc.load()));
        QCOMPARE(f.doc.transcriptState(), TranscriptDocument::TranscriptState::Unavailable);
        QCOMPARE(f.doc.unavailableText(), message);
        QVERIFY(f.doc.groups().isEmpty());
        return;
    }
    QVERIFY(TestSupport::await(f.doc.load()));
    TestSupport::await(f.doc.refreshSpeakerStats());
    const QStringList shown = texts(f.doc);
    const QList<SpeakerStat> stats = f.doc.speakerStats();
    QVERIFY(!stats.isEmpty());
    f.server->override(method, route, refuse);
    if (when.startsWith(u"reload")) {
        QStringList expected = shown;
        if (when == u"reload") {
            QVERIFY(!TestSupport::await(f.doc.load()));
        } else {
            f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                               refuse);
            f.doc.editText(seg(1), u"The checklist is merged."_s);
            expected[1] = u"The checklist is merged."_s;
            QTRY_VERIFY(f.doc.saveFailed());
            QTRY_VERIFY(!f.doc.errorText().isEmpty());
            QCOMPARE(f.doc.unsavedEditCount(), 1);
            f.server->dropOverride("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s);
        }
        QCOMPARE(texts(f.doc), expected);
        QCOMPARE(f.doc.transcriptState(), TranscriptDocument::TranscriptState::Ready);
        QCOMPARE(f.doc.errorText(), message);
        QVERIFY(!f.doc.busy());
        f.server->dropOverride(method, route);
        QVERIFY(TestSupport::await(f.doc.load()));
        QVERIFY(f.doc.errorText().isEmpty());
        QCOMPARE(texts(f.doc), expected);
    } else if (when == u"edit") {
        const qsizetype asked =
            f.count(u"GET /team/tm_lumen/reviews/"_s + meeting + u"/speakers"_s);
        f.doc.editText(seg(1), u"The checklist is merged."_s);
        QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
        QTRY_VERIFY(f.count(u"GET /team/tm_lumen/reviews/"_s + meeting + u"/speakers"_s) > asked);
        QVERIFY(TestSupport::roundTrip(f.api));
        QCOMPARE(f.doc.speakerStats().size(), stats.size());
        QVERIFY(f.doc.editErrorText().isEmpty());
        QVERIFY(!f.doc.saveFailed());
        QCOMPARE(f.serviceTexts(), texts(f.doc));
    } else {
        QVERIFY(TestSupport::await(f.doc.searchContacts(u"Ana"_s)).isEmpty());
        QCOMPARE(texts(f.doc), shown);
    }
}

void TranscriptDocumentTests::editsSaveInOrderAndReachTheService()
{
    Fixture f;
    const bool loaded = TestSupport::await(f.doc.load());
    QVERIFY2(loaded, qPrintable(f.doc.errorText() + u" / "_s + f.doc.unavailableText() + u" / "_s +
                                f.requests.join(u", ")));
    QCOMPARE(f.doc.groups().size(), 8);
    const int version = f.doc.transcriptVersion();

    const QString right = f.doc.splitSegment(seg(0), 17); // after "Morning everyone."
    // The caret goes to the start of the new block; a text edit then leaves none.
    QCOMPARE(f.doc.focusBlockId(), right);
    QCOMPARE(f.doc.focusOffset(), 0);
    f.doc.editText(seg(1), u"  The checklist is merged. "_s);
    QVERIFY(!f.doc.hasFocusTarget());
    // Shown at once, before any answer.
    QCOMPARE(f.doc.groups().size(), 9);
    QCOMPARE(f.doc.groups()[1].id, right);
    QCOMPARE(f.doc.groups()[1].speakerName, u"Ana Ortiz"_s); // the parent's speaker
    QCOMPARE(f.doc.groups()[2].text, u"The checklist is merged."_s);
    QCOMPARE(f.doc.transcriptVersion(), version + 2);
    QCOMPARE(f.doc.unsavedEditCount(), 2);

    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    QVERIFY(!f.doc.saveFailed());
    QVERIFY(f.doc.editErrorText().isEmpty());
    // One request per edit, in edit order; statistics refreshed after the saves.
    QCOMPARE(f.count(segmentsPath), 2);
    const qsizetype first = f.requests.indexOf(segmentsPath);
    QCOMPARE(firstOp(f.bodies[first], "type"), u"split"_s);
    QCOMPARE(firstOp(f.bodies[first], "newSegmentId"), right);
    QCOMPARE(firstOp(f.bodies[f.requests.lastIndexOf(segmentsPath)], "type"), u"editText"_s);
    QVERIFY(f.count(u"GET /team/tm_lumen/reviews/weekly-product-sync-0224/speakers"_s) >= 1);
    QVERIFY(!f.doc.speakerStats().isEmpty());

    const QStringList saved = f.serviceTexts();
    QCOMPARE(saved, texts(f.doc));
    QCOMPARE(saved[0], u"Morning everyone."_s);
    QCOMPARE(saved[1], u"Let's start with the onboarding release, where are we?"_s);
}

void TranscriptDocumentTests::editsDuringTheStatisticsRefreshAreSentOnce()
{
    Fixture f;
    // Statistics answer slowly, so the next edits come while the first save's refresh waits.
    f.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/speakers"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            reply.after(300, [](LocalService::Reply later) {
                later.json(QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonArray()}});
            });
        });
    QVERIFY(TestSupport::await(f.doc.load()));
    QSignalSpy refreshed(&f.doc, &TranscriptDocument::speakerStatsChanged);
    f.doc.editText(seg(1), u"One."_s);
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    f.doc.editText(seg(2), u"Two."_s);
    f.doc.editText(seg(3), u"Three."_s);
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    // Each save's refresh has answered, the last one's too: the saves are over.
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 3, 15000);
    QStringList sent;
    for (qsizetype i = 0; i < f.requests.size(); ++i)
        if (f.requests[i] == segmentsPath)
            sent.append(firstOp(f.bodies[i], "text"));
    QCOMPARE(sent, (QStringList{u"One."_s, u"Two."_s, u"Three."_s}));
    QCOMPARE(f.serviceTexts().mid(1, 3), (QStringList{u"One."_s, u"Two."_s, u"Three."_s}));
}

void TranscriptDocumentTests::refusedSaveKeepsEditsQueuedAcrossReloads()
{
    Fixture f;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.error(500, u"server_error"_s, u"Saving is down"_s);
                       });
    QVERIFY(TestSupport::await(f.doc.load()));
    const QStringList before = texts(f.doc);
    const qsizetype loadsBefore = f.requests.count(u"GET /team/tm_lumen/reviews/"_s + meeting);

    f.doc.editText(seg(2), u"First unsaved edit."_s);
    f.doc.editText(seg(3), u"Second unsaved edit."_s);
    QTRY_VERIFY(f.doc.saveFailed());
    QCOMPARE(f.doc.editErrorText(), u"Saving is down"_s);
    // The refused edit and the one behind it wait; nothing is shown as saved.
    QCOMPARE(f.doc.unsavedEditCount(), 2);
    QCOMPARE(f.count(segmentsPath), 1);
    // The transcript was read again from the service, and both edits are still on screen.
    QTRY_VERIFY(f.requests.count(u"GET /team/tm_lumen/reviews/"_s + meeting) > loadsBefore);
    QTRY_VERIFY(!f.doc.busy());
    QCOMPARE(texts(f.doc)[2], u"First unsaved edit."_s);
    QCOMPARE(texts(f.doc)[3], u"Second unsaved edit."_s);

    // Any later reload lays them over the service's transcript again.
    QVERIFY(TestSupport::await(f.doc.load()));
    QCOMPARE(texts(f.doc)[2], u"First unsaved edit."_s);
    QCOMPARE(texts(f.doc)[3], u"Second unsaved edit."_s);
    QCOMPARE(f.doc.unsavedEditCount(), 2);
    QCOMPARE(f.serviceTexts(), before);

    // A retry sends the refused edit first again; discarding shows the service's transcript.
    f.doc.retrySaves();
    QTRY_VERIFY(f.doc.saveFailed());
    QCOMPARE(f.count(segmentsPath), 2);
    QCOMPARE(firstOp(f.bodies[f.requests.lastIndexOf(segmentsPath)], "segmentId"), seg(2));
    f.doc.discardUnsavedEdits();
    QCOMPARE(f.doc.unsavedEditCount(), 0);
    QTRY_COMPARE(texts(f.doc), before);
}

void TranscriptDocumentTests::reloadWhileSavingKeepsTheEdit()
{
    Fixture f;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.after(400, [](LocalService::Reply later) {
                               later.error(503, u"busy"_s, u"Try again later"_s);
                           });
                       });
    QVERIFY(TestSupport::await(f.doc.load()));
    f.doc.editText(seg(2), u"Edited while saving."_s);
    QTRY_VERIFY(f.doc.saving());
    // A reload answering while the save is on its way leaves the edit on screen ...
    QVERIFY(TestSupport::await(f.doc.load()));
    QVERIFY(f.doc.saving());
    QCOMPARE(texts(f.doc)[2], u"Edited while saving."_s);
    // ... and so does the refusal and the reload after it.
    QTRY_VERIFY(f.doc.saveFailed());
    QTRY_VERIFY(!f.doc.busy());
    QCOMPARE(texts(f.doc)[2], u"Edited while saving."_s);
    QCOMPARE(f.doc.unsavedEditCount(), 1);
    QCOMPARE(f.doc.editErrorText(), u"Try again later"_s);
}

// A save the client cancels is no failure: no banner, no error text, and the edit waits to go
// out, first, with the next one.
void TranscriptDocumentTests::cancelledSaveWaitsWithoutAFailure()
{
    Fixture f;
    bool cancelNext = true;
    APIClient *api = &f.api;
    f.server->override(
        "PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
        [&cancelNext, api](const LocalService::Request &, LocalService::Reply &reply) {
            if (std::exchange(cancelNext, false)) {
                QTimer::singleShot(0, api, [api] {
                    for (QNetworkReply *transfer : api->session()->findChildren<QNetworkReply *>())
                        transfer->abort();
                });
                return;
            }
            reply.envelope(QJsonObject{{u"metadata"_s, QJsonObject()}});
        });
    QVERIFY(TestSupport::await(f.doc.load()));
    f.doc.editText(seg(2), u"Cancelled on its way."_s);
    QTRY_VERIFY(f.count(segmentsPath) == 1 && !f.doc.savesUnderWay());
    QVERIFY(!f.doc.saveFailed());
    QVERIFY(f.doc.editErrorText().isEmpty());
    QCOMPARE(f.doc.unsavedEditCount(), 1);
    QCOMPARE(texts(f.doc)[2], u"Cancelled on its way."_s);

    f.doc.editText(seg(3), u"Edited after it."_s);
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    QVERIFY(!f.doc.saveFailed());
    QCOMPARE(f.count(segmentsPath), 3);
    const qsizetype resent = f.requests.indexOf(segmentsPath, f.requests.indexOf(segmentsPath) + 1);
    QCOMPARE(firstOp(f.bodies[resent], "segmentId"), seg(2));
    QCOMPARE(firstOp(f.bodies[f.requests.lastIndexOf(segmentsPath)], "segmentId"), seg(3));
}

void TranscriptDocumentTests::keptEditsStopAtTheLimitAndReturnToTheirAccount()
{
    Fixture f;
    // Saves are taken, slowly: the keeper's time runs out while the first is on its way.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.after(500, [](LocalService::Reply later) {
                               later.envelope(QJsonObject{{u"metadata"_s, QJsonObject()}});
                           });
                       });
    QString user = u"u_ana"_s;
    TranscriptSaveKeeper keeper;
    keeper.setLimit(std::chrono::milliseconds(100));
    keeper.setUserSource([&user] { return user; });
    QSignalSpy settled(&keeper, &TranscriptSaveKeeper::settled);
    auto *closing = new TranscriptDocument;
    f.setUp(*closing);
    closing->setKeeper(&keeper);
    QVERIFY(TestSupport::await(closing->load()));
    closing->editText(seg(2), u"Taken before the limit."_s);
    closing->editText(seg(3), u"Kept after the limit."_s);
    keeper.keep(closing);
    QCOMPARE(closing->parent(), &keeper);
    // The one on its way ends and is taken; the one behind it is not sent.
    QTRY_COMPARE(keeper.keptCount(), 1);
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled.first().at(1).toString(), meeting);
    // A save sent after it would have reached the service before a later round trip's answer.
    QVERIFY(TestSupport::roundTrip(f.api));
    QCOMPARE(f.count(segmentsPath), 1);

    // Another account showing the meeting gets nothing of it ...
    user = u"u_ben"_s;
    TranscriptDocument other;
    f.setUp(other);
    other.setKeeper(&keeper);
    QVERIFY(TestSupport::await(other.load()));
    QCOMPARE(other.unsavedEditCount(), 0);
    QVERIFY(!other.saveFailed());
    QCOMPARE(keeper.keptCount(), 1);

    // ... its own account gets the edit back, waiting for a retry.
    user = u"u_ana"_s;
    TranscriptDocument reopened;
    f.setUp(reopened);
    reopened.setKeeper(&keeper);
    QVERIFY(TestSupport::await(reopened.load()));
    QCOMPARE(keeper.count(), 0);
    QCOMPARE(reopened.unsavedEditCount(), 1);
    QVERIFY(reopened.saveFailed());
    QCOMPARE(texts(reopened)[3], u"Kept after the limit."_s);
    reopened.retrySaves();
    QTRY_COMPARE(reopened.unsavedEditCount(), 0);
    QCOMPARE(f.count(segmentsPath), 2);
    QCOMPARE(firstOp(f.lastBody(segmentsPath), "segmentId"), seg(3));
}

// Quitting with an open view's edit unsaved (the service away): the keeper lists it, with whose
// it is, and a keeper of the next start that gets it back sends it once the service is there.
void TranscriptDocumentTests::openViewsEditsOutliveTheProgram()
{
    Fixture f;
    TranscriptSaveKeeper keeper;
    keeper.setUserSource([] { return u"u_ana"_s; });
    f.doc.setKeeper(&keeper);
    QVERIFY(TestSupport::await(f.doc.load()));
    f.server->goAway();
    f.doc.editText(seg(2), u"Typed before quitting."_s);
    QTRY_VERIFY(f.doc.saveFailed());
    QVERIFY(!keeper.savesUnderWay());
    const QList<TranscriptSaveKeeper::Stored> unsaved = keeper.unsavedEdits();
    QCOMPARE(unsaved.size(), 1);
    const SaveKeeperBase::Key key{u"u_ana"_s, u"tm_lumen"_s, u"transcript"_s, meeting};
    QVERIFY(unsaved.first().key == key);
    QCOMPARE(unsaved.first().edits.size(), 1);
    QCOMPARE(unsaved.first().edits.first().first().text, u"Typed before quitting."_s);

    TranscriptSaveKeeper next;
    next.setUserSource([] { return u"u_ana"_s; });
    next.restore(unsaved.first());
    QCOMPARE(next.keptKeys().size(), 1);
    QVERIFY(f.server->comeBack());
    QVERIFY(next.resend(key, &f.api));
    QTRY_COMPARE(next.count(), 0);
    QCOMPARE(f.serviceTexts()[2], u"Typed before quitting."_s);
}

void TranscriptDocumentTests::speakerAssignmentKeepsSplitsAndBlocks()
{
    Fixture f;
    QVERIFY(TestSupport::await(f.doc.load()));
    const QString right = f.doc.splitSegment(seg(0), 17);
    f.doc.mergeBlock(seg(1)); // the service lays out blocks and joins s01 to the new part
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    QVERIFY(f.doc.metadata()->blocks && !f.doc.metadata()->blocks->isEmpty());
    QCOMPARE(f.doc.groups().size(), 8);
    QCOMPARE(f.doc.groups()[1].segmentIds, (QStringList{right, seg(1)}));

    // Through the service's answer.
    QVERIFY(TestSupport::await(f.doc.selectSpeaker({seg(2)}, std::nullopt, u"Dana Reyes"_s)));
    const std::optional<ReviewFileMetadata> after = f.doc.metadata();
    const QString dana = after->segments->value(seg(2));
    QCOMPARE(dana, dana.toLower());
    QCOMPARE(after->speakers->value(dana).name, u"Dana Reyes"_s);
    QCOMPARE(after->parts->value(seg(0)).size(), 2);
    QCOMPARE(after->blocks->size(), 8);
    QCOMPARE(f.doc.groups()[2].speakerName, u"Dana Reyes"_s);
    QCOMPARE(f.lastBody(transcriptPath)["speakers"].toObject().value(dana)["name"].toString(),
             u"Dana Reyes"_s);

    // An answer without an overlay: the name matches in another case, so no speaker is sent,
    // and the splits and blocks stay.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.envelope(QJsonObject());
                       });
    QVERIFY(TestSupport::await(f.doc.selectSpeaker({seg(3)}, std::nullopt, u"DANA reyes"_s)));
    QCOMPARE(f.lastBody(transcriptPath)["speakers"].toObject(), QJsonObject());
    QCOMPARE(f.lastBody(transcriptPath)["segments"].toObject().value(seg(3)).toString(), dana);
    QCOMPARE(f.doc.metadata()->parts, after->parts);
    QCOMPARE(f.doc.metadata()->blocks, after->blocks);
    QCOMPARE(f.doc.metadata()->segments->value(seg(3)), dana);
    QCOMPARE(f.doc.groups()[3].speakerName, u"Dana Reyes"_s);
    QCOMPARE(f.doc.allSegmentIds(dana), (QStringList{seg(2), seg(3)}));

    // A speaker linked to a person (an approved suggestion) changes that entry only.
    ReviewSpeakerMeta linked;
    linked.name = u"Dana R."_s;
    linked.contactId = u"ct_9"_s;
    f.doc.applySpeakerEntry(dana, linked);
    QCOMPARE(f.doc.metadata()->parts, after->parts);
    QCOMPARE(f.doc.metadata()->blocks, after->blocks);
    QCOMPARE(f.doc.groups()[2].speakerName, u"Dana R."_s);

    // A refused assignment says why and changes nothing.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.error(400, u"unknown_speaker"_s, u"Unknown speaker"_s);
                       });
    const TranscriptGroups shown = f.doc.groups();
    QVERIFY(!TestSupport::await(f.doc.selectSpeaker({seg(4)}, dana, u"Dana Reyes"_s)));
    QCOMPARE(f.doc.editErrorText(), u"Unknown speaker"_s);
    QCOMPARE(f.doc.groups(), shown);
    QVERIFY(!f.doc.assigningSpeaker());
}

void TranscriptDocumentTests::speakerChangeDuringASaveOutlivesItsAnswer()
{
    Fixture f;
    QVERIFY(TestSupport::await(f.doc.load()));
    // The save answers late, with the overlay as the service held it before the speaker change.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.after(400, [](LocalService::Reply later) {
                               later.envelope(QJsonObject{{u"metadata"_s, QJsonObject()}});
                           });
                       });
    f.doc.editText(seg(2), u"Edited."_s);
    QTRY_VERIFY(f.doc.saving());
    QVERIFY(TestSupport::await(f.doc.selectSpeaker({seg(4)}, std::nullopt, u"Dana Reyes"_s)));
    QCOMPARE(f.doc.groups()[4].speakerName, u"Dana Reyes"_s);
    const qsizetype loads = f.requests.count(u"GET /team/tm_lumen/reviews/"_s + meeting);
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
    // The older answer is not the last word: the transcript is read again.
    QTRY_VERIFY(f.requests.count(u"GET /team/tm_lumen/reviews/"_s + meeting) > loads);
    QTRY_VERIFY(!f.doc.busy());
    QCOMPARE(f.doc.groups()[4].speakerName, u"Dana Reyes"_s);
}

void TranscriptDocumentTests::anotherMeetingDropsAnswersOnTheirWay()
{
    Fixture f;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [](const LocalService::Request &, LocalService::Reply &reply) {
                           reply.after(300, [](LocalService::Reply later) {
                               later.error(500, u"server_error"_s, u"Too late"_s);
                           });
                       });
    QVERIFY(TestSupport::await(f.doc.load()));
    f.doc.editText(seg(2), u"Edited"_s);
    QTRY_VERIFY(f.doc.saving());
    f.doc.setReviewUriId(u"harbor-discovery-call"_s);
    QCOMPARE(f.doc.unsavedEditCount(), 0);
    QVERIFY(f.doc.groups().isEmpty());
    QVERIFY(TestSupport::await(f.doc.load()));
    const QStringList other = texts(f.doc);
    // The refused save of the first meeting answers meanwhile.
    QVERIFY(TestSupport::answersRead(*f.server, f.api, segmentsPath + u" 500"_s, 1));
    QVERIFY(f.doc.editErrorText().isEmpty());
    QVERIFY(!f.doc.saveFailed());
    QCOMPARE(texts(f.doc), other);
}

void TranscriptDocumentTests::searchAndTrackingFollowEdits()
{
    Fixture f;
    TranscriptSearchModel search;
    auto searchChecker = TestSupport::checkListModel(&search);
    search.setSource(f.doc.blocks());
    TranscriptPlaybackTracker tracker;
    tracker.setTranscript(f.doc.blocks());
    tracker.setReady(true);
    tracker.setTime(20.0);
    QVERIFY(TestSupport::await(f.doc.load()));
    QCOMPARE(search.count(), 8);
    QCOMPARE(tracker.groupId(), seg(2)); // 17.16 s – 23.88 s
    QCOMPARE(tracker.segmentId(), seg(2));

    search.setQuery(u"@ben friday"_s);
    QVERIFY(search.searching());
    QCOMPARE(search.matchCount(), 1); // Ben's "Friday holds ..."; Ana's Friday is not his
    QCOMPARE(search.data(search.index(0), TranscriptSearchModel::SourceRowRole).toInt(), 4);
    const QVariantList marks =
        search.data(search.index(0), TranscriptSearchModel::HighlightsRole).toList();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].toMap()["start"].toInt(), 0);

    // An edit regroups: the search and the tracker follow without waiting for the clock.
    const QString right = f.doc.splitSegment(seg(2), 36); // "...in staging." | "I need ..."
    QCOMPARE(tracker.groupId(), right);
    f.doc.editText(seg(7), u"Friday works for me too."_s); // Ben again
    QCOMPARE(search.matchCount(), 2);
    tracker.setReady(false);
    QVERIFY(tracker.groupId().isEmpty());
    QTRY_COMPARE(f.doc.unsavedEditCount(), 0);
}

// A transcript of many timed words, its segments listed out of time order (segment `i` starts at
// `order(i)` seconds), a hundred words a segment each a hundredth of a second apart.
static TranscriptGroups longTranscript(const QString &prefix, int segments,
                                       const std::function<double(int)> &order)
{
    QJsonArray list;
    for (int i = 0; i < segments; ++i) {
        const double start = order(i);
        QJsonArray words;
        QStringList text;
        for (int w = 0; w < 100; ++w) {
            words.append(QJsonObject{{u"text"_s, u"w"_s},
                                     {u"start"_s, start + w * 0.01},
                                     {u"end"_s, start + w * 0.01 + 0.005}});
            text.append(u"w"_s);
        }
        list.append(QJsonObject{{u"id"_s, prefix + QString::number(i)},
                                {u"speaker"_s, i % 2 ? u"A"_s : u"B"_s},
                                {u"start"_s, start},
                                {u"end"_s, start + 1},
                                {u"text"_s, text.join(u' ')},
                                {u"words"_s, words}});
    }
    return TranscriptFormatter::groups(
        TranscriptFilePayload::fromJson(QJsonObject{{u"segments"_s, list}}), {});
}

// A transcript too long to index on the window's thread is followed once its index is built
// apart: the word spoken is the one a short transcript would give, a regrouping keeps following,
// and of two transcripts given in turn the newer is followed.
void TranscriptDocumentTests::aLongTranscriptIsFollowedOnceIndexed()
{
    const auto backwards = [](int i) { return 2000.0 - 2 * i; };
    TranscriptBlocksModel blocks;
    blocks.setGroups(longTranscript(u"a"_s, 1000, backwards));
    TranscriptPlaybackTracker tracker;
    tracker.setTranscript(&blocks);
    tracker.setReady(true);
    tracker.setTime(1000.42); // segment 500 starts at 1000
    QTRY_COMPARE(tracker.wordId(), u"a500#42"_s);
    QCOMPARE(tracker.segmentId(), u"a500"_s);

    blocks.setGroups(longTranscript(u"b"_s, 1000, backwards));
    QTRY_COMPARE(tracker.wordId(), u"b500#42"_s);

    blocks.setGroups(longTranscript(u"c"_s, 1000, backwards));
    blocks.setGroups(longTranscript(u"d"_s, 1000, backwards));
    QTRY_COMPARE(tracker.wordId(), u"d500#42"_s);
    // The earlier one's index, built meanwhile, is never followed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(tracker.wordId(), u"d500#42"_s);
}

void TranscriptDocumentTests::modelsReadFromQml()
{
    Fixture f;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QList<QQmlError> warnings;
    engine.setOutputWarningsToStandardError(false);
    connect(&engine, &QQmlEngine::warnings, this,
            [&](const QList<QQmlError> &list) { warnings += list; });
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Mivra.Transcript
        QtObject {
            id: root
            property TranscriptDocument document: TranscriptDocument {}
            property TranscriptSearchModel search: TranscriptSearchModel {
                source: root.document.blocks
                query: "@ana release"
            }
            property TranscriptPlaybackTracker tracker: TranscriptPlaybackTracker {
                transcript: root.document.blocks
                time: 20
                ready: root.document.transcriptState === TranscriptDocument.Ready
            }
            readonly property string spoken: tracker.groupId
            readonly property int found: search.matchCount
        })",
                      QUrl(u"qrc:/TranscriptTest.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *document = root->property("document").value<TranscriptDocument *>();
    QVERIFY(document);
    f.setUp(*document);
    QVERIFY(TestSupport::await(document->load()));
    QCOMPARE(root->property("spoken").toString(), seg(2));
    QCOMPARE(root->property("found").toInt(), 3); // Ana speaks of the release three times
    auto *search = root->property("search").value<TranscriptSearchModel *>();
    const QHash<int, QByteArray> roles = search->roleNames();
    QCOMPARE(search->data(search->index(0), roles.key("speakerName")).toString(), u"Ana Ortiz"_s);
    QCOMPARE(search->data(search->index(0), roles.key("startText")).toString(), u"00:03"_s);
    const QVariantList tokens = search->data(search->index(0), roles.key("wordTokens")).toList();
    QCOMPARE(tokens.first().toMap()[u"text"_s].toString(), u"Morning"_s);
    QCOMPARE(tokens.first().toMap()[u"id"_s].toString(), seg(0) + u"#0"_s);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}
