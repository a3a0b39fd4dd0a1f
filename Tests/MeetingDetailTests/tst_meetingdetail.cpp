// The meeting page's model against the local service over HTTP: what a load fills in, which
// answers are dropped (another load, another meeting, another workspace, a stopped page), what a
// failed load or refresh leaves on screen, the polls that follow a meeting from processing or a
// running call to its final summary and transcript, and every action with its failure.

#include "DetailFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DetailTest;
using TranscriptState = MeetingDetailModel::TranscriptState;
using FinalSummaryState = MeetingDetailModel::FinalSummaryState;
using Status = PageModel::Status;

namespace {

const QString weekly = u"weekly-product-sync-0224"_s; // rv_01, ready, three action items
const QString harbor = u"harbor-discovery-call"_s;    // rv_02, ready, one speaker suggestion

QStringList idsOf(const QList<ActionItem> &items)
{
    QStringList ids;
    for (const ActionItem &item : items)
        ids.append(item.id);
    return ids;
}

QString statusOf(const QList<ActionItem> &items, const QString &id)
{
    for (const ActionItem &item : items)
        if (item.id == id)
            return item.status;
    return {};
}

} // namespace

class MeetingDetailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadFillsThePage();
};

void MeetingDetailTest::loadFillsThePage()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    qDebug() << f.seen;
    for (const ReviewDetailFile &file : m.detail()->files)
        qDebug() << file.id << file.type.value_or(u"-"_s) << file.recordingId.value_or(u"-"_s)
                 << m.detail()->primaryRecordingId.value_or(u"none"_s);
    qDebug() << m.recordingAvailabilityText() << m.versions().size() << m.transcriptMessage();
    QCOMPARE(m.status(), Status::Ready);
    QVERIFY(!m.loading());
    QVERIFY(m.hasDetail());
}

QTEST_GUILESS_MAIN(MeetingDetailTest)
#include "tst_meetingdetail.moc"
