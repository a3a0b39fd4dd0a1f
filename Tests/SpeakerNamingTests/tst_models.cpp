#include "SpeakerNamingTests.h"

#include "Features/SpeakerNaming/SpeakerSelectModel.h"
#include "Features/SpeakerNaming/SpeakerSuggestionsModel.h"
#include "NamingFixture.h"
#include "SessionAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace NamingTest;
using LocalService::Reply;
using LocalService::Request;

namespace {

const QString approvePattern = u"/team/:teamId/reviews/:uriId/speaker-suggestions/:id/approve"_s;
const QString dismissPattern = u"/team/:teamId/reviews/:uriId/speaker-suggestions/:id/dismiss"_s;
const QString assignPattern = u"/team/:teamId/reviews/:uriId/speakers/assign"_s;

// Answers every request to the route after `ms` with `data`.
void slow(Fixture &f, const QByteArray &method, const QString &pattern, int ms, QJsonObject data)
{
    f.server->override(method, pattern, [ms, data](const Request &, Reply &reply) {
        reply.after(ms, [data](Reply later) { later.envelope(data); });
    });
}

void waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QTRY_VERIFY_WITH_TIMEOUT(done(), ms);
}

QJsonObject lastBody(const Fixture &f, const QString &needle)
{
    for (qsizetype i = f.seen.size() - 1; i >= 0; --i)
        if (f.seen[i].contains(needle))
            return QJsonDocument::fromJson(f.bodies[i]).object();
    return {};
}

// Links block `blockId` to the one contact found for `search`, and waits for the picker to close.
[[nodiscard]] bool linkToContact(SpeakerSelectModel &picker, const QString &blockId,
                                 const QString &search)
{
    if (!picker.openFor(blockId))
        return false;
    picker.setSearchDelay(0);
    picker.setInput(search);
    if (!QTest::qWaitFor([&picker] { return picker.contacts()->rows().size() == 1; }))
        return false;
    picker.assignContact(picker.contacts()->rows().first().personId);
    return QTest::qWaitFor([&picker] { return !picker.isOpen(); });
}

} // namespace

// Two guests of the Northwind call have suggestions; the banner shows both, takes one request at
// a time, and an accepted speaker's name shows everywhere.
void NamingModelsTests::bannerApprovesOneAtATime()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, northwind);
    SpeakerSuggestionsModel banner;
    banner.setDetail(&detail);
    QCOMPARE(banner.count(), 2);
    QCOMPARE(banner.countText(), u"suggestions: 2"_s);
    const SuggestionRow first = banner.rows()->at(0);
    QCOMPARE(first.currentName, u"Tom Becker"_s);
    QCOMPARE(first.proposedName, u"Tom Becker"_s);
    QCOMPARE(first.evidence, u"Matched the calendar invitation"_s);
    QCOMPARE(first.candidateIds.size(), 1);
    QCOMPARE(first.candidateTitles.size(), 1);
    QCOMPARE(first.candidateTitles.first(),
             u"Tom Becker \u00B7 tom.becker@northwind.example  (contact)"_s);

    // While one request runs, every other start is ignored.
    slow(f, "POST", approvePattern, 300,
         QJsonObject{
             {u"contactId"_s, u"ct_tom"_s},
             {u"speaker"_s, QJsonObject{{u"name"_s, u"Tom B."_s}, {u"contactId"_s, u"ct_tom"_s}}}});
    const QString id = first.suggestionId;
    const QString secondId = banner.rows()->at(1).suggestionId;
    banner.approve(id, first.candidateIds.first());
    QCOMPARE(banner.busyId(), id);
    QVERIFY(banner.rows()->at(0).busy);
    banner.approve(secondId);
    banner.dismiss(secondId);
    waitUntil([&] { return !banner.busy(); });
    QCOMPARE(f.count(u"/approve"_s), 1);
    QCOMPARE(f.count(u"/dismiss"_s), 0);
    // The accepted speaker's rows go; the name is the service's.
    QCOMPARE(banner.count(), 1);
    QCOMPARE(banner.rows()->at(0).suggestionId, secondId);
    QCOMPARE(detail.speakersMeta().value(u"spk_1"_s).name, std::optional<QString>(u"Tom B."_s));

    // A refused approval keeps the row and says why.
    f.server->override("POST", approvePattern, [](const Request &, Reply &reply) {
        reply.error(409, u"conflict"_s, u"Already linked"_s);
    });
    banner.approve(secondId, banner.rows()->at(0).candidateIds.first());
    waitUntil([&] { return !banner.busy(); });
    QCOMPARE(banner.count(), 1);
    QCOMPARE(detail.actionError(), u"Already linked"_s);
    detail.stop();
}

