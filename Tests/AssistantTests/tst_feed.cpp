// The suggestion feed: acceptance, duplicates, replacement, related lines, coverage, promises,
// bookmarks, answers, restore and removal.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantFeed.h"

#include <QTest>

using Suggestion = AssistantTickOutput::Suggestion;

namespace {

// The lists go to scoped() by position: suggestions, personal coverage, shared coverage, promises.
// A test that only cares about promises must still pass three empty lists first, or its lines are
// read as coverage.
AssistantTickOutput tick(const QList<Suggestion> &suggestions, const QStringList &personal = {},
                         const QStringList &shared = {}, const QStringList &promises = {})
{
    return AssistantTickOutput::scoped(suggestions, personal, shared, promises);
}

// Importance defaults to "high" because accept() refuses lower ratings; a test about wording or
// kinds would otherwise get no card at all. Line and scope stay null strings unless given.
Suggestion proposal(const QString &kind, const QString &text, const QString &line = QString(),
                    const QString &scope = QString(), const QString &importance = "high")
{
    return {kind, text, line, scope, importance};
}

} // namespace

// Each slot builds its own AssistantFeed, so no seen texts, cards or promises leak from one test
// to the next. The clock is passed in through Fixtures::at(), which makes ages exact without
// waiting. Because Q_OBJECT stands in a .cpp file, the .moc include at the end is needed for the
// class to link.
class FeedTests : public QObject {
    Q_OBJECT
private slots:
    // The rating is compared without regard to case, so "High" passes. The kind is not: "Question"
    // with a capital gives no card, although its text is new and its rating is high.
    void ratingsAndPlaceholders()
    {
        AssistantFeed feed;
        const auto now = Fixtures::at(0);
        QCOMPARE(feed.accept(tick({proposal("question", "Who signs the vendor contract?", {}, {},
                                            "High")}),
                             {}, now)
                     .size(),
                 1);
        // An empty rating is refused like a low one; it does not fall back to some default that
        // would pass.
        for (const char *rating : {"low", "medium", ""})
            QVERIFY(feed.accept(tick({proposal("reminder", "Budget freeze is lifted", {}, {},
                                               QString::fromLatin1(rating))}),
                                {}, now)
                        .isEmpty());
        // "N/A." counts as real text and becomes a card, while "None." is dropped as a placeholder
        // even with its full stop.
        QCOMPARE(feed.accept(tick({proposal("reminder", "N/A.")}), {}, now).size(), 1);
        QVERIFY(feed.accept(tick({proposal("reminder", "None.")}), {}, now).isEmpty());
        QVERIFY(feed.accept(tick({proposal("Question", "Who owns pricing?")}), {}, now).isEmpty());
    }

    void duplicatesNeverReturn()
    {
        AssistantFeed feed;
        const auto output = tick({proposal("question", "Who signs the vendor contract?")});
        QCOMPARE(feed.accept(output, {}, Fixtures::at(0)).size(), 1);
        QVERIFY(feed.accept(output, {}, Fixtures::at(5)).isEmpty());
        // Said differently, still the same advice.
        QVERIFY(feed.accept(tick({proposal("question", "who signs the vendor contract")}), {},
                            Fixtures::at(6))
                    .isEmpty());
        // Dismissing empties the visible list, yet the same output is still refused afterwards.
        // The feed therefore has to remember texts apart from its cards; a check against
        // suggestions() alone would bring the dismissed card back.
        feed.dismiss(feed.suggestions().first().id);
        QVERIFY(feed.suggestions().isEmpty());
        QVERIFY(feed.accept(output, {}, Fixtures::at(10)).isEmpty());
    }

