// How a followed notes document brings other writers' changes in, each path driven on purpose
// against the local service: the catch-up through the patch log, a refresh of a document with
// unsaved text, a refresh answer overtaken by a save, and text that differs from the service only
// in how its lines are written.

#include "NotesFixture.h"

#include "API/NotesApi.h"
#include "Await.h"
#include "ClientIdle.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

const QString liveMeeting = u"weekly-product-sync-0224"_s;
const QString liveNotesPath = u"/team/:teamId/reviews/:uriId/notes"_s;

QJsonObject patchLogPage(const QString &cursor, int entries)
{
    QJsonArray patches;
    for (int i = 0; i < entries; ++i)
        patches.append(QJsonObject{{u"id"_s, QString::number(7 + i)}, {u"actorUserId"_s, u"u"_s}});
    return QJsonObject{{u"cursor"_s, cursor}, {u"patches"_s, patches}};
}

} // namespace

class NotesLiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> service;
    QTemporaryDir dir;
    NotesClient ana, ben;
    QList<QPair<QByteArray, QString>> seen;
    QStringList logAfter; // the "after" of every patch-log request, in order

    int count(const QByteArray &method, const QString &pathEnd) const
    {
        return int(std::count_if(seen.begin(), seen.end(), [&](const auto &request) {
            return request.first == method && request.second.endsWith(pathEnd);
        }));
    }

    // No stream: the live loop turns through the patch log alone. The log answers `first` once,
    // then pages without entries that carry `later` as their cursor.
    void followThroughPatchLog(const QJsonObject &first, const QString &later)
    {
        service->override("GET", liveNotesPath + u"/stream"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(503, u"unavailable"_s, u"Not now"_s);
                          });
        service->override(
            "GET", liveNotesPath + u"/patches"_s,
            [this, first, later](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(logAfter.size() == 1 ? first : patchLogPage(later, 0));
            });
    }

    // Lets the live loop turn a few more times, then stops it and waits for what it sent.
    void settle(NotesClient &client, int logReads)
    {
        QTRY_VERIFY(logAfter.size() >= logReads);
        client.notes->stopLiveUpdates();
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(client.api->session()), 60000);
    }