// A dismissal goes at once; refused, the row comes back in its place and the reason shows.
void NamingModelsTests::refusedDismissalComesBack()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, northwind);
    SpeakerSuggestionsModel banner;
    banner.setDetail(&detail);
    const QStringList before{banner.rows()->at(0).suggestionId, banner.rows()->at(1).suggestionId};
    f.server->override("POST", dismissPattern, [](const Request &, Reply &reply) {
        reply.after(200, [](Reply later) {
            later.error(500, u"server_error"_s, u"The service is having a moment"_s);
        });
    });
    banner.dismiss(before.first());
    QCOMPARE(banner.count(), 1); // gone before the service answers
    waitUntil([&] { return !banner.busy(); });
    QCOMPARE(banner.count(), 2);
    QCOMPARE(banner.rows()->at(0).suggestionId, before.first());
    QCOMPARE(detail.actionError(), u"The service is having a moment"_s);

    // The picker's dismiss leaves it open, and the same holds.
    SpeakerSelectModel picker;
    picker.setDetail(&detail);
    QVERIFY(picker.openFor(u"spk_2"_s));
    QCOMPARE(picker.suggestions().size(), 1);
    picker.dismissSuggestion(picker.suggestions().first().toMap().value(u"id"_s).toString());
    QVERIFY(picker.suggestions().isEmpty());
    QTRY_COMPARE(picker.suggestions().size(), 1);
    QVERIFY(picker.isOpen());
    detail.stop();
}

void NamingModelsTests::expiredSessionSignsOut()
{
    // Every request of these views is watched by the client, which checks the session and hands
    // an expired one to the sign-in (AuthManager listens to `sessionRejected`).
    for (const auto &[method, pattern] :
         QList<QPair<QByteArray, QString>>{{"POST", dismissPattern},
                                           {"POST", approvePattern},
                                           {"POST", assignPattern},
                                           {"PATCH", u"/team/:teamId/reviews/:uriId/transcript"_s},
                                           {"GET", u"/team/:teamId/contacts/search"_s}}) {
        Fixture f;
        MeetingDetailModel detail;
        f.open(detail, harbor);
        f.server->override(method, pattern, [](const Request &, Reply &reply) {
            reply.error(403, u"auth_session_expired"_s, u"Your session expired"_s);
        });
        f.server->endSession(u"demo-token"_s);
        QSignalSpy rejected(&f.api, &APIClient::sessionRejected);
        SpeakerSelectModel picker;
        picker.setDetail(&detail);
        picker.setSearchDelay(0);
        SpeakerSuggestionsModel banner;
        banner.setDetail(&detail);
        const QString suggestion = banner.rows()->at(0).suggestionId;
        if (pattern.endsWith(u"dismiss"_s)) {
            banner.dismiss(suggestion);
        } else if (pattern.endsWith(u"approve"_s)) {
            banner.approve(suggestion);
        } else {
            QVERIFY(picker.openFor(u"spk_1"_s));
            if (pattern.endsWith(u"assign"_s))
                picker.assignMember(u"u_ben"_s);
            else if (method == "PATCH")
                picker.renameSection(u"Priya"_s);
            // Opening searched the contacts already.
        }
        QTRY_COMPARE(rejected.size(), 1);
        QTRY_VERIFY(!banner.busy() && !picker.busy());
        detail.stop();
    }
}

