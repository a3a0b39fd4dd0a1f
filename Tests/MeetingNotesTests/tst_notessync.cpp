// The notes document against the local service over real HTTP and server-sent events: loading,
// saving in batches, retries after failures, and two clients editing one meeting's notes.

#include "NotesFixture.h"

#include "API/NotesApi.h"
#include "Await.h"
#include "ClientIdle.h"
#include "LocalZone.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/PrepMentionSource.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "WaitFor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

const QString meeting = u"weekly-product-sync-0224"_s;
const QString notesPath = u"/team/:teamId/reviews/:uriId/notes"_s;

QStringList numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << u"%1 %2"_s.arg(prefix).arg(i);
    return lines;
}

// Holds every thread of the shared pool until released: work sent apart waits meanwhile.
class PoolHold {
public:
    PoolHold()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i, ++m_held)
            pool->start([gate = m_gate] { gate->acquire(); });
    }
    ~PoolHold() { release(); }
    void release() { m_gate->release(std::exchange(m_held, 0)); }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    int m_held = 0;
};

} // namespace

class NotesSyncTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> service;
    QTemporaryDir dir;
    NotesClient ana, ben;
    QList<QPair<QByteArray, QString>> seen;
    quint16 port = 0;

    void startService(const QString &stateFile = {})
    {
        service = TestSupport::startLocalService(u"demo.json"_s, stateFile);
        port = service->port();
        service->setObserver([this](const LocalService::Request &request) {
            seen.append({request.method, request.path});
        });
    }

    int count(const QByteArray &method, const QString &pathEnd) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [&](const auto &request) {
            return request.first == method && request.second.endsWith(pathEnd);
        }));
    }

    // The notes as the service holds them, read by a third party.
    QString serviceText(NotesClient &client)
    {
        const NotesSnapshot snapshot =
            await(client.api->notes().getNotes(*client.auth->activeTeamId(), meeting));
        QList<NoteBlock> blocks = snapshot.blocks;
        return NotesText::render(blocks);
    }

    // The service's GET of the snapshot, failing while `failing` is set (tests can't fall
    // through an override to the real route).
    void failSnapshotReads(const std::shared_ptr<bool> &failing)
    {
        service->override(
            "GET", notesPath,
            [this, failing](const LocalService::Request &request, LocalService::Reply &reply) {
                if (*failing) {
                    reply.error(500, u"internal"_s, u"Try again"_s);
                    return;
                }
                const QString key = request.param(u"uriId"_s) + u"|shared"_s;
                const QJsonObject doc =
                    service->state().value(u"notes"_s).toObject().value(key).toObject();
                QList<QJsonValue> blocks;
                for (const QJsonValue &b : doc.value(u"blocks"_s).toArray())
                    blocks << b;
                std::stable_sort(blocks.begin(), blocks.end(), [](auto &a, auto &b) {
                    return a[u"sortOrder"_s].toDouble() < b[u"sortOrder"_s].toDouble();
                });
                QJsonArray out;
                for (const QJsonValue &b : blocks)
                    out.append(b);
                reply.envelope(
                    QJsonObject{{u"cursor"_s, QString::number(doc.value(u"seq"_s).toInt())},
                                {u"blocks"_s, out}});
            });
    }

