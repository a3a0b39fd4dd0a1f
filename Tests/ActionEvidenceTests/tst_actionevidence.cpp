#include "MivraActionEvidence/ActionEvidence.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject itemJson(const QString &id = "c1", const QString &linkedAt = "2025-01-01T00:00:00Z")
{
    return {{"candidate_id", id},          {"text", "Text " + id},
            {"polarity", "positive"},      {"generation_status", "active"},
            {"match_method", "embedding"}, {"linked_at", linkedAt}};
}

ActionEvidenceItem item(const QString &id, const QString &linkedAt = "2025-01-01T00:00:00Z",
                        const QString &status = "active", std::optional<QString> unlinked = {})
{
    auto result = *ActionEvidenceItem::fromJson(itemJson(id, linkedAt));
    result.generationStatus = status;
    result.unlinkedAt = std::move(unlinked);
    return result;
}

ActionEvidencePage page(const QStringList &ids, qint64 offset, qint64 total)
{
    ActionEvidencePage result{{}, {50, offset, total}};
    for (const auto &id : ids)
        result.items.append(item(id));
    return result;
}

QStringList ids(const ActionEvidencePage &p)
{
    QStringList result;
    for (const auto &i : p.items)
        result << i.candidateId;
    return result;
}

} // namespace

class ActionEvidenceTests : public QObject {
    Q_OBJECT
private slots:
    void summary()
    {
        QCOMPARE(ActionEvidenceSummary::fromJson({}), ActionEvidenceSummary::empty);
        QCOMPARE(ActionEvidenceSummary::fromJson(object(
                     "{\"evidence_count\":null,\"recording_count\":null,\"evidence\":null}")),
                 ActionEvidenceSummary::empty);
        const auto read = ActionEvidenceSummary::fromJson(
            object("{\"evidence_count\":2,\"recording_count\":1,\"evidence\":[{\"candidate_id\":"
                   "\"a\",\"text\":\"t\","
                   "\"generation_status\":\"active\",\"match_method\":\"manual\"}]}"));
        QVERIFY(read);
        QCOMPARE(read->evidenceCount, 2);
        QCOMPARE(read->evidence.size(), 1);
        QCOMPARE(read->evidence[0].recordingId, std::nullopt);
        QVERIFY(!ActionEvidenceSummary::fromJson(object("{\"evidence_count\":\"2\"}")));
        QVERIFY(
            !ActionEvidenceSummary::fromJson(object("{\"evidence\":[{\"candidate_id\":\"a\"}]}")));
    }