// Opened on a block: filtered by the block's name, with a contact search after the typing
// pauses; only the newest search lands.
void NamingModelsTests::pickerListsAndSearchesContacts()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    SpeakerSelectModel picker;
    picker.setDetail(&detail);
    const MeetingTranscriptGroup block = detail.transcriptDocument()->groups().first();
    QVERIFY(picker.openFor(block.id));
    QCOMPARE(picker.input(), u"Ana Ortiz"_s);
    QCOMPARE(picker.speakers()->rows().size(), 1);
    QVERIFY(picker.speakers()->rows().first().current);
    QVERIFY(!picker.offersCustomName());
    QCOMPARE(picker.members()->rows().size(), 1);
    QVERIFY(picker.showsContacts());
    QVERIFY(picker.searchingContacts());
    QTRY_VERIFY(!picker.searchingContacts());
    QCOMPARE(f.count(u"/contacts/search"_s), 1);
    QCOMPARE(picker.contacts()->rows().size(), 1);
    QVERIFY(picker.contacts()->rows().first().isMember);

    // Quick typing sends one search, for the last text.
    picker.setInput(u"L"_s);
    picker.setInput(u"Le"_s);
    picker.setInput(u"Lea"_s);
    QVERIFY(picker.searchingContacts());
    QTRY_VERIFY(!picker.searchingContacts());
    QCOMPARE(f.count(u"/contacts/search"_s), 2);
    QCOMPARE(picker.contacts()->rows().size(), 1);
    QCOMPARE(picker.contacts()->rows().first().personName, u"Lea Vogel"_s);
    QVERIFY(picker.noMatchingSpeakers());
    QVERIFY(picker.offersCustomName());
    QCOMPARE(picker.customLabel(), u"Add \"Lea\""_s);

    // A search overtaken by typing never lands.
    slow(f, "GET", u"/team/:teamId/contacts/search"_s, 400,
         QJsonObject()); // (an envelope without a list: an empty result)
    TestSupport::SessionAnswers answers(f.api.session());
    picker.setInput(u"Tom"_s);
    QTRY_COMPARE_WITH_TIMEOUT(f.count(u"/contacts/search"_s), 3, 10000);
    picker.setInput(u"  \n"_s); // blank: empty at once, no request
    QVERIFY(!picker.searchingContacts());
    QVERIFY(picker.contacts()->rows().isEmpty());
    QVERIFY(!picker.showsContacts());
    QCOMPARE(picker.speakers()->rows().size(), 3);
    QCOMPARE(picker.members()->rows().size(), int(detail.teamMembers().size()));
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(u"/team/tm_lumen/contacts/search"_s), 1, 10000);
    QCoreApplication::processEvents();
    QVERIFY(picker.contacts()->rows().isEmpty());
    QVERIFY(!picker.searchingContacts());

    // The end of editing closes the picker.
    detail.setEditingTranscript(true);
    QVERIFY(picker.openFor(block.id));
    detail.setEditingTranscript(false);
    QVERIFY(!picker.isOpen());
    detail.stop();
}

// Renaming one block or every block of a speaker, and linking a speaker to a member: what the
// service stores is what the page shows, and a second choice while one runs is ignored.
void NamingModelsTests::aPickerMovedToAnUnnamedBlockEmptiesItsField()
{
    // The picker moved from a named block to one whose speaker has no name: its field (bound to
    // `input`) is told the new, empty text, so Return cannot rename the block to the old name.
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    const QJsonArray segments{
        QJsonObject{{u"id"_s, u"n1"_s},
                    {u"start"_s, 0},
                    {u"end"_s, 2},
                    {u"text"_s, u"Hello"_s},
                    {u"speaker"_s, QJsonObject{{u"code"_s, u"A"_s}, {u"name"_s, u"Ana"_s}}}},
        QJsonObject{{u"id"_s, u"n2"_s},
                    {u"start"_s, 3},
                    {u"end"_s, 5},
                    {u"text"_s, u"Hi"_s},
                    {u"speaker"_s, QJsonObject{{u"code"_s, u""_s}, {u"name"_s, u""_s}}}}};
    detail.transcriptDocument()->setTranscript(
        TranscriptFilePayload::fromJson(QJsonObject{{u"segments"_s, segments}}), std::nullopt);
    const TranscriptGroups &groups = detail.transcriptDocument()->groups();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.last().speakerName, QString());
    SpeakerSelectModel picker;
    picker.setDetail(&detail);
    QVERIFY(picker.openFor(groups.first().id));
    QCOMPARE(picker.input(), u"Ana"_s);
    QSignalSpy told(&picker, &SpeakerSelectModel::inputChanged);
    QVERIFY(picker.openFor(groups.last().id));
    QCOMPARE(picker.input(), QString());
    QCOMPARE(told.size(), 1);
}