private Q_SLOTS:
    void init()
    {
        seen.clear();
        logAfter.clear();
        service = TestSupport::startLocalService(u"demo.json"_s);
        service->setObserver([this](const LocalService::Request &request) {
            seen.append({request.method, request.path});
            if (request.path.endsWith(u"/notes/patches"_s))
                logAfter << request.query.queryItemValue(u"after"_s);
        });
        QVERIFY(ana.signIn(service->baseUrl(), dir.filePath(u"ana"_s), u"demo-token"_s));
        QVERIFY(ben.signIn(service->baseUrl(), dir.filePath(u"ben"_s), u"ben-token"_s));
    }

    void cleanup()
    {
        ana.reset();
        ben.reset();
        service.reset();
    }

    // A log page with entries moves the cursor to the page's and reads the notes once; a page
    // without entries changes nothing, not even the cursor it carries. A read of the notes that
    // fails keeps them and the cursor, so the next catch-up asks for the same entries again.
    void patchLogCatchUp_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("readFails");
        QTest::newRow("entries") << 2 << false;
        QTest::newRow("no entries") << 0 << false;
        QTest::newRow("entries, the notes not read") << 2 << true;
    }
    void patchLogCatchUp()
    {
        QFETCH(int, entries);
        QFETCH(bool, readFails);
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(liveMeeting));
        const std::optional<QString> loadedCursor = notes.cursor();
        const QString loadedText = notes.text();
        QVERIFY(loadedCursor != u"9"_s);
        // The notes as read after the catch-up, without a cursor of their own.
        service->override("GET", liveNotesPath,
                          [readFails](const LocalService::Request &, LocalService::Reply &reply) {
                              if (readFails)
                                  return reply.error(500, u"internal"_s, u"Try again"_s);
                              const QJsonObject block{{u"id"_s, u"b"_s},
                                                      {u"html"_s, u"Caught up"_s},
                                                      {u"sortOrder"_s, 1}};
                              reply.envelope(QJsonObject{{u"blocks"_s, QJsonArray{block}}});
                          });
        followThroughPatchLog(patchLogPage(u"9"_s, entries), u"12"_s);
        const int reads = count("GET", u"/notes"_s);

        notes.startLiveUpdates(liveMeeting);
        settle(ana, 3);
        if (readFails) {
            QCOMPARE(count("GET", u"/notes"_s), reads + 1);
            QCOMPARE(notes.text(), loadedText);
            QCOMPARE(notes.cursor(), loadedCursor);
            QCOMPARE(logAfter.at(1), loadedCursor.value_or(u"0"_s));
            QVERIFY(notes.errorText().isEmpty());
            QVERIFY(notes.saveStatus() != PrepNotesModel::SaveStatus::error);
        } else if (entries) {
            QCOMPARE(notes.cursor(), u"9"_s);
            QCOMPARE(logAfter.last(), u"9"_s);
            QCOMPARE(count("GET", u"/notes"_s), reads + 1);
            QCOMPARE(notes.text(), u"Caught up"_s);
        } else {
            QCOMPARE(notes.cursor(), loadedCursor);
            QCOMPARE(logAfter.last(), loadedCursor.value_or(u"0"_s));
            QCOMPARE(count("GET", u"/notes"_s), reads);
            QCOMPARE(notes.text(), QString());
        }
    }

    // With unsaved text a change of another writer is brought in by saving, not by reading: the
    // save's answer carries both.
    void unsavedTextRefreshesBySaving()
    {
        PrepNotesModel &a = *ana.notes;
        await(a.load(liveMeeting));
        a.setText(u"Mine"_s); // typed, its save not yet due
        a.startLiveUpdates(liveMeeting);
        QTRY_COMPARE(count("GET", u"/notes/stream"_s), 1);

        await(ben.notes->load(liveMeeting));
        ben.notes->setText(u"From Ben"_s);
        const qsizetype from = seen.size();
        QVERIFY(await(ben.notes->flush(liveMeeting)));

        QTRY_VERIFY(!a.isDirty() && a.text().split(u'\n').size() == 2);
        QVERIFY(a.text().contains(u"Mine"_s));
        QVERIFY(a.text().contains(u"From Ben"_s));
        // What the notes heard after Ben's save: his PATCH, then Ana's (a read may follow, set off
        // by her own save's event).
        QStringList methods;
        for (qsizetype i = from; i < seen.size(); ++i)
            if (seen.at(i).second.endsWith(u"/notes"_s))
                methods << QString::fromLatin1(seen.at(i).first);
        QCOMPARE(methods.mid(0, 2), (QStringList{u"PATCH"_s, u"PATCH"_s}));
    }

    // A refresh whose answer comes after a save was adopted asks again, three times at most, and
    // never adopts such an answer: it may be older than the saved state.
    void refreshOvertakenBySaveAsksAgain()
    {
        PrepNotesModel &notes = *ana.notes;
        await(notes.load(liveMeeting));
        // The reads are answered by the test, each after a save was adopted.
        auto held = std::make_shared<QList<LocalService::Reply>>();
        service->override(
            "GET", liveNotesPath,
            [held](const LocalService::Request &, LocalService::Reply &reply) { *held << reply; });
        followThroughPatchLog(patchLogPage(u"9"_s, 1), u"9"_s);
        bool staleShown = false;
        QObject watch;
        connect(&notes, &PrepNotesModel::textChanged, &watch,
                [&] { staleShown = staleShown || notes.text().contains(u"Stale"_s); });

        notes.startLiveUpdates(liveMeeting);
        QStringList lines;
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(held->size(), i + 1);
            lines << u"Saved %1"_s.arg(i);
            notes.setText(lines.join(u'\n'));
            QVERIFY(await(notes.flush(liveMeeting)));
            const QJsonObject block{
                {u"id"_s, u"stale"_s}, {u"html"_s, u"Stale"_s}, {u"sortOrder"_s, 1}};
            (*held)[i].envelope(
                QJsonObject{{u"cursor"_s, u"1"_s}, {u"blocks"_s, QJsonArray{block}}});
        }
        settle(ana, 3);
        QCOMPARE(held->size(), 3);
        QVERIFY(!staleShown);
        QCOMPARE(notes.text(), lines.join(u'\n'));
        QVERIFY(!notes.isDirty());
    }

    // Text that differs from the service only in how a line is written (nothing to save) still
    // takes other writers' lines in, and keeps its own form.
    void textDifferingOnlyInFormFollowsOthers_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("typed");
        QTest::newRow("renumbered by hand") << u"1. a\n2. b"_s << u"1. a\n5. b"_s;
        QTest::newRow("empty to-do without its space") << u"a\n☐ "_s << u"a\n☐"_s;
    }
    void textDifferingOnlyInFormFollowsOthers()
    {
        QFETCH(QString, saved);
        QFETCH(QString, typed);
        PrepNotesModel &a = *ana.notes;
        await(a.load(liveMeeting));
        a.setText(saved);
        QVERIFY(await(a.flush(liveMeeting)));
        QCOMPARE(a.text(), saved);
        a.setText(typed);
        QVERIFY(a.isDirty());
        a.startLiveUpdates(liveMeeting);
        QTRY_COMPARE(count("GET", u"/notes/stream"_s), 1);

        PrepNotesModel &b = *ben.notes;
        await(b.load(liveMeeting));
        b.setText(b.text() + u"\nFrom Ben"_s);
        QVERIFY(await(b.flush(liveMeeting)));
        QTRY_COMPARE(a.text(), typed + u"\nFrom Ben"_s);
        const int patches = count("PATCH", u"/notes"_s);
        QVERIFY(await(a.flush(liveMeeting))); // its form alone is nothing to send
        QCOMPARE(count("PATCH", u"/notes"_s), patches);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NotesLiveTest, Core)
#include "tst_noteslive.moc"