    // A new card about the same matter can take the place of an older one instead of joining it.
    // Whether it does depends on the kinds as well as on the shared words, which the second feed
    // tries in turn.
    void replacement()
    {
        AssistantFeed feed;
        feed.accept(tick({proposal("reminder", "Vendor contract renewal due in March")}), {},
                    Fixtures::at(0));
        QCOMPARE(feed.unreadCount(), 1);
        feed.accept(tick({proposal("reminder", "Vendor contract renewal needs legal review")}), {},
                    Fixtures::at(1));
        QCOMPARE(feed.suggestions().size(), 1);
        // Two cards were accepted but only one is left, and the unread count must follow: the
        // replaced card takes its own unread mark with it. Counting acceptances would give 2 here.
        QCOMPARE(feed.unreadCount(), 1);
        QCOMPARE(feed.suggestions().first().text, "Vendor contract renewal needs legal review");

        AssistantFeed other;
        other.accept(tick({proposal("response", "Pricing discount for Acme is fifteen percent")}),
                     {}, Fixtures::at(0));
        // Acme, pricing and discount occur in both texts, and the question pushes out the
        // response.
        other.accept(tick({proposal("question", "Should Acme pricing discount include support?")}),
                     {}, Fixtures::at(1));
        QCOMPARE(other.suggestions().size(), 1);
        QCOMPARE(other.suggestions().first().kind, AssistantSuggestionKind::Question);
        // The same three words are shared again, but this time between two questions, and both
        // stay. Overlap alone is not a reason to replace.
        other.accept(tick({proposal("question", "Does Acme pricing discount cover renewals?")}), {},
                     Fixtures::at(2));
        QCOMPARE(other.suggestions().size(), 2);
        // The "asked" card has only Acme in common with the cards already there, so it is added as
        // the third.
        other.accept(tick({proposal("asked", "Asked of you: when does the Acme contract start?")}),
                     {}, Fixtures::at(3));
        QCOMPARE(other.suggestions().size(), 3);
    }

