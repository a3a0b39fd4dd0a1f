// The meeting records: the list record and its derived texts, captures, participants, documents,
// recordings and the full meeting with its redirect.

#include "ModelTestUtil.h"

#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Decodes meeting records from JSON and checks both their fields and what is worked out from them:
// titles, preview lines, speakers, labels, recordings and media. The checks start with the list
// record, go on to captures, participants and documents, then to the full meeting, and return to a
// list record built from a full one. In general a missing required id fails a record, while a bad
// optional value falls back to absent or a default. Some data rows leave out the required ids, and
// the test body adds them before decoding.
static Review review(const char *json)
{
    return Review::fromJson(js(json));
}

// A test depends on nothing but the records it builds, except that the two tests for oversized
// records run on the same data rows.
class MeetingRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void reviewDefaultsAndLenientFields()
    {
        const Review r =
            review("{'id':'1','uriId':'u','status':5,'summary':{},'title':7,"
                   "'captures':[{'id':'c'},{'source':'bot'}],'transcriptSpeakers':[{'name':3}],"
                   "'owner':{'firstName':1},'callAt':'yesterday','recordVideo':'yes'}");
        QCOMPARE(r.status, ReviewStatus::unknown);
        // An object is not a form of summary, one numeric name loses the whole owner, and a word
        // is not a date. None of these fails the record.
        QVERIFY(!r.summary && !r.title && !r.owner && !r.callAt && !r.recordVideo);
        // The second capture has no id, and that empties the list: the good first capture is not
        // kept on its own.
        QVERIFY(r.captures.isEmpty());
        QVERIFY(r.transcriptSpeakers.isEmpty());
        // A title of the wrong type counts as no title, so the placeholder is shown.
        QCOMPARE(r.displayTitle(), u"Untitled meeting"_s);
        // Both ids are required and must be texts, unlike the fields above.
        VERIFY_DECODE_FAILS(review("{'id':'1'}"));
        VERIFY_DECODE_FAILS(review("{'id':1,'uriId':'u'}"));
    }

    void statusVocabulary_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<ReviewStatus>("status");
        QTest::newRow("waiting room")
            << QByteArray("{'id':'1','uriId':'u','status':'waiting_room'}")
            << ReviewStatus::waitingRoom;
        // Status words are matched with their case, so a capital letter is enough to make the
        // status unknown.
        QTest::newRow("capital") << QByteArray("{'id':'1','uriId':'u','status':'Ready'}")
                                 << ReviewStatus::unknown;
        QTest::newRow("null") << QByteArray("{'id':'1','uriId':'u','status':null}")
                              << ReviewStatus::unknown;
    }
    void statusVocabulary()
    {
        QFETCH(QByteArray, json);
        QFETCH(ReviewStatus, status);
        QCOMPARE(review(json).status, status);
        QCOMPARE(ReviewStatuses::label(ReviewStatus::waitingRoom), u"Waiting room"_s);
        // The lookup itself gives nothing for a word it does not have; turning that into unknown
        // is left to the decoding.
        QVERIFY(!ReviewStatuses::fromRawValue(u"Ready"));
    }

    void summaryForms()
    {
        const Review text = review("{'id':'1','uriId':'u','summary':'plain'}");
        QCOMPARE(*text.summary->text(), u"plain"_s);
        // An empty list is a valid summary but offers no preview, so the overview is used. Its
        // blank first line is skipped, which leaves word.
        const Review empty = review("{'id':'1','uriId':'u','summary':[],'overview':['  ','word']}");
        QVERIFY(empty.summary->items()->isEmpty());
        QCOMPARE(empty.previewLine(), u"word"_s);
        // An item of the wrong type discards the summary as a whole, yet the review still decodes.
        QVERIFY(!review("{'id':'1','uriId':'u','summary':[{'title':2}]}").summary);
        // The id joins the item's three parts with bars, and an absent part leaves its place
        // empty.
        QCOMPARE((SummaryItem{std::nullopt, u"T"_s, std::nullopt}.id()), u"|T|"_s);
    }

    void previewLine_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        // Title and sentence are trimmed and joined with a colon, and a speaker marker is replaced
        // by the trimmed name inside it.
        QTest::newRow("title and sentence")
            << QByteArray("{'summary':[{'title':' T ','sentence':'S {{speaker: Ann }}'}]}")
            << u"T: S Ann"_s;
        QTest::newRow("sentence only") << QByteArray("{'summary':[{'sentence':'S'}]}") << u"S"_s;
        // An item with neither a title nor a sentence to show is passed over, and the overview
        // comes next.
        QTest::newRow("blank title falls to overview")
            << QByteArray("{'summary':[{'title':'  '}],'overview':['O']}") << u"O"_s;
        // The doubled backslash reaches the JSON parser as an escaped newline. The preview is the
        // first line that is not blank, trimmed, so more is left out.
        QTest::newRow("description")
            << QByteArray("{'description':'\\n\\n  word  \\nmore'}") << u"word"_s;
        QTest::newRow("nothing") << QByteArray("{}") << u"<none>"_s;
    }
    void previewLine()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        // The rows hold just the fields that matter. The decode fails without the two ids, so they
        // are added here.
        QJsonObject o = js(json).toObject();
        o.insert("id"_L1, u"1"_s);
        o.insert("uriId"_L1, u"u"_s);
        QCOMPARE(Review::fromJson(o).previewLine().value_or(u"<none>"_s), line);
    }

    void speakerIdentities()
    {
        // Contact ids equal but for case count once.
        QCOMPARE(review("{'id':'1','uriId':'u','transcriptSpeakers':["
                        "{'name':'A','contactId':'X'},{'name':'B','contactId':'x'}]}")
                     .speakerIdentities()
                     .size(),
                 1);
        // Blank transcript names fall through; a capture user's email hides the attendee.
        const auto ids =
            review("{'id':'1','uriId':'u','transcriptSpeakers':[{'name':' '}],"
                   "'captures':[{'id':'c','user':{'email':'a@x.io','firstName':'Ann'}}],"
                   "'attendees':['A@X.IO','Bob']}")
                .speakerIdentities();
        QCOMPARE(ids.size(), 2);
        // Capture users come before attendees in the result, and an attendee without an address is
        // taken as a name.
        QCOMPARE(*ids[0].name, u"Ann"_s);
        QCOMPARE(*ids[1].name, u"Bob"_s);
        // The owner stands in when there are no other speakers, and a lone last name gets no
        // leading space. Reading with value(0) gives an empty identity for an empty list, so a
        // failure shows up as a mismatch.
        QCOMPARE(review("{'id':'1','uriId':'u','owner':{'lastName':'Lee'}}")
                     .speakerIdentities()
                     .value(0)
                     .name,
                 u"Lee"_s);
        QVERIFY(review("{'id':'1','uriId':'u'}").speakerIdentities().isEmpty());
        // An identity with nothing in it still has an id, the fixed word speaker, so two empty
        // ones share it.
        QCOMPARE(ReviewSpeakerIdentity{}.id(), u"speaker"_s);
    }

    void recordedByLabel_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        // The primary capture is named although it is second in the list, and its user's name is
        // trimmed. The +2 counts the other captures: 3 - 1.
        QTest::newRow("primary plus others")
            << QByteArray("{'captures':[{'id':'a','source':'bot'},"
                          "{'id':'b','isPrimary':true,'user':{'firstName':' Kim '}},{'id':'c'}]}")
            << u"Recorded by Kim +2"_s;
        // The failed capture is not named, so recordedVia decides the label.
        QTest::newRow("bot fallback")
            << QByteArray("{'captures':[{'id':'a','status':'failed'}],'recordedVia':'bot'}")
            << u"Recorded by mivra Notetaker"_s;
        // An owner without recordedVia gives no label, and neither does macos without an owner.
        // The owner is named when both are there, by e-mail if there is no name.
        QTest::newRow("owner no via") << QByteArray("{'owner':{'firstName':'O'}}") << u"<none>"_s;
        QTest::newRow("macos no owner") << QByteArray("{'recordedVia':'macos'}") << u"<none>"_s;
        QTest::newRow("macos owner")
            << QByteArray("{'recordedVia':'macos','owner':{'email':'e'}}") << u"Recorded by e"_s;
    }
    void recordedByLabel()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QJsonObject o = js(json).toObject();
        o.insert("id"_L1, u"1"_s);
        o.insert("uriId"_L1, u"u"_s);
        const Review r = Review::fromJson(o);
        // The test function has the same name as the function it checks and hides it inside the
        // class, hence the leading colons.
        QCOMPARE(::recordedByLabel(r.captures, r.recordedVia, r.owner).value_or(u"<none>"_s),
                 label);
    }

    void personDisplayName()
    {
        QCOMPARE((Person{{}, u"A"_s, {}, {}, {}}).displayName(), u"A"_s);
        QCOMPARE((Person{{}, {}, {}, u"e"_s, {}}).displayName(), u"e"_s);
        QCOMPARE(Person{}.displayName(), u"Unknown"_s);
        // Absent and empty names differ: two empty ones are still joined with a space, and the
        // result is that space, not Unknown.
        QCOMPARE((Person{{}, u""_s, u""_s, {}, {}}).displayName(), u" "_s);
    }

    void pageAndNextPage()
    {
        // A whole number written as 3.0 has to go into the query as 3, without the decimal part.
        const auto page = ReviewsPage::fromJson(js("{'reviews':[],'nextPage':3.0}"));
        QCOMPARE(page.nextPageQueryValue(), u"3"_s);
        QVERIFY(!ReviewsPage::fromJson(js("{'reviews':[],'nextPage':null}")).nextPage);
        // One bad review fails the page, whereas a bad entry in a review's own captures just
        // empties that list.
        VERIFY_DECODE_FAILS(ReviewsPage::fromJson(js("{'reviews':[{'id':'a'}]}")));
    }

    void liveSnapshot()
    {
        // This record is built from arguments, not decoded, and the status, access level and
        // origin are filled in by the function itself.
        const Review r = Review::fromLiveSnapshot(u"id"_s, u"uri"_s, u"T"_s, std::nullopt);
        QCOMPARE(r.status, ReviewStatus::recorded);
        QCOMPARE(*r.accessLevel, u"private"_s);
        QCOMPARE(*r.recordedVia, u"macos"_s);
        QVERIFY(!r.date());
        // QML reads the same values through the gadget's properties.
        const QMetaObject &meta = Review::staticMetaObject;
        // Properties are looked up by name at run time, so renaming one still compiles and shows
        // up as a failure here.
        QCOMPARE(meta.property(meta.indexOfProperty("displayTitle")).readOnGadget(&r).toString(),
                 u"T"_s);
        QCOMPARE(meta.property(meta.indexOfProperty("statusLabel")).readOnGadget(&r).toString(),
                 u"Recorded"_s);
        QVERIFY(meta.property(meta.indexOfProperty("isPrivate")).readOnGadget(&r).toBool());
    }

    void captureDefaultsAndLabels()
    {
        const auto c =
            ReviewCapture::fromJson(js("{'id':'c','source':null,'isPrimary':'yes',"
                                       "'durationSeconds':12.5,'recordingAvailability':''}"));
        // A null source and a missing status get the same treatment: both fall back to a default
        // word.
        QCOMPARE(c.source, u"extension"_s);
        QCOMPARE(c.status, u"recorded"_s);
        // A text is not a boolean, 12.5 is not a whole number of seconds, and an empty
        // availability counts as absent.
        QVERIFY(!c.isPrimary && !c.durationSeconds && !c.recordingAvailability);
        QCOMPARE(c.displayName(), u"Chrome extension"_s);
        const auto bot = ReviewCapture::fromJson(
            js("{'id':'c','source':'bot',"
               "'user':{'firstName':' ','email':''},'recordingAvailability':'READY'}"));
        // The user has a blank first name and an empty e-mail, so there is nobody to show and the
        // name comes from the source.
        QCOMPARE(bot.displayName(), u"mivra Notetaker"_s);
        // An availability that is not recognised, here because of its capitals, reads as
        // processing. The empty one above stays absent instead.
        QCOMPARE(bot.recordingAvailability, RecordingAvailability::processing);
        // 12.0 is a whole number and is accepted, unlike the 12.5 above.
        QCOMPARE(ReviewCapture::fromJson(js("{'id':'c','durationSeconds':12.0}")).durationSeconds,
                 12);
        // Without names the e-mail stands as the service wrote it.
        QCOMPARE(ReviewCapture::fromJson(js("{'id':'c','user':{'email':' a@x '}}")).displayName(),
                 u" a@x "_s);
    }

    void participantReasons_data()
    {
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QString>("label");
        QTest::newRow("created") << "created"_ba << u"created this meeting"_s;
        QTest::newRow("recorded") << "recorded"_ba << u"recorded this meeting"_s;
        QTest::newRow("calendar") << "calendar"_ba << u"had this meeting on their calendar"_s;
        // A reason without a wording of its own is shown as it came. The match respects case, so
        // Created is not taken for created.
        QTest::newRow("other kept") << "Created"_ba << u"Created"_s;
    }

    void participantReasons()
    {
        QFETCH(QByteArray, reason);
        QFETCH(QString, label);
        // The reason is pasted into the JSON as it is, so a row must not contain quotes or
        // backslashes.
        const QByteArray json = "{'userId':'u','reason':'" + reason + "'}";
        QCOMPARE(ReviewParticipant::fromJson(js(json.constData())).reasonLabel(), label);
    }

    void participantsAndViewers()
    {
        const auto p = ReviewParticipant::fromJson(js("{'userId':'u','lastName':'L'}"));
        QCOMPARE(p.displayName(), u"L"_s);
        QCOMPARE(p.reasonLabel(), QString());
        QCOMPARE(ReviewViewer::fromJson(js("{'userId':'u'}")).displayName(), u"Unknown"_s);
        const auto d =
            ReviewDetail::fromJson(js("{'id':'1','uriId':'u','viewers':[{'userId':'a'},{}]}"));
        // The second viewer has no userId, and that empties the list, as with captures.
        QVERIFY(d.viewers.isEmpty());
    }

    void documentsAndOverlay()
    {
        const auto f = ReviewDetailFile::fromJson(
            js("{'id':'f','recordingId':'r','metadata':{"
               "'pinned':'yes','runId':'run','speakers':{'S1':{'name':3,'color':'#fff'}},"
               "'parts':{'seg':'text'},'blocks':[{}]}}"));
        // A file names its recording under recording_id, so the camel-case key given here is not
        // read.
        QVERIFY(!f.recordingId);
        QVERIFY(!f.metadata->pinned);
        QCOMPARE(*f.metadata->runId, u"run"_s);
        // The numeric name is lost by itself: the speaker entry and its colour stay, so one bad
        // field does not cost the rest.
        QVERIFY(!f.metadata->speakers->value(u"S1"_s).name);
        QCOMPARE(*f.metadata->speakers->value(u"S1"_s).color, u"#fff"_s);
        // A text in place of a segment's parts drops the parts, but the blocks beside them are
        // still read.
        QVERIFY(!f.metadata->parts);
        // An empty block is kept with default values and does not empty the list.
        QCOMPARE(f.metadata->blocks->first(), (ReviewTranscriptBlock{{}, false}));
        const QJsonValue part = js("{'start':'1'}");
        const auto a = ReviewSegmentPart::fromJson(part), b = ReviewSegmentPart::fromJson(part);
        // A part without an id gets a new UUID at each decode, written in capitals, so its id
        // cannot be compared between two decodes.
        QVERIFY(a.id != b.id);
        QCOMPARE(a.id.size(), 36);
        QCOMPARE(a.id, a.id.toUpper());
        // A start given as text is not converted here, unlike the times of a live segment, which
        // may be texts.
        QVERIFY(!a.start && a.text.isEmpty());
    }

    void recordingRecord()
    {
        const auto r =
            ReviewRecording::fromJson(js("{'id':'r','duration_seconds':12,"
                                         "'user':{'id':'u','firstName':'F','email':'e'}}"));
        QCOMPARE(r.source, u"extension"_s);
        QCOMPARE(r.processingState, u"unprocessed"_s);
        QCOMPARE(r.durationSeconds, 12);
        QCOMPARE(r.user->id, u"u"_s);
        // The camel-case firstName is not read for a recording's user, although it is for a
        // capture's user.
        QVERIFY(!r.user->firstName);
        // A user that is not an object is dropped, and the recording itself still decodes.
        QVERIFY(!ReviewRecording::fromJson(js("{'id':'r','user':'x'}")).user);
    }

    void detailDefaults()
    {
        const auto d = ReviewDetail::fromJson(
            js("{'id':'1','uriId':'u','can_edit':false,"
               "'canManagePrivacy':null,'canEdit':true,'files':[{'id':'f'},{'type':'x'}]}"));
        // can_edit decides: the canEdit beside it says true and is not taken into account.
        QVERIFY(!d.canEdit);
        // A null canManagePrivacy reads as true, so a reader cannot tell it from one that was
        // granted outright.
        QVERIFY(d.canManagePrivacy);
        // The second file has no id, which again empties the list.
        QVERIFY(d.files.isEmpty());
        QVERIFY(d.recordings.isEmpty() && !d.primaryRecordingId);
        // With no overview, files or dates given, the derived values are absent, not empty.
        QVERIFY(!d.overviewText() && !d.transcriptFile() && !d.date());
        QCOMPARE(d.displayTitle(), u"Untitled meeting"_s);
    }

    void detailTitle_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::newRow("spaces only")
            << "{'id':'1','uriId':'u','title':'   '}"_ba << u"Untitled meeting"_s;
        // Line breaks are trimmed along with spaces. The doubled backslash makes it an escape for
        // the JSON parser.
        QTest::newRow("padded") << "{'id':'1','uriId':'u','title':'  Q3 plan \\n'}"_ba
                                << u"Q3 plan"_s;
    }

    void detailTitle()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QCOMPARE(ReviewDetail::fromJson(js(json.constData())).displayTitle(), title);
    }

    void recordingsDerivedFromCaptures()
    {
        const auto d = ReviewDetail::fromJson(js("{'id':'1','uriId':'u','primary_recording_id':42,"
                                                 "'captures':[{'id':'a','status':'recording'},{'id'"
                                                 ":'b','status':'discarded','isPrimary':true},"
                                                 "{'id':'c','status':'recorded'}]}"));
        // No recordings are given, so one is derived from each capture in the same order. The
        // capture status is translated: recording to processing, discarded to failed, recorded to
        // unprocessed.
        QCOMPARE(d.recordings.size(), 3);
        QCOMPARE(d.recordings[0].processingState, u"processing"_s);
        QCOMPARE(d.recordings[1].processingState, u"failed"_s);
        QCOMPARE(d.recordings[2].processingState, u"unprocessed"_s);
        // The number 42 is not a text id, so it is ignored and the capture marked as primary
        // supplies b.
        QCOMPARE(d.primaryRecordingId, u"b"_s);
        const auto empty = ReviewDetail::fromJson(js("{'id':'1','uriId':'u','recordings':[],"
                                                     "'captures':[{'id':'a','isPrimary':true}]}"));
        // A recordings list that is present but empty is believed: nothing is derived from the
        // captures, not even the primary id.
        QVERIFY(empty.recordings.isEmpty() && !empty.primaryRecordingId);
    }

    void overviewText()
    {
        // An overview holding one empty line gives an empty text, which is not the same as having
        // no overview.
        QCOMPARE(
            ReviewDetail::fromJson(js("{'id':'1','uriId':'u','overview':['']}")).overviewText(),
            QString(u""_s));
        // Without an overview the summary sentences are joined with spaces. Missing and empty
        // sentences are skipped, so no double space appears between A and B.
        QCOMPARE(
            ReviewDetail::fromJson(js("{'id':'1','uriId':'u','summary':["
                                      "{'sentence':'A'},{},{'sentence':''},{'sentence':'B'}]}"))
                .overviewText(),
            u"A B"_s);
    }

    void transcriptFileChoice()
    {
        const auto d = ReviewDetail::fromJson(
            js("{'id':'1','uriId':'u','primary_recording_id':'p',"
               "'files':[{'id':'undated','type':'transcript','recording_id':'p'},"
               "{'id':'t1','type':'transcript','recording_id':'p','createdAt':1000},"
               "{'id':'t2','type':'transcript','recording_id':'p','createdAt':1000},"
               "{'id':'other','type':'transcript','recording_id':'q','createdAt':9000}]}"));
        // The newest transcript of the primary recording wins. The one dated 9000 belongs to
        // another recording, the undated one loses to a dated one, and of the two dated 1000 the
        // first in the list is taken.
        QCOMPARE(d.transcriptFile()->id, u"t1"_s);
        const auto noPrimary = ReviewDetail::fromJson(
            js("{'id':'1','uriId':'u',"
               "'files':[{'id':'t','type':'transcript','recording_id':'p'}]}"));
        // The transcript belongs to recording p, but no primary recording is known, so it is not
        // chosen.
        QVERIFY(!noPrimary.transcriptFile());
    }

    void recordingInputs()
    {
        const auto d =
            ReviewDetail::fromJson(js("{'id':'1','uriId':'u','status':'failed',"
                                      "'files':[{'id':'old','type':'audio','createdAt':1},"
                                      "{'id':'new','type':'recording','mimeType':'video/"
                                      "mp4','createdAt':5,'recording_id':'r'},"
                                      "{'id':'caps','type':'recording','mimeType':'VIDEO/mp4'},"
                                      "{'id':'t','type':'transcript','createdAt':9}],"
                                      "'recordings':[{'id':'r','recording_file_id':'new'}]}"));
        const auto media = d.recordingMedia();
        // Audio and recording files count as media and the transcript does not, which leaves three
        // of the four files.
        QCOMPARE(media.size(), 3);
        // The newest file comes first, then the older one, and the undated one goes last.
        QCOMPARE(media[0].id, u"new"_s);
        QVERIFY(media[0].isVideo);
        QCOMPARE(media[0].captureId, u"r"_s);
        QCOMPARE(media[2].id, u"caps"_s);
        // The MIME type is compared with its case, so VIDEO/mp4 does not count as video.
        QVERIFY(!media[2].isVideo);
        // The file is linked from the recording's side here, through its recording_file_id.
        QCOMPARE(d.recordingCaptures().first().fileId, u"new"_s);
        // A failed meeting can still be played, while one still in a call cannot, as the last
        // check shows.
        QVERIFY(d.allowsPlayback());
        // The preferred file names its recording, whose media the selection offers.
        const RecordingSelection chosen = d.recordingSelection(u"new"_s, std::nullopt);
        QCOMPARE(chosen.reviewId, u"u"_s);
        QCOMPARE(chosen.captureId, u"r"_s);
        QCOMPARE(chosen.selectedFile->id, u"new"_s);
        QVERIFY(!ReviewDetail::fromJson(js("{'id':'1','uriId':'u','status':'in_call'}"))
                     .allowsPlayback());
    }

    void redirect()
    {
        const auto merged = ReviewDetailOrRedirect::fromJson(
            js("{'status':'merged','canonical_review_uri_id':'c'}"));
        // The exact word merged turns the answer into a redirect. With a capital letter it is an
        // ordinary meeting whose status is unknown.
        QCOMPARE(merged.merged()->canonicalReviewUriId, u"c"_s);
        const auto detail =
            ReviewDetailOrRedirect::fromJson(js("{'status':'Merged','id':'1','uriId':'u'}"));
        QCOMPARE(detail.detail()->status, ReviewStatus::unknown);
        // A numeric status fails here, though a list record reads it as unknown: the status has to
        // be known before the answer can be taken as one form or the other.
        VERIFY_DECODE_FAILS(
            ReviewDetailOrRedirect::fromJson(js("{'status':3,'id':'1','uriId':'u'}")));
        // A merged answer without its target fails, as there would be nowhere to go.
        VERIFY_DECODE_FAILS(ReviewDetailOrRedirect::fromJson(js("{'status':'merged'}")));
    }

    void listRecordFromDetail()
    {
        const auto d = ReviewDetail::fromJson(
            js("{'id':'1','uriId':'u','overview':['x'],"
               "'files':[{'id':'t','type':'transcript','metadata':{'speakers':{"
               "'speaker 10':{'name':'Ten'},'Speaker 2':{'name':'Two'},'speaker "
               "1':{'name':'One'}}}}]}"));
        const Review r = Review::fromDetail(d);
        // The overview is not copied to the list record, even though the full meeting has one.
        QVERIFY(!r.overview && !r.summary && !r.attendees);
        QCOMPARE(r.transcriptSpeakers.size(), 3);
        // The speakers come from the transcript's metadata and are ordered by number, ignoring
        // case: 1, 2, 10. A plain text sort would put speaker 10 before Speaker 2 once case is
        // ignored.
        QCOMPARE(*r.transcriptSpeakers[0].code, u"speaker 1"_s);
        QCOMPARE(*r.transcriptSpeakers[1].code, u"Speaker 2"_s);
        QCOMPARE(*r.transcriptSpeakers[2].code, u"speaker 10"_s);
        QVERIFY(Review::fromDetail(ReviewDetail::fromJson(js("{'id':'1','uriId':'u'}")))
                    .transcriptSpeakers.isEmpty());
    }

    // A listed meeting keeps what its row can show: past its limit a text keeps its first
    // characters and ends in "…", a list its first entries; at the limits nothing is cut.
    void oversizedListRecordIsCutWhenRead_data()
    {
        // The value is added to the lengths and counts in both tests that use these rows: 0 lands
        // exactly on a limit, 1 goes one past it.
        QTest::addColumn<int>("over");
        QTest::newRow("at the limits") << 0;
        QTest::newRow("past them") << 1;
    }
    void oversizedListRecordIsCutWhenRead()
    {
        using namespace ReviewLimits;
        QFETCH(int, over);
        const auto text = [&](int limit) { return QString(limit + over, u'x'); };
        // What a text of `limit` + over characters is read as.
        const auto kept = [&](int limit) {
            // The ellipsis takes the place of the last character allowed. With a limit of 10,
            // eleven x are read as nine x and the ellipsis, ten characters again.
            return over ? QString(limit - 1, u'x') + u'…' : QString(limit, u'x');
        };
        const auto texts = [&](int count, int limit) {
            QJsonArray list;
            for (int i = 0; i < count + over; ++i)
                list.append(text(limit));
            return list;
        };
        const auto records = [&](int count, const QJsonObject &record) {
            QJsonArray list;
            for (int i = 0; i < count + over; ++i)
                list.append(record);
            return list;
        };
        // The same person serves as capture user and as owner, so both places where a person is
        // read are checked.
        const QJsonObject person{{"firstName"_L1, text(lineCharacters)},
                                 {"lastName"_L1, text(lineCharacters)},
                                 {"email"_L1, text(lineCharacters)}};
        const QJsonObject item{{"emoji"_L1, text(lineCharacters)},
                               {"title"_L1, text(lineCharacters)},
                               {"sentence"_L1, text(lineCharacters)}};
        const QJsonObject listed{
            {"id"_L1, u"1"_s},
            {"uriId"_L1, u"u"_s},
            {"title"_L1, text(titleCharacters)},
            {"description"_L1, text(descriptionCharacters)},
            {"exitReason"_L1, text(lineCharacters)},
            {"summary"_L1, records(summaryItems, item)},
            {"overview"_L1, texts(overviewLines, lineCharacters)},
            {"attendees"_L1, texts(attendees, lineCharacters)},
            {"transcriptSpeakers"_L1, records(speakers, {{"name"_L1, text(lineCharacters)},
                                                         {"email"_L1, text(lineCharacters)}})},
            {"captures"_L1, QJsonArray{QJsonObject{{"id"_L1, u"c"_s}, {"user"_L1, person}}}},
            {"owner"_L1, person}};
        const Review r = Review::fromJson(listed);
        QCOMPARE(*r.title, kept(titleCharacters));
        QCOMPARE(*r.description, kept(descriptionCharacters));
        QCOMPARE(*r.exitReason, kept(lineCharacters));
        QCOMPARE(r.summary->items()->size(), summaryItems);
        // The last item kept is checked, so the cut is seen to reach the end of the list.
        const SummaryItem &lastItem = r.summary->items()->last();
        QCOMPARE(*lastItem.emoji, kept(lineCharacters));
        QCOMPARE(*lastItem.title, kept(lineCharacters));
        QCOMPARE(*lastItem.sentence, kept(lineCharacters));
        QCOMPARE(r.overview->size(), overviewLines);
        QCOMPARE(r.overview->last(), kept(lineCharacters));
        QCOMPARE(r.attendees->size(), attendees);
        QCOMPARE(r.attendees->last(), kept(lineCharacters));
        QCOMPARE(r.transcriptSpeakers.size(), speakers);
        QCOMPARE(*r.transcriptSpeakers.last().name, kept(lineCharacters));
        QCOMPARE(*r.transcriptSpeakers.last().email, kept(lineCharacters));
        for (const Person &p : {*r.captures.last().user, *r.owner}) {
            QCOMPARE(*p.firstName, kept(lineCharacters));
            QCOMPARE(*p.lastName, kept(lineCharacters));
            QCOMPARE(*p.email, kept(lineCharacters));
        }
        // A summary given as one text follows the description's limit, not that of a single line,
        // so it is tried in a second record.
        QJsonObject plain = listed;
        plain.insert("summary"_L1, text(descriptionCharacters));
        QCOMPARE(*Review::fromJson(plain).summary->text(), kept(descriptionCharacters));
    }

    // A meeting in full keeps what only its page and drawer show cut the same way; what is
    // written back (viewers) and what the versions and the player read (files, recordings) stay
    // whole, and so do the participants (the drawer leaves them out of the members offered).
    void oversizedDetailIsCutWhenRead_data() { oversizedListRecordIsCutWhenRead_data(); }
    void oversizedDetailIsCutWhenRead()
    {
        using namespace ReviewLimits;
        QFETCH(int, over);
        const auto text = [&](int limit) { return QString(limit + over, u'x'); };
        const auto kept = [&](int limit) {
            return over ? QString(limit - 1, u'x') + u'…' : QString(limit, u'x');
        };
        const auto records = [&](int count, const QJsonObject &record) {
            QJsonArray list;
            for (int i = 0; i < count + over; ++i) {
                // Each entry gets its own id and userId. Without them the lists that need an id,
                // such as viewers and files, would come back empty.
                QJsonObject entry = record;
                entry.insert("id"_L1, QString::number(i));
                entry.insert("userId"_L1, QString::number(i));
                list.append(entry);
            }
            return list;
        };
        QJsonArray overview;
        for (int i = 0; i < overviewLines + over; ++i)
            overview.append(text(lineCharacters));
        const QJsonObject line{{"emoji"_L1, text(lineCharacters)},
                               {"title"_L1, text(lineCharacters)},
                               {"sentence"_L1, text(lineCharacters)}};
        const QJsonObject named{{"name"_L1, text(lineCharacters)},
                                {"email"_L1, text(lineCharacters)}};
        const QJsonObject participant{{"firstName"_L1, text(lineCharacters)},
                                      {"lastName"_L1, text(lineCharacters)},
                                      {"reason"_L1, text(lineCharacters)}};
        // One more than the speakers limit, so these lists are longer than that limit in both
        // rows. A count of many + over then shows that no entries were dropped.
        const int many = speakers + 1;
        const ReviewDetail d = ReviewDetail::fromJson(
            QJsonObject{{"id"_L1, u"1"_s},
                        {"uriId"_L1, u"u"_s},
                        {"overview"_L1, overview},
                        {"summary"_L1, records(summaryItems, line)},
                        {"transcriptSpeakers"_L1, records(speakers, named)},
                        {"participants"_L1, records(attendees, participant)},
                        {"viewers"_L1, records(many, {{"firstName"_L1, text(lineCharacters)}})},
                        {"files"_L1, records(many, {{"type"_L1, u"recording"_s}})},
                        {"recordings"_L1, records(many, {})}});
        QCOMPARE(d.overview.size(), overviewLines);
        QCOMPARE(d.overview.last(), kept(lineCharacters));
        QCOMPARE(d.summaryLines.size(), summaryItems);
        QCOMPARE(*d.summaryLines.last().emoji, kept(lineCharacters));
        QCOMPARE(*d.summaryLines.last().title, kept(lineCharacters));
        QCOMPARE(*d.summaryLines.last().sentence, kept(lineCharacters));
        QCOMPARE(d.transcriptSpeakers.size(), speakers);
        QCOMPARE(*d.transcriptSpeakers.last().name, kept(lineCharacters));
        QCOMPARE(*d.transcriptSpeakers.last().email, kept(lineCharacters));
        // The participants keep their full count, one past the attendees limit in the second row,
        // while their texts are still cut.
        QCOMPARE(d.participants.size(), attendees + over);
        QCOMPARE(*d.participants.last().firstName, kept(lineCharacters));
        QCOMPARE(*d.participants.last().lastName, kept(lineCharacters));
        QCOMPARE(d.participants.last().reason, kept(lineCharacters));
        QCOMPARE(d.viewers.size(), many + over);
        // The name is compared with the full input text, not the cut one, because viewers are kept
        // whole.
        QCOMPARE(*d.viewers.last().firstName, text(lineCharacters));
        QCOMPARE(d.files.size(), many + over);
        QCOMPARE(d.recordings.size(), many + over);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MeetingRecordsTest, Core)
#include "tst_meetingrecords.moc"