void NamingModelsTests::pickerRenamesAndLinks()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    TranscriptDocument *document = detail.transcriptDocument();
    SpeakerSelectModel picker;
    picker.setDetail(&detail);

    // A blank name does nothing and keeps the picker open.
    QVERIFY(picker.openFor(document->groups().first().id));
    picker.renameSection(u" \n "_s);
    picker.renameAll(u"   "_s);
    QVERIFY(picker.isOpen());
    QVERIFY(!picker.busy());

    // Every block of Ana becomes "Anna" (trimmed); a second choice meanwhile is dropped.
    const int anaBlocks = int(
        std::count_if(document->groups().cbegin(), document->groups().cend(),
                      [](const MeetingTranscriptGroup &g) { return g.speakerCode == u"spk_0"_s; }));
    QVERIFY(anaBlocks >= 2);
    picker.renameAll(u"  Anna "_s);
    QVERIFY(picker.busy());
    picker.renameSection(u"Someone else"_s);
    QTRY_VERIFY(!picker.isOpen());
    QVERIFY(!picker.busy());
    QCOMPARE(f.count(u"PATCH /team/tm_lumen/reviews/"_s + weekly + u"/transcript"_s), 1);
    int annaBlocks = 0;
    for (const MeetingTranscriptGroup &g : document->groups())
        annaBlocks += g.speakerName == u"Anna"_s ? 1 : 0;
    QCOMPARE(annaBlocks, anaBlocks);
    QCOMPARE(describe(document->groups()), reread(f, weekly));

    // The second block's speaker linked to Ben: sent as a member, stored and shown.
    const MeetingTranscriptGroup second = document->groups().at(1);
    QVERIFY(picker.openFor(second.id));
    picker.assignMember(u"u_ben"_s);
    QTRY_VERIFY(!picker.isOpen());
    const QJsonObject body = lastBody(f, u"/speakers/assign"_s);
    QCOMPARE(body.value(u"label"_s).toString(), second.speakerCode);
    QCOMPARE(body.value(u"userId"_s).toString(), u"u_ben"_s);
    QCOMPARE(body.value(u"name"_s).toString(), u"Ben Clarke"_s);
    QCOMPARE(body.value(u"email"_s).toString(), u"ben.clarke@lumenlabs.example"_s);
    QVERIFY(!body.contains(u"contactId"_s));
    // Shown from the answer, or (when the page was read again meanwhile) from the reread.
    QTRY_COMPARE_WITH_TIMEOUT(detail.speakersMeta().value(second.speakerCode).contactId,
                              std::optional<QString>(u"ct_ben"_s), 30000);
    QCOMPARE(describe(document->groups()), reread(f, weekly));

    // A contact goes as a contact (no user id, also when it is a member's).
    QVERIFY(linkToContact(picker, second.id, u"Lea"_s));
    const QJsonObject contactBody = lastBody(f, u"/speakers/assign"_s);
    QVERIFY(contactBody.contains(u"contactId"_s));
    QVERIFY(!contactBody.contains(u"userId"_s));
    QTRY_COMPARE_WITH_TIMEOUT(detail.speakersMeta().value(second.speakerCode).name,
                              std::optional<QString>(u"Lea Vogel"_s), 30000);

    // A refused link changes nothing and says why; the picker still closes.
    const QString shown = describe(document->groups());
    f.server->override("POST", assignPattern, [](const Request &, Reply &reply) {
        reply.error(404, u"speaker_not_found"_s, u"No such speaker in this transcript"_s);
    });
    QVERIFY(picker.openFor(second.id));
    picker.assignMember(u"u_chen"_s);
    QTRY_VERIFY(!picker.isOpen());
    QCOMPARE(detail.actionError(), u"No such speaker in this transcript"_s);
    QCOMPARE(describe(document->groups()), shown);
    detail.stop();
}

