// A page model loading a workspace's members from the local service through the real API client:
// which answers apply, what a workspace switch and a cancellation drop, what a failed refresh
// leaves on screen, and how failures read.

#include "API/AccountApi.h"
#include "Await.h"
#include "ListModelChecker.h"
#include "LocalServiceFixture.h"
#include "Models/PageModel.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = PageModel::Status;

namespace {

// The members of the page's workspace, the way a screen's model loads its rows.
class MembersPage : public PageModel {
public:
    explicit MembersPage(APIClient *api) : m_api(api) {}

    QStringListModel names;

    QCoro::Task<void> load()
    {
        QPointer<MembersPage> self(this);
        const Token token = beginLoad();
        try {
            const TeamDetail team = co_await m_api->account().getTeamDetail(teamId());
            if (!self || !applies(token))
                co_return;
            QStringList rows;
            for (const TeamMemberUser &user : team.users)
                rows.append(user.displayName());
            names.setStringList(rows);
            finishLoad(token, rows.isEmpty());
        } catch (...) {
            if (self)
                failLoad(token, std::current_exception());
        }
    }

protected:
    void clearData() override { names.setStringList({}); }

private:
    APIClient *m_api;
};

struct Fixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    MembersPage page{&api};
    std::unique_ptr<QAbstractItemModelTester> checker = TestSupport::checkListModel(&page.names);
    int hits = 0; // requests the service has seen

    Fixture()
    {
        server->setObserver([this](const LocalService::Request &) { ++hits; });
    }

    // The next requests for the workspace answer in turn: each after its delay (ms), with one
    // member of that first name.
    void answerInTurn(QList<QPair<int, QString>> answers)
    {
        auto queue = std::make_shared<QList<QPair<int, QString>>>(std::move(answers));
        server->override(
            "GET", u"/team/:teamId"_s,
            [queue](const LocalService::Request &request, LocalService::Reply &reply) {
                const auto [ms, name] = queue->size() > 1 ? queue->takeFirst() : queue->first();
                const QJsonObject team{
                    {u"id"_s, request.param("teamId")},
                    {u"users"_s,
                     QJsonArray{QJsonObject{{u"id"_s, u"u_x"_s}, {u"firstName"_s, name}}}}};
                reply.after(ms, [team](LocalService::Reply later) { later.envelope(team); });
            });
    }
};

} // namespace

class PageModelTests : public QObject {
    Q_OBJECT
private slots:
    void loadsTheWorkspacesRows()
    {
        Fixture f;
        QCOMPARE(f.page.status(), Status::Idle);
        f.page.setTeamId(u"tm_lumen"_s);
        QCoro::Task<void> load = f.page.load();
        QCOMPARE(f.page.status(), Status::Loading);
        QVERIFY(f.page.busy());
        TestSupport::await(std::move(load));
        QCOMPARE(f.page.status(), Status::Ready);
        QVERIFY(!f.page.busy());
        QVERIFY(f.page.names.stringList().contains(u"Ana Ortiz"_s));

        f.server->override("GET", u"/team/:teamId"_s,
                           [](const LocalService::Request &request, LocalService::Reply &reply) {
                               reply.envelope(QJsonObject{{u"id"_s, request.param("teamId")},
                                                          {u"users"_s, QJsonArray()}});
                           });
        TestSupport::await(f.page.load());
        QCOMPARE(f.page.status(), Status::Empty);
        QVERIFY(f.page.names.stringList().isEmpty());
    }

    // Two loads in a row: the first answer arrives last and must not overwrite the second.
    void onlyTheNewestLoadApplies()
    {
        Fixture f;
        f.page.setTeamId(u"tm_lumen"_s);
        f.answerInTurn({{400, u"Old"_s}, {0, u"New"_s}});
        QCoro::Task<void> first = f.page.load();
        QTRY_COMPARE(f.hits, 1); // the slow answer is the first one's
        QCoro::Task<void> second = f.page.load();
        TestSupport::await(std::move(second));
        QCOMPARE(f.page.names.stringList(), QStringList{u"New"_s});
        TestSupport::await(std::move(first));
        QCOMPARE(f.page.names.stringList(), QStringList{u"New"_s});
        QCOMPARE(f.page.status(), Status::Ready);
    }

    void workspaceSwitchDropsLoadsInFlight()
    {
        Fixture f;
        f.page.setTeamId(u"tm_lumen"_s);
        TestSupport::await(f.page.load());
        f.answerInTurn({{300, u"Late"_s}});
        QCoro::Task<void> late = f.page.load();

        QSignalSpy team(&f.page, &PageModel::teamIdChanged);
        f.page.setTeamId(u"tm_side"_s);
        QCOMPARE(team.size(), 1);
        QCOMPARE(f.page.status(), Status::Idle);
        QVERIFY(!f.page.busy());
        QVERIFY(f.page.names.stringList().isEmpty());
        TestSupport::await(std::move(late));
        QCOMPARE(f.page.status(), Status::Idle);
        QVERIFY(f.page.names.stringList().isEmpty());
    }

