// The request pipeline against the local service: how requests are built (URL, query, token,
// body), how every kind of answer turns into a result or an error, and what a bad service does
// to the client (HTML pages, empty or malformed bodies, slow answers, dropped connections).

#include "ClientFixture.h"

#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/FilesApi.h"
#include "API/MeetingsApi.h"
#include "API/Transfer.h"
#include "API/UploadsApi.h"
#include "SessionAnswers.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The path is taken by value so that the coroutine frame owns it: callers pass temporaries and may
// await the task long after that expression ended. The client is only a pointer, and
// clientDestroyedMidRequestCancelsIt deletes it while this task is suspended.
QCoro::Task<Echo> getEcho(APIClient *client, QString path)
{
    co_return co_await client->data<Echo>(path, "GET");
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// "_data". Tests that talk to the service build their own ClientFixture, so overrides, tokens and
// hit counts from one row cannot leak into the next.
class PipelineTests : public QObject {
    Q_OBJECT
private slots:
    void pathIsAppendedToTheBasePath_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no path") << QString() << u"/team/tm_lumen/x"_s;
        QTest::newRow("version folder") << u"/v1"_s << u"/v1/team/tm_lumen/x"_s;
        // Base path and request path are joined as plain text, with no slash added or removed:
        // "/v1/" followed by "/team/tm_lumen/x" keeps both slashes. A change that tidies slashes
        // alters which route the service sees.
        QTest::newRow("trailing slash") << u"/v1/"_s << u"/v1//team/tm_lumen/x"_s;
    }
    void pathIsAppendedToTheBasePath()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, expected);
        ClientFixture f;
        // The base is changed after the fixture built its client, so this row holds only if the
        // client reads the base when it makes a request rather than when it is constructed.
        f.base.setPath(basePath);
        f.answerJson("GET", "*", R"({"success":true,"data":1})");
        f.run(getEcho(&f.client, u"/team/tm_lumen/x"_s));
        QCOMPARE(f.received.path, expected);
        QVERIFY(f.received.query.isEmpty());
    }

    // Builds the request without sending it. The text "//auth/info", resolved as a relative
    // reference, would have "auth" read as a host name, so the path has to be set as a path for
    // both slashes to survive.
    void baseOfJustASlashGivesTwoSlashes()
    {
        ClientFixture f;
        f.base.setPath(u"/"_s);
        const APIClient::Request request = f.client.makeRequest(u"/auth/info"_s, "POST");
        QCOMPARE(request.request.url().path(), u"//auth/info"_s);
        QVERIFY(!request.request.url().hasQuery());
    }

    // The identifier holds the characters that would end or split a path segment: a space, "?",
    // "#" and "/". Its literal "%41" catches a percent sign that is left unescaped, which the
    // service would decode to "A".
    void identifiersStayOneSegment()
    {
        ClientFixture f;
        QString seen;
        f.server->override("GET", u"/team/:teamId/reviews/:id"_s,
                           [&seen](const LocalService::Request &r, LocalService::Reply &reply) {
                               seen = r.param(u"id"_s);
                               reply.envelope(1);
                           });
        const QString id = u"a b?c#d/e%41"_s;
        // The segments are handed over unescaped and one at a time. Joined by hand into one
        // string, the slash in this identifier could no longer be told from a separator.
        const APIClient::Path path =
            APIClient::Path::of({u"team"_s, u"tm_lumen"_s, u"reviews"_s, id});
        f.run(f.client.data<Echo>(path, "GET"));
        // Equality here needs exactly one round of encoding and one of decoding: "%41" has to
        // travel as "%2541" to come back as "%41".
        QCOMPARE(seen, id);
        QVERIFY(f.received.query.isEmpty());
    }

    // A literal plus must travel as "%2B", because many servers read a bare "+" in a query as a
    // space. The "&" and "=" inside the value would otherwise start a new pair.
    void queryValuesAreFullyEncoded()
    {
        ClientFixture f;
        f.answerJson("GET", "*", R"({"success":true,"data":1})");
        const APIClient::Query query{
            {u"q"_s, u"a+b c&d=é"_s}, {u"after"_s, u"0"_s}, {u"empty"_s, QString()}};
        f.run(f.client.data<Echo>(u"/search"_s, "GET", query));
        const QString raw = f.receivedQuery();
        // The pairs keep the order they were given in, "é" becomes its two UTF-8 bytes C3 A9, and
        // a null value still sends its key as "empty=". Only the start of the query is compared,
        // so anything after these pairs goes unchecked.
        QVERIFY2(raw.startsWith(u"q=a%2Bb%20c%26d%3D%C3%A9&after=0&empty="_s), qPrintable(raw));
        QCOMPARE(f.received.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"a+b c&d=é"_s);
    }

    void bearerToken_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("none") << std::optional<QString>() << QByteArray();
        // A token that is present but empty is not the same as no token: it still produces the
        // header, with the trailing space after "Bearer". Only an empty optional leaves the header
        // out.
        QTest::newRow("empty") << std::optional<QString>(u""_s) << QByteArray("Bearer ");
        QTest::newRow("token") << std::optional<QString>(u"demo-token"_s)
                               << QByteArray("Bearer demo-token");
    }
    void bearerToken()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QByteArray, header);
        ClientFixture f;
        f.token = token;
        f.answerJson("GET", "*", R"({"success":true,"data":1})");
        // What the client puts on the wire (the server side trims header values).
        QCOMPARE(f.client.makeRequest(u"/x"_s, "GET").request.rawHeader("Authorization"), header);
        f.run(getEcho(&f.client, u"/x"_s));
        QCOMPARE(f.received.headers.contains("authorization"), token.has_value());
        // For the empty token the client sends "Bearer " and the service sees "Bearer", hence the
        // trimmed expectation. The check for the header's presence is needed as well, since a
        // missing header and an empty one might compare alike.
        QCOMPARE(f.received.header("authorization"), header.trimmed());
    }

    // The content type follows the body: a request made without one carries neither, while one
    // made with "{}" is labelled as JSON. Both requests go through the same fixture, so each group
    // of checks must come before the next run replaces f.received.
    void bodyAndContentType()
    {
        ClientFixture f;
        f.answerJson("*", "*", R"({"success":true,"data":1})");
        f.run(getEcho(&f.client, u"/x"_s));
        QCOMPARE(f.received.method, QByteArray("GET"));
        QVERIFY(!f.received.headers.contains("content-type"));
        QVERIFY(f.received.body.isEmpty());

        f.run(f.client.data<Echo>(u"/x"_s, "POST", {}, QByteArray("{}")));
        QCOMPARE(f.received.method, QByteArray("POST"));
        QCOMPARE(f.received.header("content-type"), QByteArray("application/json"));
        QCOMPARE(f.received.body, QByteArray("{}"));
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        // The expected error status has a column of its own because it is not in every row the
        // status that was sent: the 201 answer without data is reported as 200.
        QTest::addColumn<qint64>("errorStatus"); // -1: no error expected
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QByteArray json = "application/json";
        // The value of "success" does not decide the outcome. With a 200 status and data present,
        // the 7 is returned even though the flag is false.
        QTest::newRow("success false with data")
            << 200 << QByteArray(R"({"success":false,"data":7})") << json << qint64(-1) << QString()
            << QString();
        // Message and code are looked up separately: the inner message wins over the outer one,
        // while the code falls back to the outer "gone" because the inner object has none.
        QTest::newRow("inner message, outer code")
            << 404 << QByteArray(R"({"message":"outer","code":"gone","error":{"message":"inner"}})")
            << json << qint64(404) << u"gone"_s << u"inner"_s;
        // Without a message anywhere, the text is made from the status, giving "Request failed
        // (404)", while the inner code is still kept.
        QTest::newRow("inner code only")
            << 404 << QByteArray(R"({"error":{"code":"nope"}})") << json << qint64(404) << u"nope"_s
            << u"Request failed (404)"_s;
        QTest::newRow("html error page")
            << 500 << QByteArray("<html><body>Bad gateway</body></html>") << QByteArray("text/html")
            << qint64(500) << QString() << u"Request failed (500)"_s;
        // A field of an unexpected type makes the whole error body count for nothing: the outer
        // message "m" is readable, yet the result is the generic text and no code. The numeric
        // code in the next row has the same effect.
        QTest::newRow("error is a string")
            << 400 << QByteArray(R"({"error":"plain","message":"m"})") << json << qint64(400)
            << QString() << u"Request failed (400)"_s;
        QTest::newRow("code is a number")
            << 409 << QByteArray(R"({"code":5,"message":"m"})") << json << qint64(409) << QString()
            << u"Request failed (409)"_s;
        QTest::newRow("empty error body")
            << 502 << QByteArray() << json << qint64(502) << QString() << u"Request failed (502)"_s;
        QTest::newRow("service error body")
            << 403
            << QByteArray(
                   R"({"success":false,"error":{"code":"auth_session_expired","message":"Expired"}})")
            << json << qint64(403) << u"auth_session_expired"_s << u"Expired"_s;
        // A 204 counts as a success status, so its body is still decoded as an envelope. The empty
        // body then fails as a decode error that carries 204.
        QTest::newRow("no content")
            << 204 << QByteArray() << json << qint64(204) << u"decode_error"_s
            << u"Failed to decode Envelope<Echo>: the body is empty"_s;
        // The message column stays empty where the rest of the text is the parser's own wording.
        // For such rows answers() checks only the fixed prefix "Failed to decode Envelope<Echo>:
        // ".
        QTest::newRow("truncated json") << 200 << QByteArray(R"({"success":true,"data":{"a":)")
                                        << json << qint64(200) << u"decode_error"_s << QString();
        QTest::newRow("html with 200")
            << 200 << QByteArray("<html>maintenance</html>") << QByteArray("text/html")
            << qint64(200) << u"decode_error"_s << QString();
        // Taken with the first row, this fixes the rule for "success": it must be there and be a
        // boolean, but its value is not consulted. The text "true" in the next row is refused as
        // well.
        QTest::newRow("no success")
            << 200 << QByteArray(R"({"data":1})") << json << qint64(200) << u"decode_error"_s
            << u"Failed to decode Envelope<Echo>: missing boolean \"success\""_s;
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","data":1})")
                                         << json << qint64(200) << u"decode_error"_s << QString();
        // The envelope itself decodes, so this is "empty_data" and not "decode_error", and the
        // message names the request path. A "data" of null in the next row is treated the same as
        // a missing one.
        QTest::newRow("no data, 201")
            << 201 << QByteArray(R"({"success":true})") << json << qint64(200) << u"empty_data"_s
            << u"Empty response data for /team/tm_lumen/x"_s;
        QTest::newRow("data null")
            << 200 << QByteArray(R"({"success":true,"data":null})") << json << qint64(200)
            << u"empty_data"_s << u"Empty response data for /team/tm_lumen/x"_s;
        QTest::newRow("array at top") << 200 << QByteArray(R"([1,2])") << json << qint64(200)
                                      << u"decode_error"_s << QString();
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(qint64, errorStatus);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ClientFixture f;
        f.answer("GET", u"/team/:teamId/x"_s, status, body, contentType);
        // Both outcomes are checked against errorStatus, so a row cannot pass by taking the wrong
        // branch: a value returned for an error row fails on the -1 comparison, and an error
        // raised for the success row fails at the top of the handler.
        try {
            const Echo echo = f.run(getEcho(&f.client, u"/team/tm_lumen/x"_s));
            QCOMPARE(errorStatus, qint64(-1));
            QCOMPARE(echo.value.toInt(), 7);
        } catch (const APIError &error) {
            QVERIFY2(errorStatus != -1, qPrintable(error.message));
            QCOMPARE(error.status, errorStatus);
            // A missing code and an empty one compare equal here, so rows that give QString() for
            // the code do not tell the two apart.
            QCOMPARE(error.code.value_or(QString()), code);
            if (!message.isEmpty())
                QCOMPARE(error.message, message);
            else
                QVERIFY(error.message.startsWith(u"Failed to decode Envelope<Echo>: "_s));
        }
    }

    // performSuccessOnly does not need "data" and, like the data calls, accepts "success": false.
    // The field still has to be present: "{}" is a decode error with status 200, and an empty 204
    // is one with status 204.
    void plainSuccessAnswers()
    {
        ClientFixture f;
        f.answerJson("POST", u"/a"_s, R"({"success":false})");
        f.run(f.client.performSuccessOnly(f.client.makeRequest(u"/a"_s, "POST")));
        f.answerJson("POST", u"/b"_s, R"({})");
        const std::optional<APIError> error =
            f.error(f.client.performSuccessOnly(f.client.makeRequest(u"/b"_s, "POST")));
        QVERIFY(error);
        QCOMPARE(error->code, u"decode_error"_s);
        QCOMPARE(error->status, 200);
        f.answer("POST", u"/c"_s, 204, QByteArray());
        const std::optional<APIError> noContent =
            f.error(f.client.performSuccessOnly(f.client.makeRequest(u"/c"_s, "POST")));
        QCOMPARE(noContent->status, 204);
        QCOMPARE(noContent->code, u"decode_error"_s);
    }

    // The provider is replaced from another thread while this thread keeps sending requests, so
    // setting it and reading it must be synchronised inside the client. Both tokens must be ones
    // the service accepts, because a refusal would be thrown out of f.run and end the test.
    void tokenProviderMaySwapWhileRequestsRun()
    {
        ClientFixture f;
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            for (int i = 0; !stop; ++i)
                f.client.setTokenProvider([i]() -> std::optional<QString> {
                    // The counter is captured by value, so a provider already in use does not
                    // change when the loop moves on. Even numbers give "ben-token", odd ones
                    // "demo-token".
                    return i % 2 ? std::optional<QString>(u"demo-token"_s)
                                 : std::optional<QString>(u"ben-token"_s);
                });
        });
        int answered = 0;
        for (int i = 0; i < 30; ++i) {
            f.run(f.client.account().getTeamDetail(u"tm_lumen"_s));
            ++answered;
        }
        // The thread uses the fixture and the flag by reference, so it has to be stopped and
        // joined before either goes out of scope. Destroying a std::thread that is still joinable
        // ends the whole process.
        stop = true;
        swapper.join();
        QCOMPARE(answered, 30);
    }

    // An auth failure needs both the status 403 and one of the two session codes, matched with
    // exact case. A 401 carrying the right code does not qualify, and neither does a 403 with
    // another code or with none.
    void authFailure_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("expected");
        QTest::newRow("expired") << qint64(403) << u"auth_session_expired"_s << true;
        QTest::newRow("invalid") << qint64(403) << u"auth_invalid_session"_s << true;
        QTest::newRow("401") << qint64(401) << u"auth_session_expired"_s << false;
        QTest::newRow("case") << qint64(403) << u"AUTH_SESSION_EXPIRED"_s << false;
        QTest::newRow("other code") << qint64(403) << u"forbidden"_s << false;
        QTest::newRow("no code") << qint64(403) << QString() << false;
    }
    void authFailure()
    {
        QFETCH(qint64, status);
        QFETCH(QString, code);
        QFETCH(bool, expected);
        // A null QString in the row stands for an error without a code, so it is turned into an
        // empty optional rather than an optional holding an empty string.
        const APIError error(status, code.isNull() ? std::nullopt : std::optional<QString>(code),
                             u"m"_s);
        QCOMPARE(error.isAuthFailure(), expected);
    }

    // Complements authFailure(), which builds its errors by hand: here the refusal comes from the
    // local service's own answer to a token it does not know, and has to be parsed into the same
    // status and code.
    void unknownTokenIsAnAuthFailure()
    {
        ClientFixture f;
        f.token = u"stolen"_s;
        const std::optional<APIError> error =
            f.error(f.client.uploads().deleteUpload(u"tm_lumen"_s, u"u_1"_s));
        QVERIFY(error);
        QVERIFY(error->isAuthFailure());
    }

    // Screens never check for a refused session themselves: the client checks the session and
    // reports its refusal once per token, however many requests were under way.
    void refusedSessionIsReportedOnce()
    {
        ClientFixture f;
        f.token = u"stolen"_s;
        QSignalSpy rejected(&f.client, &APIClient::sessionRejected);
        // A QCoro task starts running when it is called, so both requests are under way with the
        // same token before either result is awaited. That is what puts two refusals behind one
        // report.
        QCoro::Task<TeamDetail> first = f.client.account().getTeamDetail(u"tm_lumen"_s);
        QCoro::Task<QList<ActionItem>> second =
            f.client.actionItems().getActionItems(u"tm_lumen"_s);
        QVERIFY(f.error(std::move(first))->isAuthFailure());
        QVERIFY(f.error(std::move(second))->isAuthFailure());
        // The report may follow the failed calls, since the client checks the session first, so
        // the count is waited for instead of read at once.
        QTRY_COMPARE(rejected.size(), 1);
        // Counting starts only now, after the check for the first two refusals is over. The zero
        // below therefore speaks of the third request alone.
        TestSupport::SessionAnswers answers(f.client.session());
        QVERIFY(f.error(f.client.account().getTeamDetail(u"tm_lumen"_s)));
        // Gives a session check or a second signal that is already queued the chance to show up,
        // so the two counts below do not pass merely by being read too early.
        QCoreApplication::processEvents();
        QCOMPARE(answers.count(u"/auth/info"_s), 0); // a refused session is not asked about again
        QCOMPARE(rejected.size(), 1);

        // The next account's token is a new session: its refusal is reported again.
        f.token = u"stolen-too"_s;
        QVERIFY(f.error(f.client.account().getTeamDetail(u"tm_lumen"_s)));
        QTRY_COMPARE(rejected.size(), 2);

        // The streamed answer reads its refusal on its own road.
        f.token = u"stolen-three"_s;
        QVERIFY(f.error(f.client.assistant().assistantAskStream(u"tm_lumen"_s, std::nullopt, u"Q"_s,
                                                                std::nullopt, {}, {}, {}))
                    ->isAuthFailure());
        QTRY_COMPARE(rejected.size(), 3);
    }

    // The signal count is read once, at the end, and covers all the cases above it. The service
    // answers with the latest override for the route, so each case replaces the answer just before
    // its own request.
    void refusalsThatDoNotEndTheSession()
    {
        ClientFixture f;
        QSignalSpy rejected(&f.client, &APIClient::sessionRejected);
        // The session check tests a token of its own; its caller decides.
        QVERIFY(f.error(f.client.account().authInfo(u"expired"_s))->isAuthFailure());
        // A plain 403 and a 401 are not the service refusing the session.
        f.answer("GET", u"/team/:t"_s, 403, R"({"error":{"code":"forbidden","message":"No"}})");
        QVERIFY(f.error(f.client.account().getTeamDetail(u"tm_lumen"_s)));
        f.answer("GET", u"/team/:t"_s, 401,
                 R"({"error":{"code":"auth_session_expired","message":"No"}})");
        QVERIFY(f.error(f.client.account().getTeamDetail(u"tm_lumen"_s)));
        // The refusal arrives after the account changed: the old token is no longer in use.
        f.server->override("GET", u"/team/:t"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.after(200, [](LocalService::Reply later) {
                                   later.error(403, u"auth_session_expired"_s, u"Expired"_s);
                               });
                           });
        // The call runs up to its first suspension before it returns, so the request belongs to
        // the old token when the next line swaps it. The 200 ms delay keeps the refusal from
        // arriving before the swap.
        QCoro::Task<TeamDetail> slow = f.client.account().getTeamDetail(u"tm_lumen"_s);
        f.token = u"ben-token"_s;
        QVERIFY(f.error(std::move(slow))->isAuthFailure());
        QCOMPARE(rejected.size(), 0);
    }

    // An operation refused for the session while the session itself stands (a member asking for
    // an admin's action) ends nothing: the caller has the operation's message. Once the service
    // no longer knows the session, the next refusal ends it.
    void refusedOperationEndsOnlyARefusedSession_data()
    {
        // A streamed answer handles its refusal apart from one that is read whole, so both ways
        // have to show the same behaviour.
        QTest::addColumn<QString>("operation");
        QTest::newRow("answer read whole") << u"reprocess"_s;
        QTest::newRow("event stream") << u"ask"_s;
    }
    void refusedOperationEndsOnlyARefusedSession()
    {
        QFETCH(QString, operation);
        ClientFixture f;
        QSignalSpy rejected(&f.client, &APIClient::sessionRejected);
        // The code is the very one a dead session would give, so the client cannot tell the cases
        // apart from this answer. It has to ask "/auth/info" whether the session still stands.
        const QByteArray refusal =
            R"({"error":{"code":"auth_invalid_session","message":"Only admins may do this"}})";
        f.answer("POST", u"/team/:t/reviews/:id/reprocess"_s, 403, refusal);
        f.answer("POST", u"/team/:t/assistant/ask/stream"_s, 403, refusal);
        // Builds a fresh request on every call, because the same operation is refused twice: first
        // while the session stands, then after it has ended. Whichever operation the row names,
        // the caller gets the error back instead of an exception.
        auto attempt = [&f, &operation] {
            if (operation == u"reprocess"_s)
                return f.error(
                    f.client.meetings().reprocessReview(team, u"weekly-product-sync-0303"_s));
            return f.error(f.client.assistant().assistantAskStream(team, std::nullopt, u"Q"_s,
                                                                   std::nullopt, {}, {}, {}));
        };
        TestSupport::SessionAnswers answers(f.client.session());
        std::optional<APIError> refused = attempt();
        QVERIFY(refused && refused->isAuthFailure());
        QCOMPARE(refused->message, u"Only admins may do this"_s);
        // The one question to "/auth/info" must have been answered before the zero below means
        // anything. The event pass after it lets a signal caused by that answer arrive first.
        QTRY_COMPARE(answers.count(u"/auth/info"_s), 1);
        QCoreApplication::processEvents();
        QCOMPARE(rejected.size(), 0);

        // The session ends on the service: the next refusal is checked and reported.
        f.server->endSession(QString::fromLatin1(ClientFixture::kToken));
        refused = attempt();
        QVERIFY(refused && refused->isAuthFailure());
        QTRY_COMPARE(rejected.size(), 1);
        // One check for each refusal, two in total: learning that the session stands does not
        // spare the next refusal its check. This differs from a session already found refused,
        // which is not asked about again.
        QCOMPARE(answers.count(u"/auth/info"_s), 2);
    }

    // The scheme is decided first: https may go to any host, plain http only to a loopback one,
    // whether written as a name, an IPv4 or an IPv6 address. Other schemes are turned down even
    // for loopback, as the ftp row shows, and so is a URL without a scheme.
    void baseUrlMustBeSafe_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl(u"https://api.example.com"_s) << true;
        QTest::newRow("http loopback") << QUrl(u"http://127.0.0.1:8080"_s) << true;
        QTest::newRow("http localhost") << QUrl(u"http://localhost:8080/v1"_s) << true;
        QTest::newRow("http ipv6 loopback") << QUrl(u"http://[::1]:8080"_s) << true;
        QTest::newRow("http remote") << QUrl(u"http://api.example.com"_s) << false;
        QTest::newRow("file") << QUrl(u"file:///tmp/answer.json"_s) << false;
        QTest::newRow("relative") << QUrl(u"/v1"_s) << false;
        QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1"_s) << false;
    }
    void baseUrlMustBeSafe()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(APIClient::isAllowedBaseUrl(url), allowed);
        // For refused addresses the test goes on to a real call: it must fail with an APIError
        // that carries its own code, and the unchanged hit count shows that nothing reached the
        // local service.
        if (!allowed) {
            ClientFixture f;
            f.base = url;
            const int before = f.hits;
            const std::optional<APIError> error = f.error(getEcho(&f.client, u"/x"_s));
            QVERIFY(error);
            QCOMPARE(error->code, u"invalid_base_url"_s);
            QCOMPARE(f.hits, before);
        }
    }

    // A long answer arrives whole whether its length is announced, announced shorter than what
    // is read (a compressed body), or not announced at all (chunks), and however it is cut: its
    // first pieces, each smaller than what the client holds before it puts a body together on
    // another thread, are handed there in their order.
    void longAnswerArrivesWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("length announced") << u"plain"_s;
        QTest::newRow("compressed") << u"deflate"_s;
        QTest::newRow("chunked") << u"chunked"_s;
        QTest::newRow("chunked in small pieces, paced") << u"paced"_s;
    }
    void longAnswerArrivesWhole()
    {
        QFETCH(QString, how);
        ClientFixture f;
        QString text;
        // The text is the running count "0 1 2 ...", so a piece that is lost, repeated or out of
        // order changes it, which a run of one repeated letter would not reveal.
        for (int i = 0; text.size() < 3'000'000; ++i)
            text += QString::number(i) + u' ';
        const QByteArray body = QJsonDocument(QJsonObject{{u"success"_s, true}, {u"data"_s, text}})
                                    .toJson(QJsonDocument::Compact);
        f.server->override(
            "GET", u"/long"_s, [&](const LocalService::Request &, LocalService::Reply &reply) {
                if (how == u"deflate"_s) {
                    // A zlib stream is qCompress's output without its length prefix.
                    reply.send(200, qCompress(body).mid(4), "application/json",
                               {{"Content-Encoding", "deflate"}});
                } else if (how == u"paced"_s) {
                    LocalService::Stream *stream = reply.stream(200, "application/json");
                    // The timer is a child of the stream, and the stream is also the context of
                    // the connection, so no tick can reach a stream that has been deleted.
                    auto *pace = new QTimer(stream);
                    QObject::connect(pace, &QTimer::timeout, stream,
                                     [stream, pace, body, at = qsizetype(0)]() mutable {
                                         // The first pieces small, the rest in a few large ones.
                                         const qsizetype size =
                                             at < 256 * 1024 ? 16 * 1024 : 1024 * 1024;
                                         // The body is slightly over 3,000,000 bytes: sixteen
                                         // pieces of 16 KiB bring the offset to 256 KiB, and three
                                         // of up to 1 MiB finish it, nineteen ticks in all. mid()
                                         // cuts the last piece to what is left.
                                         stream->write(body.mid(at, size));
                                         at += size;
                                         if (at >= body.size()) {
                                             // The timer is stopped before the stream is closed,
                                             // so that no later tick writes to a closed stream.
                                             pace->stop();
                                             stream->close();
                                         }
                                     });
                    pace->start(5);
                } else if (how == u"chunked"_s) {
                    LocalService::Stream *stream = reply.stream(200, "application/json");
                    // Pieces of 100,000 bytes are all written in this one call, 31 of them,
                    // without returning to the event loop. The paced row differs in that its
                    // pieces are spread over time.
                    for (qsizetype at = 0; at < body.size(); at += 100'000)
                        stream->write(body.mid(at, 100'000));
                    stream->close();
                } else {
                    reply.send(200, body);
                }
            });
        QCOMPARE(f.run(getEcho(&f.client, u"/long"_s)).value.toString(), text);
    }

    // The counterpart of the next test: an answer that takes 400 ms is still delivered under the
    // client's default limit, so slowness alone is not an error.
    void slowAnswerWithinTheTimeoutArrives()
    {
        ClientFixture f;
        f.server->override(
            "GET", u"/slow"_s, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(400, [](LocalService::Reply later) { later.envelope(7); });
            });
        QCOMPARE(f.run(getEcho(&f.client, u"/slow"_s)).value.toInt(), 7);
    }

    void noAnswerWithinTheTimeoutIsATransportError()
    {
        ClientFixture f;
        f.server->override(
            "GET", u"/slow"_s, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(3000, [](LocalService::Reply later) { later.envelope(7); });
            });
        APIClient::Request request = f.client.makeRequest(u"/slow"_s, "GET");
        // The limit is set on this one request and leaves the client's default untouched. The
        // answer would come after 3000 ms, ten times the limit, so it cannot win the race even on
        // a busy machine.
        request.timeoutMs = 300;
        try {
            f.run(f.client.perform<Echo>(request));
            QFAIL("expected a time-out");
        } catch (const TransportError &error) {
            QVERIFY(error.isTimeout());
        }
    }

    // The client may go (signing out, a test's end) while its requests run: what awaits them
    // ends as cancelled instead of waiting on, or reading, replies that went with the client.
    void clientDestroyedMidRequestCancelsIt()
    {
        ClientFixture f;
        f.server->override(
            "GET", u"/slow"_s, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(400, [](LocalService::Reply later) { later.envelope(7); });
            });
        // A client of its own is needed because the fixture's is a member and lives as long as the
        // fixture. This one reads its base and token through the fixture, which outlives it.
        auto client =
            std::make_unique<APIClient>([&f] { return f.base; }, [&f] { return f.token; });
        QCoro::Task<Echo> pending = getEcho(client.get(), u"/slow"_s);
        // Waits until the service has seen the request. Destroyed any earlier, the client might
        // have nothing under way, and the test would not cover a reply that is still awaited.
        QTRY_COMPARE(f.hits, 1);
        client.reset();
        try {
            // The coroutine frame belongs to the task and not to the client, so it can still be
            // resumed here. It must then finish without touching the client it was given.
            f.run(std::move(pending));
            QFAIL("expected a cancellation");
        } catch (const TransportError &error) {
            QVERIFY(error.isCancelled());
        }
    }

    void droppedConnectionIsATransportError()
    {
        ClientFixture f;
        // The service takes the request and closes the connection without any answer, so there is
        // no status to report. The error must therefore be a TransportError; the second handler
        // only turns an APIError into a readable failure.
        f.server->override(
            "POST", u"/team/:teamId/uploads/:u/finalize"_s,
            [](const LocalService::Request &, LocalService::Reply &reply) { reply.drop(); });
        try {
            f.run(f.client.uploads().finalizeUpload(u"tm_lumen"_s, u"u_1"_s));
            QFAIL("expected a transport error");
        } catch (const TransportError &error) {
            QVERIFY(error.isConnectionLost());
            QVERIFY(!error.message.isEmpty());
        } catch (const APIError &error) {
            QFAIL(qPrintable(u"an APIError instead: "_s + error.message));
        }
    }

    void redirects()
    {
        ClientFixture f;
        // A second service listens at its own address, which makes it another origin. It answers 2
        // where the first answers 1, so the value alone tells who answered.
        auto other = TestSupport::startLocalService({});
        LocalService::Request atOther;
        other->override("GET", u"/landing"_s,
                        [&atOther](const LocalService::Request &r, LocalService::Reply &reply) {
                            atOther = r;
                            reply.envelope(2);
                        });
        f.server->override(
            "GET", u"/same"_s, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.send(302, {}, "text/plain", {{"Location", "/team/tm_lumen/x"}});
            });
        f.answerJson("GET", u"/team/:teamId/x"_s, R"({"success":true,"data":1})");
        // The redirect to the other service needs an absolute URL, whereas the one within the
        // origin gives only a path and so also tests that a relative Location is resolved.
        const QByteArray away = other->baseUrl().resolved(QUrl(u"/landing"_s)).toEncoded();
        f.server->override("*", u"/away"_s,
                           [away](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.send(307, {}, "text/plain", {{"Location", away}});
                           });

        // Within the origin the token goes along.
        QCOMPARE(f.run(getEcho(&f.client, u"/same"_s)).value.toInt(), 1);
        QCOMPARE(f.received.path, u"/team/tm_lumen/x"_s);
        QCOMPARE(f.received.header("authorization"), QByteArray("Bearer demo-token"));

        // To another origin a read is followed without the token.
        QCOMPARE(f.run(getEcho(&f.client, u"/away"_s)).value.toInt(), 2);
        QVERIFY(!atOther.headers.contains("authorization"));

        // A write is not sent on to another origin.
        const std::optional<APIError> error =
            f.error(f.client.data<Echo>(u"/away"_s, "POST", {}, QByteArray("{}")));
        QVERIFY(error);
        // The redirect itself becomes the result: the caller gets an APIError with status 307, not
        // a transport error and not the other service's answer.
        QCOMPARE(error->status, 307);
    }

    // Sent on between the service and another origin, back and forth or in runs within each, a
    // read keeps one hop limit over the whole exchange and changes origin a few times at most,
    // and the token goes along only until the
    // first hop away (not even back to the service). A file download follows the same rule.
    void hopsAcrossOrigins_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("hops");
        QTest::addColumn<int>("run");   // hops within an origin before the next one away
        QTest::addColumn<int>("asked"); // requests the services saw; hops + 1 when answered
        // Both limits are read from where they are defined, so the rows follow when one changes. A
        // row is meant to be answered when "asked" is hops + 1; when it equals hops, the last
        // redirect arrives but is not followed.
        const int most = QNetworkRequest().maximumRedirectsAllowed();
        const int changes = Transfer::maxOriginChanges;
        for (const bool download : {false, true}) {
            const char *kind = download ? "download" : "read";
            QTest::addRow("%s, back and forth a few times", kind) << download << 4 << 1 << 5;
            QTest::addRow("%s, back and forth as often as allowed", kind)
                << download << changes << 1 << changes + 1;
            QTest::addRow("%s, back and forth once too often", kind)
                << download << changes + 1 << 1 << changes + 1;
            // Origin changes are the multiples of the run up to the hop count, so this row needs
            // most / (most / changes) to equal changes. With 50 hops and 9 changes the run would
            // be 5 and the origin would change 10 times, so check this when altering either limit.
            QTest::addRow("%s, in runs as often as allowed", kind)
                << download << most << most / changes << most + 1;
            QTest::addRow("%s, in runs once too often", kind)
                << download << most + 1 << most / changes << most + 1;
        }
    }
    void hopsAcrossOrigins()
    {
        QFETCH(bool, download);
        QFETCH(int, hops);
        QFETCH(int, run);
        QFETCH(int, asked);
        // Derived from the row instead of being a column: 4 hops with 5 requests means the chain
        // was followed to its end, while the same number of hops and requests means it was cut
        // short.
        const bool answered = asked == hops + 1;
        ClientFixture f;
        auto other = TestSupport::startLocalService({});
        struct Hop {
            bool away; // at the other origin
            QByteArray authorization;
        };
        QList<Hop> seen;
        // ".../:n" sends the client on to "/bounce/<n - 1>", at the other origin when n is a
        // multiple of the run, and answers at 0.
        auto bounce = [&seen, run](LocalService::Server *here, LocalService::Server *there,
                                   bool away) {
            return [&seen, run, here, there, away](const LocalService::Request &r,
                                                   LocalService::Reply &reply) {
                // Recorded before the answer is chosen, so the request whose redirect is then not
                // followed still counts towards "asked".
                seen.append({away, r.header("authorization")});
                const int n = r.param(u"n"_s).toInt();
                if (n == 0) {
                    reply.envelope(7);
                    return;
                }
                // With a run of 2 and 4 hops: 4 sends the client away to 3, 3 stays there for 2, 2
                // sends it back to 1, and 1 stays for 0, which answers. That is two changes of
                // origin and five requests.
                const QUrl to = (n % run == 0 ? there : here)
                                    ->baseUrl()
                                    .resolved(QUrl(u"/bounce/"_s + QString::number(n - 1)));
                reply.send(302, {}, "text/plain", {{"Location", to.toEncoded()}});
            };
        };
        f.server->override("GET", u"/bounce/:n"_s, bounce(f.server.get(), other.get(), false));
        // Only the first request of a download uses this route. Its redirect leads to "/bounce/",
        // so from the second hop on reads and downloads share the same handlers.
        f.server->override("GET", u"/download/:u/file/:n"_s,
                           bounce(f.server.get(), other.get(), false));
        other->override("GET", u"/bounce/:n"_s, bounce(other.get(), f.server.get(), true));
        QTemporaryDir dir;
        const QString saved = dir.filePath(u"file"_s);
        try {
            if (download)
                f.run(
                    f.client.files().downloadFile(u"u_1"_s, QString::number(hops), u"t"_s, saved));
            else
                QCOMPARE(
                    f.run(getEcho(&f.client, u"/bounce/"_s + QString::number(hops))).value.toInt(),
                    7);
            QVERIFY2(answered, "followed past the hop limit");
        } catch (const TransportError &error) {
            QVERIFY2(!answered, qPrintable(error.message));
            QCOMPARE(error.error, QNetworkReply::TooManyRedirectsError);
        } catch (const APIError &error) {
            QFAIL(qPrintable(u"refused with %1 instead"_s.arg(error.status)));
        }
        // The file may exist only after a download that was answered. One that fails on a limit
        // must leave nothing at the target path.
        QCOMPARE(QFileInfo::exists(saved), answered && download);
        // Every hop was asked for, and none past the limits.
        QCOMPARE(seen.size(), asked);
        bool left = false;
        for (qsizetype i = 0; i < seen.size(); ++i) {
            // Once set, the flag stays set, so requests that return to the first service are
            // expected to come without a token too. In a chain that goes back and forth, only the
            // request at index 0 carries one.
            left = left || seen.at(i).away;
            QVERIFY2(seen.at(i).authorization.isEmpty() == left,
                     qPrintable(u"hop %1 carried %2"_s.arg(i).arg(
                         QString::fromLatin1(seen.at(i).authorization))));
        }
    }

    // Within the service's own address the client follows each hop itself, as a request of its
    // own: the token goes along, a 307 or 308 sends the same method and body again, a "see
    // other" (and a moved POST) asks with a GET; past the hop limit the request fails.
    void hopsWithinTheOrigin_data()
    {
        // The method that arrives is a column of its own because it depends on the status and the
        // method together: 302 turns a POST into a GET, whereas 301 leaves a GET as it is.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("arrivedAs");
        QTest::newRow("307 keeps a POST") << 307 << QByteArray("POST") << QByteArray("POST");
        QTest::newRow("308 keeps a PATCH") << 308 << QByteArray("PATCH") << QByteArray("PATCH");
        QTest::newRow("303 asks with GET") << 303 << QByteArray("POST") << QByteArray("GET");
        QTest::newRow("302 turns a POST into GET")
            << 302 << QByteArray("POST") << QByteArray("GET");
        QTest::newRow("301 keeps a GET") << 301 << QByteArray("GET") << QByteArray("GET");
    }
    void hopsWithinTheOrigin()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, arrivedAs);
        ClientFixture f;
        f.server->override("*", u"/hop/:n"_s,
                           [status](const LocalService::Request &r, LocalService::Reply &reply) {
                               const int n = r.param(u"n"_s).toInt();
                               // "/hop/0" leads to "/hop/1" and that to "/hop/2", which answers.
                               // Two redirects make three requests, the number f.hits is compared
                               // with below.
                               if (n < 2) {
                                   const QByteArray next = "/hop/" + QByteArray::number(n + 1);
                                   reply.send(status, {}, "text/plain", {{"Location", next}});
                               } else {
                                   reply.envelope(3);
                               }
                           });
        const QByteArray body = method == "GET" ? QByteArray() : QByteArray(R"({"a":1})");
        const std::optional<QByteArray> sent =
            body.isEmpty() ? std::nullopt : std::optional<QByteArray>(body);
        QCOMPARE(f.run(f.client.data<Echo>(u"/hop/0"_s, method, {}, sent)).value.toInt(), 3);
        QCOMPARE(f.hits, 3);
        QCOMPARE(f.received.path, u"/hop/2"_s);
        QCOMPARE(f.received.method, arrivedAs);
        // The body follows the method: when a hop turns the request into a GET, the body is
        // dropped, otherwise the same bytes must arrive at the last hop.
        QCOMPARE(f.received.body, arrivedAs == "GET" ? QByteArray() : body);
        QCOMPARE(f.received.header("authorization"), QByteArray("Bearer demo-token"));

        // Redirects to itself with the row's status, so the hop limit is shown to hold for all
        // five statuses. Without a limit, this call would never return.
        f.server->override("GET", u"/loop"_s,
                           [status](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.send(status, {}, "text/plain", {{"Location", "/loop"}});
                           });
        try {
            f.run(f.client.data<Echo>(u"/loop"_s, "GET"));
            QFAIL("an endless loop of redirects was followed to an answer");
        } catch (const TransportError &error) {
            QCOMPARE(error.error, QNetworkReply::TooManyRedirectsError);
        }
    }
};

#include "SuiteRegistry.h"

// Placed after the class because it needs the complete type. The include that follows is required
// as well, since a class with Q_OBJECT defined in a .cpp file must pull in its own .moc file.
MIVRA_TEST_SUITE(PipelineTests, Core)
#include "tst_pipeline.moc"