// The Northwind call with two pending suggestions for Tom (one titled by its "context" candidate,
// one without candidates), one settled one for him, and one for Lea; an approval is answered
// without a speaker entry.
static void suggestTwiceForOneSpeaker(Fixture &f)
{
    const auto candidate = [](const QString &id, const QString &kind, const QString &name,
                              const QString &email) {
        return QJsonObject{{u"id"_s, id},       {u"kind"_s, kind}, {u"name"_s, name},
                           {u"email"_s, email}, {u"score"_s, 0.9}, {u"matchedBy"_s, u"name"_s}};
    };
    const auto suggestion = [](const QString &id, const QString &label, const QString &name,
                               const QString &status, const QJsonArray &candidates) {
        return QJsonObject{
            {u"id"_s, id},         {u"label"_s, label},          {u"name"_s, name},
            {u"status"_s, status}, {u"source"_s, u"calendar"_s}, {u"candidates"_s, candidates}};
    };
    const QJsonArray suggestions{
        suggestion(u"sug_tom"_s, u"spk_1"_s, u"Tom"_s, u"pending"_s,
                   {candidate(u"cand_ctx"_s, u"context"_s, u"Thomas Becker"_s,
                              u"thomas@northwind.example"_s),
                    candidate(u"ct_tom"_s, u"contact"_s, u"Tom Becker"_s,
                              u"tom.becker@northwind.example"_s),
                    candidate(u"u_ben"_s, u"team-member"_s, u"Ben Clarke"_s,
                              u"ben.clarke@lumenlabs.example"_s)}),
        suggestion(u"sug_tom_bare"_s, u"spk_1"_s, u"T. Becker"_s, u"pending"_s, {}),
        suggestion(u"sug_tom_old"_s, u"spk_1"_s, u"Tommy"_s, u"dismissed"_s, {}),
        suggestion(u"sug_lea"_s, u"spk_2"_s, u"Lea Vogel"_s, u"pending"_s,
                   {candidate(u"ct_lea"_s, u"contact"_s, u"Lea Vogel"_s,
                              u"lea.vogel@northwind.example"_s)})};
    f.server->override("GET", u"/team/:teamId/reviews/:uriId/speaker-suggestions"_s,
                       [suggestions](const Request &, Reply &reply) {
                           reply.envelope(QJsonObject{{u"suggestions"_s, suggestions}});
                       });
    f.server->override("POST", approvePattern, [](const Request &, Reply &reply) {
        reply.envelope(QJsonObject{{u"contactId"_s, u"ct_any"_s}});
    });
}