    void cancelledLoadStaysSilent()
    {
        Fixture f;
        f.page.setTeamId(u"tm_lumen"_s);
        f.answerInTurn({{200, u"Late"_s}});
        QSignalSpy errors(&f.page, &PageModel::errorTextChanged);
        QCoro::Task<void> first = f.page.load();
        f.page.cancel();
        QCOMPARE(f.page.status(), Status::Idle);
        QVERIFY(!f.page.busy());
        TestSupport::await(std::move(first));
        QCOMPARE(f.page.status(), Status::Idle);
        QVERIFY(f.page.names.stringList().isEmpty());

        // A refresh cancelled over shown data leaves the data as it was.
        f.answerInTurn({{0, u"Shown"_s}});
        TestSupport::await(f.page.load());
        f.answerInTurn({{200, u"Late"_s}});
        QCoro::Task<void> refresh = f.page.load();
        f.page.cancel();
        TestSupport::await(std::move(refresh));
        QCOMPARE(f.page.status(), Status::Ready);
        QCOMPARE(f.page.names.stringList(), QStringList{u"Shown"_s});
        QCOMPARE(errors.size(), 0);
    }

    void failedRefreshKeepsWhatIsShown()
    {
        Fixture f;
        f.page.setTeamId(u"tm_lumen"_s);
        TestSupport::await(f.page.load());
        const QStringList shown = f.page.names.stringList();
        QVERIFY(!shown.isEmpty());

        f.server->override("GET", u"/team/:teamId"_s,
                           [](const LocalService::Request &, LocalService::Reply &reply) {
                               reply.error(500, u"internal"_s, u"Server is down"_s);
                           });
        TestSupport::await(f.page.load());
        QCOMPARE(f.page.status(), Status::Ready);
        QCOMPARE(f.page.names.stringList(), shown);
        QCOMPARE(f.page.errorText(), u"Server is down"_s);

        // The first load of another workspace has nothing to keep: it shows the error.
        f.page.setTeamId(u"tm_side"_s);
        QVERIFY(f.page.errorText().isEmpty());
        TestSupport::await(f.page.load());
        QCOMPARE(f.page.status(), Status::Error);
        QCOMPARE(f.page.errorText(), u"Server is down"_s);
    }

    void failuresReadAsTheUserSeesThem_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("authFailure");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("service") << 0 << u"Server is down"_s << false << false;
        QTest::newRow("refused session")
            << 1 << u"Your session is no longer valid"_s << true << false;
        QTest::newRow("timed out") << 2 << u"The request timed out."_s << false << false;
        QTest::newRow("cancelled") << 3 << u"Operation canceled"_s << false << true;
        QTest::newRow("merged") << 4 << u"This meeting was linked to another meeting."_s << false
                                << false;
        QTest::newRow("other") << 5 << u"disk full"_s << false << false;
        QTest::newRow("unknown") << 6 << u"Unknown error"_s << false << false;
        // What the decoder found is for the log, not for the user.
        QTest::newRow("answer of the wrong shape") << 7 << unreadableAnswerText() << false << false;
        QTest::newRow("answer without data") << 8 << unreadableAnswerText() << false << false;
    }
    void failuresReadAsTheUserSeesThem()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        QFETCH(bool, authFailure);
        QFETCH(bool, cancelled);
        const std::exception_ptr failures[] = {
            std::make_exception_ptr(APIError(500, u"internal"_s, u"Server is down"_s)),
            std::make_exception_ptr(
                APIError(403, u"auth_invalid_session"_s, u"Your session is no longer valid"_s)),
            std::make_exception_ptr(TransportError(TransportError::Kind::TimedOut,
                                                   QNetworkReply::TimeoutError,
                                                   u"The request timed out."_s)),
            std::make_exception_ptr(TransportError(TransportError::Kind::Cancelled,
                                                   QNetworkReply::OperationCanceledError,
                                                   u"Operation canceled"_s)),
            std::make_exception_ptr(MergedReviewRedirectError(u"r_2"_s)),
            std::make_exception_ptr(std::runtime_error("disk full")),
            std::make_exception_ptr(42),
            std::make_exception_ptr(APIError(200, u"decode_error"_s,
                                             u"Failed to decode Envelope<Review>: at offset 12"_s)),
            std::make_exception_ptr(
                APIError(200, u"empty_data"_s, u"Empty response data for /team/x"_s)),
        };
        const FailureText text = describeFailure(failures[which]);
        QCOMPARE(text.message, message);
        QCOMPARE(text.isAuthFailure, authFailure);
        QCOMPARE(text.isCancelled, cancelled);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(PageModelTests, Core)
#include "tst_pagemodel.moc"