private Q_SLOTS:
    void init()
    {
        seen.clear();
        startService();
        QVERIFY(ana.signIn(service->baseUrl(), dir.filePath(u"ana"_s), u"demo-token"_s));
        QVERIFY(ben.signIn(service->baseUrl(), dir.filePath(u"ben"_s), u"ben-token"_s));
        QCOMPARE(ana.auth->activeTeamId(), ben.auth->activeTeamId());
    }

    void cleanup()
    {
        ana.reset();
        ben.reset();
        service.reset();
    }

    void loadsOnceAndSaves()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        await(notes.load(meeting)); // already loaded: no second request
        QCOMPARE(count("GET", u"/notes"_s), 1);
        QVERIFY(notes.loaded());
        QVERIFY(notes.editable());
        QCOMPARE(notes.text(), QString());

        // An empty document against no blocks sends nothing.
        QVERIFY(await(notes.flush(meeting)));
        QCOMPARE(count("PATCH", u"/notes"_s), 0);
        QCOMPARE(notes.saveStatus(), PrepNotesModel::SaveStatus::idle);

        const QString text =
            u"# Agenda\n• Budget & *timeline*\n☐ Send [deck](https://a.test/?x=1&y=2)\n"
            "1. first\n2. second"_s;
        notes.setText(text);
        notes.scheduleSave(meeting);
        QTRY_COMPARE(notes.saveStatus(), PrepNotesModel::SaveStatus::saved);
        QCOMPARE(notes.text(), text);
        QVERIFY(!notes.isDirty());
        QCOMPARE(serviceText(ben), text);

        // Another client reads the same text, and an unchanged document saves nothing.
        await(ben.notes->load(meeting));
        QCOMPARE(ben.notes->text(), text);
        const int patches = count("PATCH", u"/notes"_s);
        QVERIFY(await(ben.notes->flush(meeting)));
        QCOMPARE(count("PATCH", u"/notes"_s), patches);
    }

    // A save pass that never ends (its request hangs) holds a later flush only so long.
    void aFlushWaitsForAnotherOnlySoLong()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        PrepNotesModel::Timings timings;
        timings.flushWaitMs = 300;
        notes.setTimings(timings);
        service->override("PATCH", notesPath,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.stream(200, "application/json"); // never finishes
                          });
        notes.setEditableText(notes.editableText() + u"\nA line that hangs"_s);
        notes.flush(meeting);
        QTRY_VERIFY(notes.isFlushing());
        QCOMPARE(await(notes.flush(meeting)), false);
        QVERIFY(notes.isFlushing()); // the first pass is still under way
    }

    void largeSaveGoesInBatches()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        notes.setText(numbered(u"line"_s, 250).join(u'\n'));
        QVERIFY(await(notes.flush(meeting)));
        QCOMPARE(count("PATCH", u"/notes"_s), 3);
        QCOMPARE(serviceText(ben), notes.text());
    }

    // Blocks come in any order: the document holds them by sort order (equal ones in the
    // service's order), and its saves diff against that order. A reply without a cursor keeps
    // the one the document has.
    void blocksArriveOutOfOrder()
    {
        QList<QJsonObject> patches;
        const auto block = [](const char *id, const char *text, double order) {
            return QJsonObject{{u"id"_s, QString::fromLatin1(id)},
                               {u"type"_s, u"p"_s},
                               {u"html"_s, QString::fromLatin1(text)},
                               {u"sortOrder"_s, order},
                               {u"version"_s, 1}};
        };
        const QJsonArray blocks{block("c", "three", 3), block("a", "one", 1),
                                block("b2", "two-b", 2), block("b1", "two-a", 2)};
        const QJsonArray saved{block("c", "three", 3), block("b1", "two-a!", 2),
                               block("a", "one", 1), block("b2", "two-b", 2)};
        service->override(
            "GET", notesPath, [&](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{{u"cursor"_s, u"1"_s}, {u"blocks"_s, blocks}});
            });
        service->override("PATCH", notesPath,
                          [&](const LocalService::Request &request, LocalService::Reply &reply) {
                              for (const QJsonValue &patch :
                                   request.json().toObject().value(u"patches"_s).toArray())
                                  patches << patch.toObject();
                              reply.envelope(QJsonObject{{u"blocks"_s, saved}});
                          });
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        QCOMPARE(notes.text(), u"one\ntwo-b\ntwo-a\nthree"_s);

        notes.setText(u"one\ntwo-b\ntwo-a!\nthree"_s);
        QVERIFY(await(notes.flush(meeting)));
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().value(u"op"_s).toString(), u"update"_s);
        QCOMPARE(patches.first().value(u"blockId"_s).toString(), u"b1"_s);
        QCOMPARE(notes.text(), u"one\ntwo-a!\ntwo-b\nthree"_s);
        QCOMPARE(notes.cursor(), std::optional<QString>(u"1"_s));
    }

    // A failed load leaves nothing to edit or save: an empty document must never replace the
    // real notes. Retrying loads them.
    void failedLoadIsNotEditable()
    {
        await(ana.notes->load(meeting));
        ana.notes->setText(u"Real notes"_s);
        QVERIFY(await(ana.notes->flush(meeting)));

        auto failing = std::make_shared<bool>(true);
        failSnapshotReads(failing);
        PrepNotesModel &notes = *ben.notes;
        await(notes.load(meeting));
        QVERIFY(notes.loaded());
        QVERIFY(notes.loadFailed());
        QVERIFY(!notes.editable());
        QCOMPARE(notes.errorText(), u"Try again"_s);
        notes.setText(QString());
        notes.scheduleSave(meeting);
        QVERIFY(!await(notes.flush(meeting)));
        // Past the save delay, and whatever it would have sent answered.
        TestSupport::passTimer(50);
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ben.api->session()), 60000);
        QCOMPARE(count("PATCH", u"/notes"_s), 1); // only Ana's

        *failing = false;
        notes.retryLoad();
        QTRY_VERIFY(notes.editable());
        QCOMPARE(notes.text(), u"Real notes"_s);
        QCOMPARE(serviceText(ana), u"Real notes"_s);
    }

    // The second batch of a save fails after the first was stored: the retry starts from the
    // service's state, so the stored lines are not sent again, also when the first re-read
    // fails too.
    void retryAfterPartialFailureHasNoDuplicates_data()
    {
        QTest::addColumn<int>("failedReads"); // reads of the notes refused after the failed save
        QTest::newRow("re-read succeeds") << 0;
        QTest::newRow("re-read fails") << 1;
        QTest::newRow("re-read fails, and again before the retry") << 2;
    }
    void retryAfterPartialFailureHasNoDuplicates()
    {
        QFETCH(int, failedReads);
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        notes.setText(u"X\nY\nZ"_s);
        QVERIFY(await(notes.flush(meeting)));

        // Another writer deletes Z; Ana, not following changes, inserts 150 lines and edits Z,
        // so her second batch (50 inserts and the update of Z) is refused.
        const QString team = *ben.auth->activeTeamId();
        const NotesSnapshot before = await(ben.api->notes().getNotes(team, meeting));
        NotePatch remove;
        remove.op = u"delete"_s;
        remove.blockId = before.blocks.last().id;
        await(ben.api->notes().patchNotes(team, meeting, {remove}));

        auto failing = std::make_shared<bool>(failedReads > 0);
        failSnapshotReads(failing);
        const QString text = u"X\n"_s + numbered(u"new"_s, 150).join(u'\n') + u"\nY\nZ edited"_s;
        notes.setText(text);
        const int patchesBefore = count("PATCH", u"/notes"_s);
        QVERIFY(!await(notes.flush(meeting)));
        QCOMPARE(count("PATCH", u"/notes"_s), patchesBefore + 2);
        QCOMPARE(notes.saveStatus(), PrepNotesModel::SaveStatus::error);

        if (failedReads > 1) {
            // The retry cannot learn what reached the service: it sends nothing, keeps the
            // lines and tries again later.
            const int reads = count("GET", u"/notes"_s);
            QTRY_VERIFY(count("GET", u"/notes"_s) > reads);
            QTRY_VERIFY(!notes.isFlushing());
            QCOMPARE(count("PATCH", u"/notes"_s), patchesBefore + 2);
            QCOMPARE(notes.saveStatus(), PrepNotesModel::SaveStatus::error);
            QCOMPARE(notes.text(), text);
        }
        *failing = false;
        QTRY_COMPARE_WITH_TIMEOUT(notes.saveStatus(), PrepNotesModel::SaveStatus::saved, 5000);
        QCOMPARE(notes.text(), text);
        QCOMPARE(serviceText(ben), text);
    }

    // Long notes are worked out apart from the window, a state of the service and a save's
    // patches alike: a line typed while a save's patches are worked out is neither lost nor
    // sent twice.
    void aLineTypedWhileALongSaveIsWorkedOutIsKept()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        const QString lines = numbered(u"line"_s, 300).join(u'\n');
        notes.setText(lines);
        QVERIFY(await(notes.flush(meeting)));
        QCOMPARE(serviceText(ben), lines);

        PoolHold hold;
        notes.setText(lines + u"\nFirst"_s);
        notes.flush(meeting);
        QVERIFY(notes.isFlushing());
        notes.setText(lines + u"\nFirst\nTyped meanwhile"_s);
        hold.release();
        QTRY_VERIFY_WITH_TIMEOUT(!notes.isFlushing(), 20000);
        QCOMPARE(notes.text(), lines + u"\nFirst\nTyped meanwhile"_s);
        QCOMPARE(serviceText(ben), lines + u"\nFirst"_s);
        QVERIFY(await(notes.flush(meeting)));
        QCOMPARE(serviceText(ben), notes.text());
        QCOMPARE(notes.text(), lines + u"\nFirst\nTyped meanwhile"_s);
    }

    // Both clients follow the change feed and type at once, also on the same line (where the one
    // that saves last keeps its version); both end with the service's text. Long notes are
    // merged apart from the window.
    void twoWritersConverge_data()
    {
        QTest::addColumn<int>("lines"); // lines of the notes beside the three edited
        QTest::newRow("short notes") << 0;
        QTest::newRow("long notes") << 300;
    }
    void twoWritersConverge()
    {
        QFETCH(int, lines);
        PrepNotesModel &a = *ana.notes;
        PrepNotesModel &b = *ben.notes;
        await(a.load(meeting));
        a.setText((u"Agenda\nShared line\nClosing"_s.split(u'\n') + numbered(u"line"_s, lines))
                      .join(u'\n'));
        QVERIFY(await(a.flush(meeting)));
        await(b.load(meeting));
        a.startLiveUpdates(meeting);
        b.startLiveUpdates(meeting);
        QTRY_COMPARE(count("GET", u"/notes/stream"_s), 2);

        QStringList aLines = a.text().split(u'\n'), bLines = b.text().split(u'\n');
        aLines.insert(0, u"From Ana"_s);
        aLines[2] = u"Shared line (Ana)"_s;
        bLines.append(u"From Ben"_s);
        bLines[1] = u"Shared line (Ben)"_s;
        a.setText(aLines.join(u'\n'));
        b.setText(bLines.join(u'\n'));
        a.scheduleSave(meeting);
        b.scheduleSave(meeting);

        const auto settled = [&] {
            return !a.isDirty() && !b.isDirty() && a.text() == b.text() &&
                   a.saveStatus() != PrepNotesModel::SaveStatus::saving &&
                   b.saveStatus() != PrepNotesModel::SaveStatus::saving;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        const QString text = a.text();
        QVERIFY(text.contains(u"From Ana"_s));
        QVERIFY(text.contains(u"From Ben"_s));
        QCOMPARE(text.count(u"Shared line"_s), 1);
        QCOMPARE(text.split(u'\n').size(), 5 + lines);
        QCOMPARE(serviceText(ana), text);
    }

    // The service goes away while Ben follows the notes and Ana saves; once it is back, Ana's
    // retry stores her lines once and Ben's feed picks them up from where it stopped.
    void droppedStreamResumesWithoutLoss()
    {
        const QString stateFile = dir.filePath(u"state.json"_s);
        cleanup();
        QFile::remove(stateFile);
        startService(stateFile);
        QVERIFY(ana.signIn(service->baseUrl(), dir.filePath(u"ana2"_s), u"demo-token"_s));
        QVERIFY(ben.signIn(service->baseUrl(), dir.filePath(u"ben2"_s), u"ben-token"_s));

        PrepNotesModel &a = *ana.notes;
        PrepNotesModel &b = *ben.notes;
        await(a.load(meeting));
        await(b.load(meeting));
        b.startLiveUpdates(meeting);
        QTRY_COMPARE(count("GET", u"/notes/stream"_s), 1);
        a.setText(u"Before the break"_s);
        QVERIFY(await(a.flush(meeting)));
        QTRY_COMPARE(b.text(), u"Before the break"_s);

        // Ben's reads of the patch log that found no service: one after the stream dropped, one
        // after each reconnect.
        int refused = 0;
        QObject context;
        connect(ben.api->session(), &QNetworkAccessManager::finished, &context,
                [&refused](QNetworkReply *reply) {
                    if (reply->url().path().endsWith(u"/notes/patches"_s) &&
                        reply->error() == QNetworkReply::ConnectionRefusedError)
                        ++refused;
                });
        QVERIFY(service->saveState());
        service.reset(); // drops Ben's stream
        a.setText(u"Before the break\nDuring the break"_s);
        QVERIFY(!await(a.flush(meeting)));
        QCOMPARE(a.saveStatus(), PrepNotesModel::SaveStatus::error);
        QTRY_VERIFY_WITH_TIMEOUT(refused >= 2, 15000); // Ben's reconnects fail meanwhile

        service = std::make_unique<LocalService::Server>();
        QVERIFY(service->setStateFile(stateFile));
        LocalService::registerRoutes(*service);
        QVERIFY(service->listenLoopback(port));
        QTRY_COMPARE_WITH_TIMEOUT(a.saveStatus(), PrepNotesModel::SaveStatus::saved, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(b.text(), a.text(), 5000);
        QCOMPARE(b.text(), u"Before the break\nDuring the break"_s);
        QVERIFY(b.isLive());
    }

    // A refused patch log (no access, or the meeting is gone) ends the live updates; a passing
    // failure does not.
    void patchLogRefusalStopsSync_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stops");
        QTest::newRow("403") << 403 << true;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("500") << 500 << false;
    }
    void patchLogRefusalStopsSync()
    {
        QFETCH(int, status);
        QFETCH(bool, stops);
        service->override("GET", notesPath + u"/stream"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(503, u"unavailable"_s, u"Not now"_s);
                          });
        service->override("GET", notesPath + u"/patches"_s,
                          [status](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(status, u"refused"_s, u"Refused"_s);
                          });
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        notes.startLiveUpdates(meeting);
        QTRY_VERIFY(count("GET", u"/notes/patches"_s) >= 1);
        if (stops) {
            QTRY_VERIFY(!notes.isLive());
            const int requests = count("GET", u"/notes/patches"_s);
            QTest::qWait(300); // three reconnect periods, then what they sent has arrived
            QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ana.api->session()), 60000);
            QCOMPARE(count("GET", u"/notes/patches"_s), requests);
        } else {
            QTRY_VERIFY(count("GET", u"/notes/patches"_s) >= 3);
            QVERIFY(notes.isLive());
        }
        QVERIFY(ana.auth->isSignedIn());
    }

    // The shared and personal notes are separate documents; a switch saves first and refuses to
    // drop text it could not save.
    void scopeSwitch()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        notes.setText(u"Shared agenda"_s);
        const int reads = count("GET", u"/notes"_s);
        QVERIFY(await(notes.switchScope(NotesScope::shared, meeting))); // already there
        QCOMPARE(count("GET", u"/notes"_s), reads);

        QVERIFY(await(notes.switchScope(NotesScope::personal, meeting)));
        QCOMPARE(notes.scope(), NotesScope::personal);
        QVERIFY(!notes.switchingScope());
        QCOMPARE(notes.text(), QString());
        QCOMPARE(serviceText(ben), u"Shared agenda"_s); // saved before the switch

        // In the personal notes the editor sees and writes only the user's part.
        const QString withReport =
            AssistantStatusReport::replacingUserText(u"ignored"_s, u"Mine"_s);
        notes.setText(withReport);
        notes.setEditableText(u"Mine, edited"_s);
        QCOMPARE(notes.editableText(), u"Mine, edited"_s);
        QCOMPARE(AssistantStatusReport::section(notes.text()),
                 AssistantStatusReport::section(withReport));
        QVERIFY(await(notes.flush(meeting)));

        // A save that fails keeps the scope and the text.
        service->override("PATCH", notesPath,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Not saved"_s);
                          });
        notes.setEditableText(u"Unsaved"_s);
        QVERIFY(!await(notes.switchScope(NotesScope::shared, meeting)));
        QCOMPARE(notes.scope(), NotesScope::personal);
        QCOMPARE(notes.editableText(), u"Unsaved"_s);
        QVERIFY(!notes.switchingScope());
        notes.stopLiveUpdates();
    }

    // Quick flips of the scope while a switch runs: each later call returns true at once, and the
    // running switch ends on the scope asked for last, with nothing typed lost.
    void scopeFlipsDuringASwitch()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(meeting));
        notes.setText(u"Shared agenda"_s);
        std::optional<LocalService::Reply> held;
        service->override(
            "GET", notesPath,
            [&](const LocalService::Request &request, LocalService::Reply &reply) {
                if (request.query.queryItemValue(u"scope"_s) == u"personal"_s) {
                    held = reply;
                    return;
                }
                reply.envelope(QJsonObject{
                    {u"cursor"_s, u"3"_s},
                    {u"blocks"_s, QJsonArray{QJsonObject{{u"id"_s, u"s"_s},
                                                         {u"html"_s, u"Shared agenda"_s},
                                                         {u"sortOrder"_s, 1}}}}});
            });
        const int reads = count("GET", u"/notes"_s);

        auto running = notes.switchScope(NotesScope::personal, meeting);
        QTRY_VERIFY(held.has_value());
        QVERIFY(notes.switchingScope());
        for (NotesScope flip : {NotesScope::shared, NotesScope::personal, NotesScope::shared}) {
            auto call = notes.switchScope(flip, meeting);
            QVERIFY(call.isReady());
            QVERIFY(await(std::move(call)));
        }
        held->envelope(QJsonObject{{u"cursor"_s, u"1"_s}, {u"blocks"_s, QJsonArray{}}});
        QVERIFY(await(std::move(running)));
        QVERIFY(!notes.switchingScope());
        QCOMPARE(notes.scope(), NotesScope::shared);
        QCOMPARE(count("GET", u"/notes"_s) - reads, 2); // personal once, then shared once
        QCOMPARE(notes.text(), u"Shared agenda"_s);
        service->dropOverride("GET", notesPath);
        QCOMPARE(serviceText(ben), u"Shared agenda"_s); // saved before the first switch
        notes.stopLiveUpdates();
    }

    // A load answer that arrives after the document moved on is not applied.
    void staleLoadIsDropped()
    {
        await(ana.notes->load(meeting));
        ana.notes->setText(u"Shared"_s);
        QVERIFY(await(ana.notes->flush(meeting)));

        service->override(
            "GET", notesPath, [](const LocalService::Request &request, LocalService::Reply &reply) {
                const bool personal = request.query.queryItemValue(u"scope"_s) == u"personal"_s;
                reply.after(personal ? 10 : 300, [personal](LocalService::Reply r) {
                    r.envelope(QJsonObject{
                        {u"cursor"_s, u"9"_s},
                        {u"blocks"_s,
                         QJsonArray{QJsonObject{{u"id"_s, u"b"_s},
                                                {u"html"_s, personal ? u"Personal"_s : u"Old"_s},
                                                {u"sortOrder"_s, 1}}}}});
                });
            });
        PrepNotesModel &notes = *ben.notes;
        auto slow = notes.load(meeting);      // the shared answer comes late
        notes.setScope(NotesScope::personal); // ignored: a load is under way
        QCOMPARE(notes.scope(), NotesScope::shared);
        QVERIFY(await(notes.switchScope(NotesScope::personal, meeting)));
        await(std::move(slow));
        QCOMPARE(notes.text(), u"Personal"_s);
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ben.api->session()), 60000);
        QCOMPARE(notes.text(), u"Personal"_s);
        notes.stopLiveUpdates();
    }

    // People of the workspace and up to 12 askable meetings, loaded once per workspace.
    void mentionCandidates()
    {
        QJsonArray reviews;
        for (int i = 0; i < 30; ++i) {
            QJsonObject review{{u"id"_s, u"r%1"_s.arg(i)},
                               {u"uriId"_s, u"meeting/%1"_s.arg(i)},
                               {u"status"_s, u"ready"_s},
                               {u"title"_s, i == 0 ? u" \t "_s : u" Sync %1 "_s.arg(i)}};
            if (i != 1)
                review.insert(u"callAt"_s, u"2026-03-07T10:00:00Z"_s);
            reviews.append(review);
        }
        service->override("GET", u"/team/:teamId/reviews"_s,
                          [reviews](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.envelope(QJsonObject{{u"reviews"_s, reviews}});
                          });
        PrepMentionSource source;
        source.setApi(ana.api.get());
        source.setAuth(ana.auth.get());
        QSignalSpy changed(&source, &PrepMentionSource::candidatesChanged);
        auto first = source.load();
        auto second = source.load(); // loading already: nothing more
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(count("GET", u"/reviews"_s), 1);

        const QVariantList candidates = source.candidates();
        QList<QVariantMap> people, meetings;
        for (const QVariant &c : candidates)
            (c.toMap().value(u"kind"_s) == u"person"_s ? people : meetings) << c.toMap();
        QVERIFY(!people.isEmpty());
        QCOMPARE(candidates.first().toMap().value(u"kind"_s), u"person"_s);
        const QVariantMap person = people.first();
        QCOMPARE(person.value(u"insertion"_s).toString(),
                 u"@"_s + person.value(u"label"_s).toString() + u" "_s);
        QCOMPARE(meetings.size(), 12);
        QCOMPARE(meetings.at(0).value(u"label"_s), u"Untitled meeting"_s);
        QCOMPARE(meetings.at(0).value(u"detail"_s), u"Mar 7"_s);
        QCOMPARE(meetings.at(0).value(u"insertion"_s),
                 u"[Untitled meeting](https://app.mivra.ai/dashboard/meeting/meeting%2F0) "_s);
        QCOMPARE(meetings.at(1).value(u"label"_s), u"Sync 1"_s);
        QVERIFY(!meetings.at(1).value(u"detail"_s).isValid());
        QCOMPARE(meetings.at(11).value(u"label"_s), u"Sync 11"_s);
        // The day is the user's: a service time near midnight falls on the local day.
        {
            const auto dayIn = [](const QByteArray &zone, const QString &callAt) {
                const TestSupport::LocalZone local(zone);
                const Review review = Review::fromJson(
                    QJsonObject{{u"id"_s, u"r"_s}, {u"uriId"_s, u"r"_s}, {u"callAt"_s, callAt}});
                return PrepMentionSource::meetingCandidate(review, u"https://app.mivra.ai"_s)
                    .value(u"detail"_s)
                    .toString();
            };
            QCOMPARE(dayIn("Asia/Tokyo", u"2026-03-07T22:30:00Z"_s), u"Mar 8"_s);
            QCOMPARE(dayIn("America/Los_Angeles", u"2026-03-07T03:00:00Z"_s), u"Mar 6"_s);
        }

        // Another workspace loads afresh.
        QString other;
        for (const Team &team : ana.auth->teams())
            if (team.id != *ana.auth->activeTeamId())
                other = team.id;
        if (other.isEmpty())
            QSKIP("the seed gives Ana one workspace");
        ana.auth->selectTeam(other);
        QTRY_COMPARE(ana.auth->activeTeamId(), std::optional<QString>(other));
        await(source.load());
        QCOMPARE(count("GET", u"/reviews"_s), 2);
        QCOMPARE(source.loadedTeamId(), std::optional<QString>(other));
    }

    // A failed people or meetings request leaves that group out, says nothing and is not sent
    // again for the workspace, even once the service answers; another workspace loads afresh.
    void failedMentionRequestLeavesItsGroupOut_data()
    {
        QTest::addColumn<bool>("peopleFail");
        QTest::addColumn<bool>("meetingsFail");
        QTest::addColumn<QString>("how");
        QTest::newRow("people: service error") << true << false << u"error"_s;
        QTest::newRow("people: connection dropped") << true << false << u"drop"_s;
        QTest::newRow("meetings: service error") << false << true << u"error"_s;
        QTest::newRow("meetings: not JSON") << false << true << u"page"_s;
        QTest::newRow("both: service error") << true << true << u"error"_s;
    }
    void failedMentionRequestLeavesItsGroupOut()
    {
        QFETCH(bool, peopleFail);
        QFETCH(bool, meetingsFail);
        QFETCH(QString, how);
        const auto fail = [how](const LocalService::Request &, LocalService::Reply &reply) {
            if (how == u"drop"_s)
                reply.drop();
            else if (how == u"page"_s)
                reply.send(200, "<html><body>Bad gateway</body></html>", "text/html");
            else
                reply.error(500, u"internal"_s, u"Try again"_s);
        };
        const QString peoplePattern = u"/team/:teamId"_s;
        const QString meetingsPattern = u"/team/:teamId/reviews"_s;
        if (peopleFail)
            service->override("GET", peoplePattern, fail);
        if (meetingsFail)
            service->override("GET", meetingsPattern, fail);

        const QString team = *ana.auth->activeTeamId();
        const auto requests = [this](const QString &path) {
            return int(std::count_if(seen.begin(), seen.end(), [&](const auto &request) {
                return request.first == "GET" && request.second == path;
            }));
        };
        const auto kinds = [](const PrepMentionSource &source) {
            QSet<QString> found;
            for (const QVariant &c : source.candidates())
                found << c.toMap().value(u"kind"_s).toString();
            return found;
        };
        PrepMentionSource source;
        source.setApi(ana.api.get());
        source.setAuth(ana.auth.get());
        QSignalSpy changed(&source, &PrepMentionSource::candidatesChanged);
        const int peopleBefore = requests(u"/team/"_s + team);
        await(source.load());
        QCOMPARE(changed.count(), 1);
        QSet<QString> expected;
        if (!peopleFail)
            expected << u"person"_s;
        if (!meetingsFail)
            expected << u"meeting"_s;
        QCOMPARE(kinds(source), expected);
        QCOMPARE(requests(u"/team/"_s + team), peopleBefore + 1);
        QCOMPARE(requests(u"/team/"_s + team + u"/reviews"_s), 1);

        // The service answers again: the same workspace is not asked twice.
        if (peopleFail)
            service->dropOverride("GET", peoplePattern);
        if (meetingsFail)
            service->dropOverride("GET", meetingsPattern);
        await(source.load());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(kinds(source), expected);
        QCOMPARE(requests(u"/team/"_s + team), peopleBefore + 1);
        QCOMPARE(requests(u"/team/"_s + team + u"/reviews"_s), 1);

        QString other;
        for (const Team &t : ana.auth->teams())
            if (t.id != team)
                other = t.id;
        QVERIFY(!other.isEmpty());
        ana.auth->selectTeam(other);
        QTRY_COMPARE(ana.auth->activeTeamId(), std::optional<QString>(other));
        const int otherPeople = requests(u"/team/"_s + other);
        await(source.load());
        QCOMPARE(changed.count(), 2);
        QVERIFY(kinds(source).contains(u"person"_s));
        QCOMPARE(requests(u"/team/"_s + other), otherPeople + 1);
        QCOMPARE(requests(u"/team/"_s + other + u"/reviews"_s), 1);
    }

    // A workspace's load that answers after the next workspace's never shows its candidates.
    void mentionLoadOfAnEarlierWorkspaceIsDropped()
    {
        const QString first = *ana.auth->activeTeamId();
        QString second;
        for (const Team &team : ana.auth->teams())
            if (team.id != first)
                second = team.id;
        QVERIFY(!second.isEmpty());
        // Each workspace has one meeting named after it; the first one's answer waits.
        auto held = std::make_shared<std::optional<LocalService::Reply>>();
        const auto meetingOf = [](const QString &team) {
            return QJsonObject{{u"reviews"_s, QJsonArray{QJsonObject{{u"id"_s, u"r"_s + team},
                                                                     {u"uriId"_s, team},
                                                                     {u"status"_s, u"ready"_s},
                                                                     {u"title"_s, team}}}}};
        };
        service->override("GET", u"/team/:teamId/reviews"_s,
                          [=](const LocalService::Request &request, LocalService::Reply &reply) {
                              const QString team = request.param(u"teamId"_s);
                              if (team == first)
                                  held->emplace(reply);
                              else
                                  reply.envelope(meetingOf(team));
                          });
        PrepMentionSource source;
        source.setApi(ana.api.get());
        source.setAuth(ana.auth.get());
        auto earlier = source.load();
        QTRY_VERIFY(held->has_value());
        ana.auth->selectTeam(second);
        QTRY_COMPARE(ana.auth->activeTeamId(), std::optional<QString>(second));
        await(source.load());
        const auto meetingLabels = [&source] {
            QStringList labels;
            for (const QVariant &c : source.candidates())
                if (c.toMap().value(u"kind"_s) == u"meeting"_s)
                    labels << c.toMap().value(u"label"_s).toString();
            return labels;
        };
        QCOMPARE(meetingLabels(), QStringList{second});
        const QVariantList secondCandidates = source.candidates();
        (*held)->envelope(meetingOf(first));
        await(std::move(earlier));
        QCOMPARE(source.candidates(), secondCandidates);
        QCOMPARE(source.loadedTeamId(), std::optional<QString>(second));
    }

    // A burst of change events (one save of five lines) brings one re-read.
    void burstOfEventsRefreshesOnce()
    {
        await(ana.notes->load(meeting));
        PrepNotesModel &notes = *ben.notes;
        await(notes.load(meeting));
        notes.startLiveUpdates(meeting);
        QTRY_COMPARE(count("GET", u"/notes/stream"_s), 1);
        const int reads = count("GET", u"/notes"_s);
        ana.notes->setText(numbered(u"line"_s, 5).join(u'\n'));
        QVERIFY(await(ana.notes->flush(meeting)));
        QTRY_COMPARE(notes.text(), ana.notes->text());
        // Every event is in; a re-read any of them set off has been sent and answered.
        QTRY_COMPARE(notes.cursor(), u"5"_s);
        TestSupport::passTimer(30);
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ben.api->session()), 60000);
        QCOMPARE(count("GET", u"/notes"_s), reads + 1);
        QCOMPARE(notes.cursor(), u"5"_s);
    }

    // Before the document is loaded the live loop asks nothing.
    // A document handed to the keeper with its save failing: retried until the service takes it
    // or, past the keeper's limit, kept (no more requests) until the same notes load again,
    // which take its lines over and save them.
    void keeperSavesWhatTheOwnerLeft_data()
    {
        QTest::addColumn<bool>("backInTime");
        QTest::newRow("service back within the limit") << true;
        QTest::newRow("service back after the limit") << false;
    }
    void keeperSavesWhatTheOwnerLeft()
    {
        QFETCH(bool, backInTime);
        NotesSaveKeeper keeper;
        keeper.setLimit(std::chrono::milliseconds(backInTime ? 20000 : 400));
        PrepNotesModel *notes = ana.notes.get();
        notes->setKeeper(&keeper);
        await(notes->load(meeting));
        const QString text = u"Typed offline\nSecond line"_s;
        service->goAway();
        notes->setText(text);
        notes->requestSave();
        keeper.keep(notes);
        QVERIFY(notes->parent() == &keeper);
        QPointer<PrepNotesModel> kept(ana.notes.release());
        QTRY_COMPARE(kept->saveStatus(), PrepNotesModel::SaveStatus::error);

        if (backInTime) {
            QVERIFY(service->comeBack());
            QTRY_COMPARE_WITH_TIMEOUT(keeper.count(), 0, 5000);
            QTRY_VERIFY(kept.isNull());
            QCOMPARE(serviceText(ben), text);
            return;
        }
        QTRY_COMPARE(keeper.keptUnsavedCount(), 1);
        QVERIFY(service->comeBack());
        QTest::qWait(500); // several retry periods: none is sent any more
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ana.api->session()), 60000);
        QCOMPARE(count("PATCH", u"/notes"_s), 0);
        QVERIFY(kept);

        // Another account's notes of the meeting do not take Ana's lines.
        std::unique_ptr<PrepNotesModel> bens = ben.makeNotes();
        bens->setKeeper(&keeper);
        await(bens->load(meeting));
        QVERIFY(!bens->text().contains(u"Typed offline"_s));
        QCOMPARE(keeper.count(), 1);

        std::unique_ptr<PrepNotesModel> again = ana.makeNotes();
        again->setKeeper(&keeper);
        await(again->load(meeting));
        QCOMPARE(again->text(), text);
        QCOMPARE(keeper.count(), 0);
        QTRY_COMPARE(again->saveStatus(), PrepNotesModel::SaveStatus::saved);
        QCOMPARE(serviceText(ben), text);
    }

    // A document handed over after its account signed out or its workspace changed: no pass can
    // run for it, so it is kept (nothing sent) for the same notes to take over later.
    void keeperKeepsNotesThatCannotBeSavedNow_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("signed out") << true;
        QTest::newRow("another workspace") << false;
    }
    void keeperKeepsNotesThatCannotBeSavedNow()
    {
        QFETCH(bool, signOut);
        NotesSaveKeeper keeper;
        keeper.setLimit(std::chrono::milliseconds(300));
        PrepNotesModel *notes = ana.notes.get();
        notes->setKeeper(&keeper);
        await(notes->load(meeting));
        const QString lumen = *ana.auth->activeTeamId();
        const QString text = u"Typed before the switch"_s;
        notes->setText(text);
        if (signOut) {
            ana.auth->signOut();
            QTRY_VERIFY(!ana.auth->isSignedIn());
        } else {
            ana.auth->selectTeam(u"tm_side"_s);
            QTRY_COMPARE(ana.auth->activeTeamId(), std::optional<QString>(u"tm_side"_s));
        }
        keeper.keep(notes);
        QPointer<PrepNotesModel> kept(ana.notes.release());
        QCOMPARE(keeper.count(), 1);
        QTRY_COMPARE(keeper.keptUnsavedCount(), 1);
        QVERIFY(kept && kept->isDirty());
        QCOMPARE(count("PATCH", u"/notes"_s), 0);
        if (signOut)
            return;

        // Back in the workspace, the same notes take the lines over and save them.
        ana.auth->selectTeam(lumen);
        QTRY_COMPARE(ana.auth->activeTeamId(), std::optional<QString>(lumen));
        std::unique_ptr<PrepNotesModel> again = ana.makeNotes();
        again->setKeeper(&keeper);
        await(again->load(meeting));
        QCOMPARE(again->text(), text);
        QCOMPARE(keeper.count(), 0);
        QTRY_COMPARE(again->saveStatus(), PrepNotesModel::SaveStatus::saved);
        QCOMPARE(serviceText(ben), text);
    }

    void noRequestsBeforeLoad()
    {
        ana.notes->startLiveUpdates(meeting);
        QTest::qWait(300); // three reconnect periods, then what they sent has arrived
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(ana.api->session()), 60000);
        QCOMPARE(count("GET", u"/notes/stream"_s), 0);
        QCOMPARE(count("GET", u"/notes/patches"_s), 0);

        // Without a workspace a load reads nothing and leaves the document as it was.
        PrepNotesModel orphan;
        orphan.setApi(ana.api.get());
        await(orphan.load(meeting));
        QVERIFY(!orphan.loaded());
        QVERIFY(!orphan.loadedReviewId());
        QCOMPARE(count("GET", u"/notes"_s), 0);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NotesSyncTest, Core)
#include "tst_notessync.moc"