    void pagination_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // "limit/offset/total" or the error's tail
        QTest::newRow("strings and integer")
            << QByteArray("{\"limit\":\"50\",\"offset\":0,\"total\":\"7\"}") << "50/0/7";
        QTest::newRow("signs") << QByteArray("{\"limit\":\"+5\",\"offset\":\"-3\",\"total\":1}")
                               << "5/-3/1";
        const QString corrupt = "Expected an integer or numeric string";
        for (const char *bad : {"5 ", "", "+", "5.0", "abc", "99999999999999999999", "50\\n"})
            QTest::newRow(bad) << QByteArray("{\"limit\":\"") + bad + "\",\"offset\":0,\"total\":1}"
                               << corrupt;
        QTest::newRow("fraction") << QByteArray("{\"limit\":5.5,\"offset\":0,\"total\":1}")
                                  << "expected a string";
        QTest::newRow("boolean") << QByteArray("{\"limit\":true,\"offset\":0,\"total\":1}")
                                 << "expected a string";
        QTest::newRow("null") << QByteArray("{\"limit\":null,\"offset\":0,\"total\":1}")
                              << "is null";
        QTest::newRow("missing total")
            << QByteArray("{\"limit\":1,\"offset\":0}") << "key not found: \"total\"";
    }
    void pagination()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString error;
        const auto read = ActionEvidencePagination::fromJson(object(json), &error);
        if (read) {
            QCOMPARE(QStringLiteral("%1/%2/%3").arg(read->limit).arg(read->offset).arg(read->total),
                     expected);
        } else {
            QVERIFY2(error.endsWith(expected), qPrintable(error));
        }
    }

    void items()
    {
        QJsonObject json = itemJson();
        QVERIFY(ActionEvidenceItem::fromJson(json));
        for (const char *key : {"linked_at", "polarity"}) {
            QJsonObject without = json;
            without.remove(key);
            QVERIFY(!ActionEvidenceItem::fromJson(without));
        }
        json["quotes"] = QJsonValue::Null;
        QCOMPARE(ActionEvidenceItem::fromJson(json)->quotes, std::nullopt);
        json["quotes"] = QJsonArray();
        QCOMPARE(ActionEvidenceItem::fromJson(json)->quotes, QList<ActionEvidenceItem::Quote>());
        json["meeting"] = QJsonObject();
        QCOMPARE(ActionEvidenceItem::fromJson(json)->meeting, ActionEvidenceItem::Meeting());
        json["quotes"] = QJsonArray{QJsonObject{{"speaker", "Ann"}, {"seconds", 12}}};
        QCOMPARE(ActionEvidenceItem::fromJson(json)->quotes->first().seconds, 12.0);

        // A quote with its seconds as a string fails the item and so the page.
        json["quotes"] = QJsonArray{QJsonObject{{"seconds", "12"}}};
        QVERIFY(!ActionEvidenceItem::fromJson(json));
        const QJsonObject pageJson{
            {"items", QJsonArray{itemJson("ok"), json}},
            {"pagination", QJsonObject{{"limit", 50}, {"offset", 0}, {"total", 2}}}};
        QVERIFY(!ActionEvidencePage::fromJson(pageJson));
        QJsonObject good = pageJson;
        good["items"] = QJsonArray{itemJson("ok")};
        QCOMPARE(ActionEvidencePage::fromJson(good)->items.size(), 1);
    }

    void split()
    {
        const QUuid key =
            QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"));
        QCOMPARE(SplitActionEvidenceRequest({"b", "a"}, "k").toJson(),
                 QByteArray("{\"candidate_ids\":[\"b\",\"a\"],\"idempotency_key\":\"k\"}"));
        const ActionEvidenceSplitAttempt attempt({"b", "a"}, key);
        QCOMPARE(attempt.candidateIds(), QStringList({"a", "b"}));
        QCOMPARE(SplitActionEvidenceRequest::from(attempt).toJson(),
                 QByteArray("{\"candidate_ids\":[\"a\",\"b\"],"
                            "\"idempotency_key\":\"6f9619ff-8b86-d011-b42d-00cf4fc964ff\"}"));
        QCOMPARE(attempt, ActionEvidenceSplitAttempt({"a", "b"}, key));
        QCOMPARE(attempt.reusing({"b", "a"})->idempotencyKey(), key);
        QCOMPARE(attempt.reusing({"a"}), std::nullopt);
        QCOMPARE(attempt.reusing({"a", "b", "c"}), std::nullopt);
        QCOMPARE(SplitActionEvidenceResult::fromJson(
                     object("{\"source_action_item_id\":\"s\",\"new_action_item_id\":\"n\"}")),
                 (SplitActionEvidenceResult{"s", "n"}));
        QVERIFY(!SplitActionEvidenceResult::fromJson(object("{\"source_action_item_id\":\"s\"}")));
    }

    void endpoints()
    {
        using namespace ActionEvidenceEndpoint;
        QCOMPARE(path("t1", "a9"), "/team/t1/action-items/a9/evidence");
        QCOMPARE(splitPath("t1", "a9"), "/team/t1/action-items/a9/split");
        QCOMPARE(path("t 1", "../a"), "/team/t%201/action-items/..%2Fa/evidence");
        using Items = QList<QPair<QString, QString>>;
        QCOMPARE(query(false, 0, -5),
                 (Items{{"include_history", "false"}, {"limit", "1"}, {"offset", "0"}}));
        QCOMPARE(query(true, 500, 50)[1].second, "100");
        QCOMPARE(query(true, 50, 50)[0].second, "true");
        QCOMPARE(query(true, 50, 50)[1].second, "50");
    }

    void display()
    {
        using namespace ActionEvidenceDisplay;
        QCOMPARE(recordingCount(1), "1 recording");
        QCOMPARE(recordingCount(2), "2 recordings");
        QCOMPARE(recordingCount(0), "0 recordings");
        QCOMPARE(state(item("a")), "Active");
        QCOMPARE(state(item("a", "x", "active", "2025-02-01T00:00:00Z")), "Superseded");
        QCOMPARE(state(item("a", "x", "Active")), "Superseded");

        auto embedded = item("a");
        embedded.similarityScore = 0.8734;
        QCOMPARE(matchMethod(embedded), QString::fromUtf8("Embedding · 87.3%"));
        embedded.similarityScore = 1.0;
        QCOMPARE(matchMethod(embedded), QString::fromUtf8("Embedding · 100.0%"));
        embedded.similarityScore.reset();
        QCOMPARE(matchMethod(embedded), "Embedding");
        embedded.matchMethod = QString::fromUtf8("ßmanual");
        QCOMPARE(matchMethod(embedded), QString::fromUtf8("SSmanual"));
        embedded.matchMethod.clear();
        QCOMPARE(matchMethod(embedded), "Unknown");

        auto dated = item("a", "2025-03-01T10:00:00+02:00");
        QCOMPARE(date(dated), "Mar 1, 2025");
        dated.recordingStartedAt = "2025-03-04T23:30:00.250Z";
        QCOMPARE(date(dated), "Mar 4, 2025");
        dated.recordingStartedAt = "2025-03-04";
        dated.meetingDate = "2025-03-02T10:00:00Z"; // present but not consulted
        QCOMPARE(date(dated), "Unknown date");
        dated.recordingStartedAt.reset();
        QCOMPARE(date(dated), "Mar 2, 2025");
    }

    void selectionRules()
    {
        using namespace ActionEvidenceRules;
        const QList<ActionEvidenceItem> list = {item("a"), item("b", "x", "superseded"),
                                                item("c", "x", "active", "gone")};
        QCOMPARE(preserveSelection({"a", "b", "c", "missing"}, list), QSet<QString>({"a"}));
        QCOMPARE(preserveSelection({"a"}, {}), QSet<QString>());

        QCOMPARE(disabledReason(false, 2, 0), "You need edit access to split evidence.");
        QCOMPARE(disabledReason(true, 2, 1), std::nullopt);
        QCOMPARE(disabledReason(true, 2, 2), "At least one active evidence item must remain.");
        QCOMPARE(disabledReason(true, 0, 1), "At least one active evidence item must remain.");
        QCOMPARE(disabledReason(true, 0, 0), "Select evidence to move.");

        const QList<ActionEvidenceItem> timed = {item("z", "2025-02-01T00:00:00Z"),
                                                 item("y", "2025-01-01T00:00:00Z"),
                                                 item("x", "2025-01-01T00:00:00Z")};
        QCOMPARE(proposedText(timed, {"z", "y"}), "Text y");
        QCOMPARE(proposedText(timed, {"y", "x"}), "Text x");
        QCOMPARE(proposedText(timed, {"nothing"}), std::nullopt);

        QVERIFY(!isStale(std::nullopt));
        QVERIFY(!isStale(QString("action_evidence_split_all")));
        QVERIFY(isStale(QString("action_evidence_superseded")));
    }

    void paging()
    {
        using ActionEvidenceRules::appending;
        const auto joined = appending(page({"a", "b", "a"}, 0, 5), page({"b", "c"}, 50, 5));
        QCOMPARE(ids(joined), QStringList({"a", "b", "c"}));
        QCOMPARE(joined.pagination, (ActionEvidencePagination{50, 50, 5}));
        QCOMPARE(appending(page({"a"}, 0, 1), page({}, 50, 0)).pagination,
                 (ActionEvidencePagination{50, 50, 0}));
    }

    void applyingSplit()
    {
        using P = QPair<QString, int>;
        const auto id = [](const P &p) { return p.first; };
        using ActionEvidenceRules::applyingSplit;
        QCOMPARE(applyingSplit(QList<P>{{"x", 0}, {"s", 0}, {"y", 0}}, P{"s", 1}, P{"n", 1}, id),
                 (QList<P>{{"x", 0}, {"s", 1}, {"y", 0}, {"n", 1}}));
        QCOMPARE(applyingSplit(QList<P>{}, P{"s", 1}, P{"n", 1}, id),
                 (QList<P>{{"s", 1}, {"n", 1}}));
        QCOMPARE(applyingSplit(QList<P>{{"s", 0}}, P{"s", 1}, P{"s", 2}, id), (QList<P>{{"s", 2}}));
    }
};

QTEST_GUILESS_MAIN(ActionEvidenceTests)
#include "tst_actionevidence.moc"