// The picker's suggested section: one row per pending suggestion of the speaker, titled by a
// "context" candidate, a button per candidate (or one with the suggestion's own name), and an
// approval through either closes the picker, names the speaker and takes every row of that
// speaker away, in the banner too.
void NamingModelsTests::pickerApprovesSuggestions()
{
    Fixture f;
    suggestTwiceForOneSpeaker(f);
    MeetingDetailModel detail;
    f.open(detail, northwind);
    SpeakerSuggestionsModel banner;
    banner.setDetail(&detail);
    QCOMPARE(banner.count(), 3);
    SpeakerSelectModel picker;
    picker.setDetail(&detail);

    QVERIFY(picker.openFor(u"spk_1"_s));
    const QVariantList rows = picker.suggestions();
    QCOMPARE(rows.size(), 2);
    const QVariantMap titled = rows.at(0).toMap();
    QCOMPARE(titled.value(u"title"_s).toString(), u"Thomas Becker"_s);
    QStringList tags;
    for (const QVariant &c : titled.value(u"candidates"_s).toList())
        tags.append(c.toMap().value(u"kind"_s).toString());
    QCOMPARE(tags, (QStringList{u"CONTEXT"_s, u"CONTACT"_s, u"MEMBER"_s}));
    const QVariantMap bare = rows.at(1).toMap();
    QCOMPARE(bare.value(u"title"_s).toString(), u"T. Becker"_s);
    const QVariantList bareButtons = bare.value(u"candidates"_s).toList();
    QCOMPARE(bareButtons.size(), 1);
    QCOMPARE(bareButtons.first().toMap().value(u"name"_s).toString(), u"T. Becker"_s);
    QCOMPARE(bareButtons.first().toMap().value(u"kind"_s).toString(), u"SUGGESTED"_s);
    QCOMPARE(bareButtons.first().toMap().value(u"id"_s).toString(), QString());

    // A candidate the suggestion does not have is no choice.
    picker.approveSuggestion(u"sug_tom"_s, u"ct_nobody"_s);
    QVERIFY(picker.isOpen());
    QVERIFY(!picker.busy());
    QCOMPARE(f.count(u"/approve"_s), 0);

    // The suggestion's own button: sent without a candidate, named by the suggestion; both of
    // Tom's rows go.
    picker.approveSuggestion(u"sug_tom_bare"_s, QString());
    QTRY_VERIFY(!picker.isOpen());
    QCOMPARE(f.count(u"/speaker-suggestions/sug_tom_bare/approve"_s), 1);
    QVERIFY(!lastBody(f, u"/approve"_s).contains(u"candidateId"_s));
    QCOMPARE(detail.speakersMeta().value(u"spk_1"_s).name, std::optional<QString>(u"T. Becker"_s));
    QCOMPARE(banner.count(), 1);
    QCOMPARE(banner.rows()->at(0).suggestionId, u"sug_lea"_s);

    // A candidate's button: sent with its id, named and mailed as the candidate.
    QVERIFY(picker.openFor(u"spk_2"_s));
    picker.approveSuggestion(u"sug_lea"_s, u"ct_lea"_s);
    QTRY_VERIFY(!picker.isOpen());
    QCOMPARE(lastBody(f, u"/approve"_s).value(u"candidateId"_s).toString(), u"ct_lea"_s);
    const ReviewSpeakerMeta lea = detail.speakersMeta().value(u"spk_2"_s);
    QCOMPARE(lea.name, std::optional<QString>(u"Lea Vogel"_s));
    QCOMPARE(lea.email, std::optional<QString>(u"lea.vogel@northwind.example"_s));
    QCOMPARE(banner.count(), 0);
    QVERIFY(detail.actionError().isEmpty());
    detail.stop();
}

// A link sends the speaker code the block's segments have now (the block may have been given to
// another speaker since the picker opened); answered without an entry, the speaker keeps just
// the chosen name and e-mail address.
void NamingModelsTests::linkUsesTheCurrentCode()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    TranscriptDocument *document = detail.transcriptDocument();
    SpeakerSelectModel picker;
    picker.setDetail(&detail);
    const MeetingTranscriptGroup second = document->groups().at(1);
    const QString other = document->groups().at(0).speakerCode;
    QVERIFY(second.speakerCode != other);
    QVERIFY(picker.openFor(second.id));
    QVERIFY(TestSupport::await(
        document->selectSpeaker(second.segmentIds, other, document->groups().at(0).speakerName)));
    QCOMPARE(detail.currentCode(second.segmentIds, second.speakerCode), other);
    // Without segments to go by, the block's own code.
    QCOMPARE(detail.currentCode({}, second.speakerCode), second.speakerCode);
    QCOMPARE(detail.currentCode({u"seg_unknown"_s}, second.speakerCode), second.speakerCode);

    f.server->override("POST", assignPattern, [](const Request &, Reply &reply) {
        reply.envelope(QJsonObject{{u"contactId"_s, u"ct_ben"_s}});
    });
    picker.assignMember(u"u_ben"_s);
    QTRY_VERIFY(!picker.isOpen());
    QCOMPARE(lastBody(f, u"/speakers/assign"_s).value(u"label"_s).toString(), other);
    ReviewSpeakerMeta expected;
    expected.name = u"Ben Clarke"_s;
    expected.email = u"ben.clarke@lumenlabs.example"_s;
    QCOMPARE(detail.speakersMeta().value(other), expected);
    detail.stop();
}

