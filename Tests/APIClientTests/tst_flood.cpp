// The local service's flood mode, read through the client: every list grows to the asked length
// (fresh ids, or the same ones repeated), every text a person would write to the asked length,
// and however much is asked, an answer still fits what the client reads.

#include "ClientFixture.h"

#include "API/MeetingsApi.h"
#include "API/ResponseLimits.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class FloodTests : public QObject {
    Q_OBJECT
private slots:
    void listsAndTextsGrow_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("repeatIds");
        QTest::newRow("fresh ids") << 300 << 500 << false;
        QTest::newRow("repeated ids") << 300 << 0 << true;
        QTest::newRow("texts only") << 0 << 2000 << false;
    }
    void listsAndTextsGrow()
    {
        QFETCH(int, entries);
        QFETCH(int, characters);
        QFETCH(bool, repeatIds);
        ClientFixture f;
        const int plain = int(f.run(f.client.meetings().listReviews(team)).reviews.size());
        // Answers of a few megabytes at most: enough for every list and text asked for here.
        f.server->setFlood({entries, characters, repeatIds, qint64(4) << 20});
        // Tens of megabytes made, sent and decoded: a loaded machine takes minutes.
        const ReviewsPage page = f.run(f.client.meetings().listReviews(team), 240000);
        QCOMPARE(page.reviews.size(), std::max(entries, plain));
        QSet<QString> ids, uriIds;
        for (const Review &review : page.reviews) {
            ids.insert(review.id);
            uriIds.insert(review.uriId);
            // A title past what a list keeps is cut to it.
            if (characters > 0 && review.title)
                QCOMPARE(review.title->size(), std::min(characters, ReviewLimits::titleCharacters));
        }
        const qsizetype unique = repeatIds ? plain : page.reviews.size();
        QCOMPARE(ids.size(), unique);
        QCOMPARE(uriIds.size(), unique);
        // The meeting each copy was made from still opens, its own lists grown too.
        const ReviewDetail detail =
            f.run(f.client.meetings().getReview(team, page.reviews.first().uriId));
        QCOMPARE(detail.uriId, page.reviews.first().uriId);
    }

    void anAnswerStaysWithinTheClientsLimit()
    {
        ClientFixture f;
        f.server->setFlood({200'000, 0, false});
        // Read whole and decoded: anything past the client's limit would fail "response_too_large".
        // Tens of megabytes made, sent and decoded: a loaded machine takes minutes.
        const ReviewsPage page = f.run(f.client.meetings().listReviews(team), 240000);
        QVERIFY(page.reviews.size() > 1000);
        QVERIFY(page.reviews.size() < 200'000);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(FloodTests, Core)
#include "tst_flood.moc"