    // The tick lists the question first and the reminder second, and the result comes back
    // reversed, in the order of suggestions(). Other tests rely on this when they read the first
    // proposal's card at index 1.
    void acceptReturnsNewestFirst()
    {
        AssistantFeed feed;
        const auto added = feed.accept(tick({proposal("question", "Who signs the vendor contract?"),
                                             proposal("reminder", "Budget freeze lifted in May")}),
                                       {}, Fixtures::at(0));
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.first().text, "Budget freeze lifted in May");
        QCOMPARE(feed.suggestions().first().id, added.first().id);
    }

    void relatedLines()
    {
        AssistantFeed feed;
        feed.setPrep("Ask about hiring", "Review the budget");
        // Three proposals leave two cards. The last two name the same prep line, apart from case
        // and outer spaces, and both texts speak of the budget review, so only one of them
        // remains.
        const auto added = feed.accept(
            tick({proposal("question", "Who signs the vendor contract?", "Not a line", "personal"),
                  proposal("reminder", "Budget review slipped to Friday", "Review the budget"),
                  proposal("reminder", "Budget review moved again", "  review the budget ")}),
            {}, Fixtures::at(0));
        QCOMPARE(added.size(), 2);
        // A line that matches no prep line is kept as text but gets no scope, even though the
        // proposal claimed "personal". The claimed scope is not taken on its word.
        QCOMPARE(added.at(1).relatedPrepLine, QStringLiteral("Not a line"));
        QVERIFY(!added.at(1).relatedPrepScope);
        // This proposal gave no scope; Shared comes from finding its line in the shared prep.
        QCOMPARE(added.at(0).relatedPrepScope, AssistantPrepScope::Shared);
    }

    void sourceSegments()
    {
        AssistantFeed feed;
        const QList<AssistantSourceSegment> segments{
            {QStringLiteral("Sam"), "unrelated chatter about lunch", 1},
            {QStringLiteral("Priya"), "the vendor contract renewal " + QString(200, 'x'), 40}};
        const auto added = feed.accept(tick({proposal("reminder", "Vendor contract renewal soon")}),
                                       segments, Fixtures::at(0));
        QCOMPARE(added.size(), 1);
        // QVERIFY leaves the test function when it fails, so the dereferences below are not
        // reached with an empty source.
        QVERIFY(added.first().source);
        QCOMPARE(added.first().source->speaker, QStringLiteral("Priya"));
        // Priya's line has 28 characters before the 200 x's, 228 in all. The limit of 140 includes
        // the ellipsis, which leaves 139 characters of her text.
        QCOMPARE(added.first().source->text.size(), 140);
        QVERIFY(added.first().source->text.endsWith(QChar(0x2026)));
    }

    // The card's source is the window line that shares the most significant words with it.
    void sourceFromTheSharedWindow()
    {
        AssistantFeed feed;
        const auto added =
            feed.accept(tick({proposal("reminder", "Pricing discount for Acme still open")}),
                        Fixtures::segments(Fixtures::launchWindow), Fixtures::at(0));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().source,
                 (AssistantSourceSegment{QStringLiteral("Sam"),
                                         "The pricing discount for Acme is still open.", 10.0}));
        const auto none = feed.accept(tick({proposal("question", "Who books the venue?")}),
                                      Fixtures::segments(Fixtures::launchWindow), Fixtures::at(1));
        // A card without a matching window line is still made; only its source stays empty.
        QVERIFY(!none.first().source);
    }

    void coverageAndHeldUnchecks()
    {
        AssistantFeed feed;
        feed.setPrep("Hiring plan for Q3", "Budget review timeline\nVendor shortlist");
        // Unchecking by hand puts a hold on the line, found here by its text in another case. The
        // next tick reports the line as covered and must not tick it again.
        feed.setCovered(AssistantPrepScope::Shared, "budget review timeline", false);
        feed.accept(tick({}, {}, {"Budget review timeline"}), {}, Fixtures::at(0));
        QVERIFY(!feed.prepLines().at(0).covered);
        // Checking by hand overrides the hold that the tick could not.
        feed.setCovered(AssistantPrepScope::Shared, "Budget review timeline", true);
        QVERIFY(feed.prepLines().at(0).covered);
        // Two shared words of four or more characters cover a line.
        feed.accept(tick({}, {"We covered the hiring plan"}, {}), {}, Fixtures::at(1));
        // "hiring" and "plan" are the two words that count; "for" and "Q3" are too short to help.
        QVERIFY(feed.personalPrepLines().at(0).covered);
        QVERIFY(!feed.prepLines().at(1).covered);
        // Coverage survives a reload by normalized text.
        feed.setPrep("hiring plan for q3!", "Vendor shortlist");
        QVERIFY(feed.personalPrepLines().at(0).covered);
        // Two lines were covered before the reload, but "Budget review timeline" is no longer in
        // the prep, so its coverage goes with it.
        QCOMPARE(feed.prepCoverage().size(), 1);
    }

    void promisesResurfaceOnce()
    {
        AssistantFeed feed;
        const auto start = Fixtures::at(0);
        // Three entries make one promise: "None" is a placeholder, and the last differs from the
        // first only by outer spaces.
        feed.accept(tick({}, {}, {}, {"send the deck", "None", "  send the deck "}), {}, start);
        QCOMPARE(feed.commitmentLines().size(), 1);
        QVERIFY(feed.resurfaceStaleCommitments(start.addSecs(899), 900).isEmpty());
        // 930 seconds are 15.5 minutes, and the card says 15: minutes are cut, not rounded. The
        // call at 899 seconds, one short of the limit, must neither return the promise nor use up
        // its single reminder.
        const auto cards = feed.resurfaceStaleCommitments(start.addSecs(930), 900);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first().text, "Promised 15 min ago, still open: send the deck");
        QCOMPARE(cards.first().kind, AssistantSuggestionKind::Reminder);
        QVERIFY(feed.resurfaceStaleCommitments(start.addSecs(2000), 900).isEmpty());

        AssistantFeed covered;
        covered.accept(tick({}, {}, {}, {"send the deck"}), {}, start);
        // No prep is set in this feed, so the coverage report itself closes the promise, whatever
        // its case.
        covered.accept(tick({}, {}, {"Send the deck"}), {}, start);
        QVERIFY(covered.resurfaceStaleCommitments(start.addSecs(2000), 900).isEmpty());
    }

    void bookmarks()
    {
        AssistantFeed feed;
        const auto first = feed.addBookmark({}, 59.9);
        QVERIFY(first);
        QCOMPARE(first->text, "Bookmarked at 0:59");
        // 79.9 is 20 seconds after the first bookmark and is refused; 89.9 is 30 seconds after it
        // and passes. The refused attempt does not restart the wait, or the last one, only 10
        // seconds later, would fail too.
        QVERIFY(!feed.addBookmark({}, 79.9));
        QVERIFY(feed.addBookmark({}, 89.9));
        QCOMPARE(feed.unreadCount(), 0);

        AssistantFeed quoted;
        const QList<AssistantSourceSegment> segments{{QStringLiteral("Sam"), QString(81, 'q'), 100},
                                                     {QStringLiteral("Priya"), "later", 200}};
        // At 125.7 seconds Sam's line has begun and Priya's, at 200, has not, so Sam is quoted.
        // His 81 characters become 79 plus an ellipsis, and the time is cut to 2:05.
        const auto card = quoted.addBookmark(segments, 125.7);
        QVERIFY(card);
        QCOMPARE(card->text, QStringLiteral("Bookmarked 2:05: \u201C") + QString(79, 'q') +
                                 QChar(0x2026) + QStringLiteral("\u201D"));
        QCOMPARE(card->source->startSeconds, 100.0);
    }

    void answers()
    {
        AssistantFeed feed;
        // The question is trimmed, cut from 201 to 200 characters and stored in relatedPrepLine.
        // The answer loses its line break and gains the first three of the four listed items.
        // Unlike a bookmark, it counts as unread.
        const auto card = feed.addAnswer("  " + QString(201, 'q'), "The answer\n",
                                         {"A", "B", "C", "D"}, std::nullopt, Fixtures::at(0));
        QCOMPARE(card.kind, AssistantSuggestionKind::Answer);
        QCOMPARE(card.text, "The answer (A, B, C)");
        QCOMPARE(card.relatedPrepLine->size(), 200);
        QCOMPARE(feed.unreadCount(), 1);
    }

    void restoreAndResolve()
    {
        AssistantFeed feed;
        feed.setPrep(QString(), "Send the deck");
        // Saved cards carry no kind, so it is worked out from how the text begins, with Question
        // when no known opening fits. "Remember:" is stripped, while "Unanswered:" stays in the
        // text. The second list holds resolved texts, the third promises, where the two spellings
        // of one promise count once.
        feed.restore({{"Remember: send the deck", std::nullopt, std::nullopt},
                      {"Unanswered: pricing", QStringLiteral("Sam"), 65.0},
                      {"Asked of you: when?", std::nullopt, std::nullopt},
                      {"Promised 3 min ago, still open: x", std::nullopt, std::nullopt},
                      {"Who signs?", std::nullopt, std::nullopt}},
                     {"Old resolved"}, {"book the room", "Book the room!"}, Fixtures::at(0));
        QCOMPARE(feed.suggestions().size(), 5);
        QCOMPARE(feed.unreadCount(), 0);
        QCOMPARE(feed.suggestions().at(0).kind, AssistantSuggestionKind::Reminder);
        QCOMPARE(feed.suggestions().at(0).text, "send the deck");
        QCOMPARE(feed.suggestions().at(1).kind, AssistantSuggestionKind::MissedTopic);
        QCOMPARE(feed.suggestions().at(1).text, "Unanswered: pricing");
        QCOMPARE(feed.suggestions().at(1).source->startSeconds, 65.0);
        QCOMPARE(feed.suggestions().at(2).kind, AssistantSuggestionKind::Asked);
        QCOMPARE(feed.suggestions().at(3).kind, AssistantSuggestionKind::Reminder);
        QCOMPARE(feed.suggestions().at(4).kind, AssistantSuggestionKind::Question);
        QCOMPARE(feed.commitmentLines().size(), 1);
        // Resolved texts count as seen after a restore, so old advice does not return in a new
        // session.
        QVERIFY(feed.accept(tick({proposal("reminder", "Old resolved")}), {}, Fixtures::at(1))
                    .isEmpty());

        const auto added =
            feed.accept(tick({proposal("reminder", "Deck goes out at noon", "Send the deck")}), {},
                        Fixtures::at(2));
        QCOMPARE(added.size(), 1);
        // Resolving a card also ticks the prep line it relates to, and its text is added after the
        // restored "Old resolved".
        feed.resolve(added.first().id);
        QCOMPARE(feed.resolvedTexts().last(), "Deck goes out at noon");
        QVERIFY(feed.prepLines().first().covered);
        feed.removeKinds({AssistantSuggestionKind::Reminder});
        for (const auto &card : feed.suggestions())
            QVERIFY(card.kind != AssistantSuggestionKind::Reminder);
    }
};

MIVRA_REGISTER_TEST(FeedTests)
#include "tst_feed.moc"