// The page goes away while the picker's and the banner's requests are on their way: their
// answers land on nothing.
// A transcript read that began before a speaker link was confirmed, and answers after it, would
// lay its older speakers over the link: it is read again.
void NamingModelsTests::aReadOvertakenByALinkIsReadAgain()
{
    Fixture f;
    MeetingDetailModel detail;
    f.open(detail, weekly);
    TranscriptDocument *document = detail.transcriptDocument();
    const MeetingTranscriptGroup second = document->groups().at(1);

    // The meeting as the service tells it now, before the link.
    const QString reviewPath = u"/team/tm_lumen/reviews/"_s + weekly;
    QNetworkAccessManager network;
    QNetworkRequest ask(f.server->baseUrl().resolved(QUrl(reviewPath)));
    ask.setRawHeader("Authorization", "Bearer demo-token");
    std::unique_ptr<QNetworkReply> before(network.get(ask));
    QTRY_VERIFY(before->isFinished());
    const QByteArray older = before->readAll();
    QVERIFY(!older.isEmpty());

    // The page reads the transcript again; its read of the meeting waits.
    QList<Reply> held;
    const QString reviewPattern = u"/team/:teamId/reviews/:uriId"_s;
    f.server->override("GET", reviewPattern,
                       [&held](const Request &, Reply &reply) { held.append(reply); });
    document->reload();
    QTRY_COMPARE(held.size(), 1);
    f.server->dropOverride("GET", reviewPattern);

    // Meanwhile the speaker is linked to a contact, and the service confirms it.
    SpeakerSelectModel picker;
    picker.setDetail(&detail);
    QVERIFY(linkToContact(picker, second.id, u"Lea"_s));
    QCOMPARE(detail.speakersMeta().value(second.speakerCode).name,
             std::optional<QString>(u"Lea Vogel"_s));

    // The older read answers last: the link stays.
    held.first().send(200, older, "application/json");
    QTRY_VERIFY(!document->busy());
    QCOMPARE(detail.speakersMeta().value(second.speakerCode).name,
             std::optional<QString>(u"Lea Vogel"_s));
    detail.stop();
}

void NamingModelsTests::leavingThePageWhileRequestsRun()
{
    Fixture f;
    auto *detail = new MeetingDetailModel;
    f.open(*detail, northwind);
    auto *picker = new SpeakerSelectModel;
    picker->setDetail(detail);
    auto *banner = new SpeakerSuggestionsModel;
    banner->setDetail(detail);
    slow(f, "POST", approvePattern, 300, QJsonObject());
    slow(f, "POST", assignPattern, 300, QJsonObject());
    slow(f, "POST", dismissPattern, 300, QJsonObject());
    slow(f, "PATCH", u"/team/:teamId/reviews/:uriId/transcript"_s, 300, QJsonObject());
    slow(f, "GET", u"/team/:teamId/contacts/search"_s, 300, QJsonObject());

    TestSupport::SessionAnswers answers(f.api.session());
    const qsizetype seenBefore = f.seen.size();
    const QString first = banner->rows()->at(0).suggestionId;
    banner->approve(first);
    QVERIFY(picker->openFor(detail->transcriptDocument()->groups().first().id));
    picker->setSearchDelay(0);
    picker->assignMember(u"u_ben"_s);
    auto *other = new SpeakerSelectModel;
    other->setDetail(detail);
    QVERIFY(other->openFor(detail->transcriptDocument()->groups().at(1).id));
    other->renameSection(u"Zoe"_s);
    other->dismissSuggestion(banner->rows()->at(1).suggestionId);
    // The approval, the assignment and the rename are on their way.
    const QStringList sent = {u"/approve"_s, u"/speakers/assign"_s, u"PATCH "_s};
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(sent.begin(), sent.end(),
                                         [&](const QString &line) { return f.count(line) > 0; }),
                             10000);

    delete banner;
    delete picker;
    delete other;
    delete detail;
    // Everything answers now; nothing may touch what was deleted.
    QTRY_VERIFY_WITH_TIMEOUT(answers.paths.size() >= f.seen.size() - seenBefore, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(f.count(u"/approve"_s), 1);
    QCOMPARE(f.count(u"/speakers/assign"_s), 1);
}
