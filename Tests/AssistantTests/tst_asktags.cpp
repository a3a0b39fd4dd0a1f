// What a typed question points at: meeting links, e-mail addresses and "@"-mentions.

#include "TestRegistry.h"

#include "MivraAssistant/AssistantAskTags.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Tags = QList<AssistantAskTag>;
Q_DECLARE_METATYPE(Tags)

class AskTagTests : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("people");
        QTest::addColumn<Tags>("tags");
        const QStringList team{u"Ann"_s, u"Anna Smith"_s, u"Ben"_s, QString()};
        QTest::newRow("full link, twice")
            << "see https://app.example.com/dashboard/meeting/abc_123-X and "
               "/dashboard/meeting/abc_123-X"
            << QStringList() << Tags{AssistantAskTag::meeting(u"abc_123-X"_s)};
        QTest::newRow("id too short") << "/dashboard/meeting/abcde" << QStringList() << Tags{};
        QTest::newRow("id cut at 80")
            << u"/dashboard/meeting/"_s + QString(90, u'a') << QStringList()
            << Tags{AssistantAskTag::meeting(QString(80, u'a'))};
        QTest::newRow("mixed-case address, twice")
            << "mail Ben.Ortiz@Example.com or ben.ortiz@example.com" << QStringList()
            << Tags{
                   AssistantAskTag::person(u"ben.ortiz@example.com"_s, u"ben.ortiz@example.com"_s)};
        QTest::newRow("shorter name inside a longer one")
            << "ask @anna smith about it" << team << Tags{AssistantAskTag::person(u"Anna Smith"_s)};
        QTest::newRow("a longer unknown name still tags its start")
            << "ask @Annabel" << team << Tags{AssistantAskTag::person(u"Ann"_s)};
        QTest::newRow("no @, no tag") << "ask Ben about it" << team << Tags{};
        QTest::newRow("meetings, then addresses, then names, whatever the text's order")
            << "@ben and a@b.io on /dashboard/meeting/weekly-sync" << team
            << Tags{AssistantAskTag::meeting(u"weekly-sync"_s),
                    AssistantAskTag::person(u"a@b.io"_s, u"a@b.io"_s),
                    AssistantAskTag::person(u"Ben"_s)};
        // Any Unicode space ends an address or a link's host, as a plain space does.
        QTest::newRow("no-break space after an address")
            << u"ask ana@x.io\u00A0please"_s << QStringList()
            << Tags{AssistantAskTag::person(u"ana@x.io"_s, u"ana@x.io"_s)};
        QTest::newRow("ideographic space around an address")
            << u"ana@x.io\u3000\u3000ben@y.io"_s << QStringList()
            << Tags{AssistantAskTag::person(u"ana@x.io"_s, u"ana@x.io"_s),
                    AssistantAskTag::person(u"ben@y.io"_s, u"ben@y.io"_s)};
        QTest::newRow("empty") << "" << team << Tags{};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, people);
        QFETCH(Tags, tags);
        QCOMPARE(AssistantAskTags::parse(text, people), tags);
    }
};

MIVRA_REGISTER_TEST(AskTagTests)
#include "tst_asktags.moc"
