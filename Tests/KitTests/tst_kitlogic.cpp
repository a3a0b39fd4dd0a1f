// Colour parsing, initials, characters and trims, text helpers and the summary rules of the UI
// kit, without a window.

#include "Look/Colors.h"
#include "Look/Tokens.h"
#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/CardPlacement.h"
#include "UI/Kit/Logic/DownloadDialog.h"
#include "UI/Kit/Logic/LineSpacing.h"
#include "UI/Kit/Logic/LocaleDates.h"
#include "UI/Kit/Logic/ScreenFit.h"
#include "UI/Kit/Logic/SummaryLogic.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "UI/Kit/Logic/WindowCut.h"
#include "ViewLogic/ServiceTime.h"

#include <QPolygonF>
#include <QRegion>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <limits>

using namespace Qt::StringLiterals;

using namespace Kit;
using namespace Look;

namespace {
// Builds a summary bullet in the shape Summary reads: a text and, under metadata, a kind. An
// invalid variant leaves metadata out altogether, which differs from an empty kind; groups()
// relies on having both.
QVariantMap bullet(const QVariant &kind, const QString &text = QStringLiteral("x"))
{
    QVariantMap b{{QStringLiteral("text"), text}};
    if (kind.isValid())
        b.insert(QStringLiteral("metadata"), QVariantMap{{QStringLiteral("kind"), kind}});
    return b;
}
} // namespace

// Most tests are tables: the function ending in _data names the columns and fills the rows, and
// its partner runs once per row. QFETCH needs the same name and type as addColumn, so the two must
// be changed together. The tests call functions on values and share no state, so they do not
// depend on their order.
class KitLogicTests : public QObject {
    Q_OBJECT
private slots:
    // The rule behind the rows: spaces and hashes go from both ends, then exactly six hex digits
    // must remain. "  #2E9E62 " passes, while three, five or eight digits do not.
    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::newRow("hash") << QStringLiteral("#2E9E62") << true;
        QTest::newRow("lower case") << QStringLiteral("2e9e62") << true;
        QTest::newRow("spaces around") << QStringLiteral("  #2E9E62 ") << true;
        QTest::newRow("hashes both ends") << QStringLiteral("##2E9E62#") << true;
        QTest::newRow("three digits") << QStringLiteral("#FFF") << false;
        QTest::newRow("five digits") << QStringLiteral("2E9E6") << false;
        QTest::newRow("eight digits") << QStringLiteral("#2E9E62FF") << false;
        QTest::newRow("not hex") << QStringLiteral("GGGGGG") << false;
        // Six characters long, like the signed row below, so a length check alone would let it
        // through; a number parser may also accept such a prefix or sign.
        QTest::newRow("0x prefix") << QStringLiteral("0x2E9E") << false;
        QTest::newRow("signed") << QStringLiteral("+2E9E6") << false;
        // Only spaces are stripped, so the tab stays and makes a seventh character.
        QTest::newRow("tab kept") << QStringLiteral("\t2E9E62") << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("absent") << QString() << false;
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        // The fallback passed in has the value of Palette::speaker, which is what the rows that do
        // not parse are compared with.
        const QColor colour = colorFromHex(text, 0x64748B);
        QCOMPARE(colour, parses ? QColor(0x2E, 0x9E, 0x62) : color(Look::Palette::speaker));
        // Opaque either way: a colour given as 0xRRGGBB has zero alpha bits, which must not turn
        // into transparency.
        QCOMPARE(colour.alpha(), 255);
    }

    // First and last name give a letter each; the e-mail counts only when both are blank, and then
    // gives one letter. With nothing at all the answer is "?".
    void initials_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both names") << "ada"
                                    << "lovelace"
                                    << "x@y"
                                    << "AL";
        QTest::newRow("last only") << QString() << "lovelace" << QString() << "L";
        QTest::newRow("email") << "" << QString() << "kim.lee"
                               << "K";
        QTest::newRow("nothing") << QString() << ""
                                 << ""
                                 << "?";
        // The accent is a code point of its own and must come along with its letter; the result
        // stays decomposed.
        QTest::newRow("one grapheme") << QStringLiteral("e\u0301lodie") << QString() << QString()
                                      << QStringLiteral("E\u0301");
        QTest::newRow("precomposed")
            << QStringLiteral("\u00e9lodie") << QString() << QString() << QStringLiteral("\u00c9");
        // Names are not trimmed here, so the space is the first character and upper-casing leaves
        // it as it is.
        QTest::newRow("leading space counts") << " ada"
                                              << "b"
                                              << ""
                                              << " B";
        // Upper-casing can lengthen a text: the sharp s becomes two letters, so one name yields
        // "SS".
        QTest::newRow("full upper-casing")
            << QStringLiteral("\u00dfa") << QString() << QString() << QStringLiteral("SS");
    }
    void initials()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QFETCH(QString, expected);
        QCOMPARE(initialsFor(first, last, email), expected);
    }

    // Every avatar's initials take whole user-perceived characters, whichever name form they
    // come from: first and last name, an e-mail, or the words of one name.
    void initialsTakeWholeCharacters_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("first");
        QTest::newRow("letter") << u"ada"_s << u"a"_s;
        QTest::newRow("combining accent") << u"e\u0301lodie"_s << u"e\u0301"_s;
        QTest::newRow("two accents") << u"a\u0308\u0301b"_s << u"a\u0308\u0301"_s;
        QTest::newRow("emoji") << u"\U0001F600x"_s << u"\U0001F600"_s;
        // One character on screen, but five UTF-16 units: two surrogate pairs and the joiner
        // between them.
        QTest::newRow("emoji sequence")
            << u"\U0001F469\u200D\U0001F4BBdev"_s << u"\U0001F469\u200D\U0001F4BB"_s;
        QTest::newRow("skin tone") << u"\U0001F44D\U0001F3FDok"_s << u"\U0001F44D\U0001F3FD"_s;
        QTest::newRow("flag") << u"\U0001F1EB\U0001F1F7fr"_s << u"\U0001F1EB\U0001F1F7"_s;
        QTest::newRow("letter outside the basic plane") << u"\U0001D49Cbc"_s << u"\U0001D49C"_s;
        // Three jamo code points form one syllable, so taking the first code point alone would cut
        // it apart.
        QTest::newRow("hangul syllable of jamo")
            << u"\u1100\u1161\u11A8x"_s << u"\u1100\u1161\u11A8"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void initialsTakeWholeCharacters()
    {
        QFETCH(QString, word);
        QFETCH(QString, first);
        // The expected text is upper-cased from the row's first character, so the table needs no
        // column for it.
        const QString upper = first.toUpper();
        QCOMPARE(firstGrapheme(word), first);
        // The word serves as both names and so appears twice; as an e-mail it gives one character.
        QCOMPARE(initialsFor(word, word, QString()), word.isEmpty() ? u"?"_s : upper + upper);
        QCOMPARE(initialsFor(QString(), QString(), word), word.isEmpty() ? u"?"_s : upper);
        if (!word.isEmpty()) {
            QCOMPARE(nameInitials(word), upper);
            // Three words, two initials: "zed" adds nothing.
            QCOMPARE(nameInitials(word + u" "_s + word + u" zed"_s), upper + upper);
        }
    }

    // One stack rule, each page's palette and overflow: who shows, who hides, which colour.
    void avatarStacks_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QStringList>("colours"); // of the shown avatars
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QString>("hiddenNames");
        // Up to three avatars are shown, and the rest become a count with their names. Nine people
        // leave 9 - 3 = 6 hidden, P3 to P8.
        QTest::newRow("none") << 0 << true << QStringList{} << 0 << QString();
        QTest::newRow("three, no counter")
            << 3 << true << QStringList{"#2e5bff", "#f59e0b", "#8b5cf6"} << 0 << QString();
        QTest::newRow("four: +1 names the fourth")
            << 4 << true << QStringList{"#2e5bff", "#f59e0b", "#8b5cf6"} << 1
            << QStringLiteral("P3");
        QTest::newRow("nine: +6") << 9 << true << QStringList{"#2e5bff", "#f59e0b", "#8b5cf6"} << 6
                                  << QStringLiteral("P3, P4, P5, P6, P7, P8");
        // The two pages differ here in the first colour, #2563eb against #2e5bff, so a mixed-up
        // style shows.
        QTest::newRow("meetings palette")
            << 3 << false << QStringList{"#2563eb", "#f59e0b", "#8b5cf6"} << 0 << QString();
    }
    void avatarStacks()
    {
        QFETCH(int, people);
        QFETCH(bool, today);
        QFETCH(QStringList, colours);
        QList<StackPerson> list;
        // Names count from P0, so the first hidden person is P3.
        for (int i = 0; i < people; ++i)
            list.push_back(
                {QStringLiteral("id%1").arg(i), QStringLiteral("P%1").arg(i), {}, {}, {}});
        const AvatarStack stack =
            avatarStack(list, today ? todaySpeakerStyle() : meetingsSpeakerStyle());
        QStringList shown;
        for (const StackAvatar &avatar : stack.shown)
            shown << avatar.color.name();
        QCOMPARE(shown, colours);
        QTEST(stack.hiddenCount, "hidden");
        QTEST(stack.hiddenNames.join(QStringLiteral(", ")), "hiddenNames");
        // The stack's names cover everyone, those behind the counter included.
        QCOMPARE(stack.names.size(), people);
    }
    // Expected colours are in lower case because QColor::name() writes them that way.
    void avatarColoursAndInitials_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("todayColour");
        QTest::addColumn<QString>("meetingsColour");
        QTest::newRow("with hash") << "#1A2B3C"
                                   << "#1a2b3c"
                                   << "#1a2b3c";
        QTest::newRow("without") << "1A2B3C"
                                 << "#1a2b3c"
                                 << "#1a2b3c";
        // Today falls back to the position's colour (the second: amber), the meetings page to
        // its fixed blue.
        QTest::newRow("five digits") << "1A2B3"
                                     << "#f59e0b"
                                     << "#2e5bff";
        QTest::newRow("not hex") << "1A2B3G"
                                 << "#f59e0b"
                                 << "#2e5bff";
    }
    void avatarColoursAndInitials()
    {
        QFETCH(QString, hex);
        // The colour under test belongs to the second person, so a fallback by position gives
        // amber and cannot be mistaken for the first colour.
        const QList<StackPerson> people{
            {QStringLiteral("a"), QStringLiteral("ann-marie lee"), {}, {}, {}},
            {QStringLiteral("b"), QStringLiteral("lee"), hex, {}, {}},
            {QStringLiteral("c"), QStringLiteral("x"), {}, {}, QStringLiteral("XY")}};
        const AvatarStack today = avatarStack(people, todaySpeakerStyle());
        QTEST(today.shown[1].color.name(), "todayColour");
        QTEST(avatarStack(people, meetingsSpeakerStyle()).shown[1].color.name(), "meetingsColour");
        // The hyphen parts words, so "marie" gives the second initial and "lee" comes too late.
        QCOMPARE(today.shown[0].initials, QStringLiteral("AM"));
        QCOMPARE(today.shown[1].initials, QStringLiteral("L"));
        QCOMPARE(today.shown[2].initials, QStringLiteral("XY")); // the page's own rule
        // A name made only of separators has no words; its first character stands in, so the
        // avatar is not blank.
        QCOMPARE(nameInitials(QStringLiteral("__")), QStringLiteral("_"));
        QCOMPARE(nameInitials(QStringLiteral("ana maria reyes")), QStringLiteral("AM"));
    }

    // A name's words part at any white space, not only the ASCII kind, and at . @ _ -.
    void nameInitialsPartAtEveryWordBreak_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Each of these separators must split like a plain space. A name cut at ASCII white space
        // alone would come out as "A" in the rows from no-break space to next line.
        QTest::newRow("space") << u"ana lee"_s << u"AL"_s;
        QTest::newRow("no-break space") << u"ana\u00A0lee"_s << u"AL"_s;
        QTest::newRow("em space") << u"ana\u2003lee"_s << u"AL"_s;
        QTest::newRow("ideographic space") << u"ana\u3000lee"_s << u"AL"_s;
        QTest::newRow("line separator") << u"ana\u2028lee"_s << u"AL"_s;
        QTest::newRow("next line") << u"ana\u0085lee"_s << u"AL"_s;
        // A leading separator and two in a row leave no empty word behind that could take the
        // place of an initial.
        QTest::newRow("tab and line break") << u"\tana\r\nlee"_s << u"AL"_s;
        // Five words parted by four different signs; the first two give the initials.
        QTest::newRow("dot, at, underscore, dash") << u"a.b@c_d-e"_s << u"AB"_s;
        // The zero-width joiner is invisible but no white space, so this is one word with one
        // initial.
        QTest::newRow("joiner is no break") << u"ana\u200Dlee"_s << u"A"_s;
    }
    void nameInitialsPartAtEveryWordBreak()
    {
        QFETCH(QString, name);
        QTEST(nameInitials(name), "expected");
    }

    void tokensAreComplete()
    {
        const auto palette = paletteTokens();
        // The counts are fixed on purpose: adding or dropping a token means changing them here.
        // The set of names has to reach the same 67, so a name listed twice is caught.
        QCOMPARE(palette.size(), 67);
        QSet<QString> names;
        for (const auto &[name, value] : palette)
            names.insert(name);
        QCOMPARE(names.size(), 67);
        QCOMPARE(Look::Palette::blue600, QRgb(0x2563EB));
        // Two names for one colour; a change to either side alone fails here.
        QCOMPARE(Look::Palette::speaker, Look::Palette::slate500);
        QCOMPARE(peltoTokens().size(), 19);
        QCOMPARE(Look::Pelto::borderLight, Look::Pelto::hover);
    }

    // Hours appear from 3600 seconds on, and only then are the minutes padded: 3599 is "59:59",
    // 3661 = 3600 + 60 + 1 is "1:01:01". Hours do not wrap into days, and a negative length reads
    // as zero.
    void formatDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "0:00";
        QTest::newRow("5") << qint64(5) << "0:05";
        QTest::newRow("61") << qint64(61) << "1:01";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        QTest::newRow("3600") << qint64(3600) << "1:00:00";
        QTest::newRow("3661") << qint64(3661) << "1:01:01";
        QTest::newRow("36000") << qint64(36000) << "10:00:00";
        QTest::newRow("360000") << qint64(360000) << "100:00:00";
        QTest::newRow("-61") << qint64(-61) << "0:00";
        QTest::newRow("-5") << qint64(-5) << "0:00";
    }
    void formatDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(Kit::formatDuration(seconds), expected);
    }

    // The player's and the recorder's clock.
    void clockText_data()
    {
        // Unlike formatDuration, this clock pads the minutes below an hour as well and takes
        // fractions.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -1.0 << u"00:00"_s;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"00:00"_s;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"00:00"_s;
        QTest::newRow("zero") << 0.0 << u"00:00"_s;
        QTest::newRow("59 s") << 59.0 << u"00:59"_s;
        QTest::newRow("65 s") << 65.0 << u"01:05"_s;
        QTest::newRow("half rounds up") << 59.5 << u"01:00"_s;
        QTest::newRow("754 s") << 754.0 << u"12:34"_s;
        // Rounding comes before the split into parts: 3599.4 becomes 3599, or 59:59, while 3599.5
        // becomes 3600 and shows an hour. Rounding the seconds alone would give 59:60.
        QTest::newRow("just below the hour") << 3599.4 << u"59:59"_s;
        QTest::newRow("rounds into the hour") << 3599.5 << u"1:00:00"_s;
        QTest::newRow("hours") << 3725.0 << u"1:02:05"_s;
        QTest::newRow("ten hours") << 36005.0 << u"10:00:05"_s;
        // Capped at 1e15 seconds, since 277777777777 * 3600 + 46 * 60 + 40 is exactly that; 1e300
        // would not fit an integer.
        QTest::newRow("far beyond any recording") << 1e300 << u"277777777777:46:40"_s;
    }
    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(Kit::clockText(seconds), text);
    }

    // A covered avatar's initials: size 32 with a 2-pt ring, the next avatar at `uncovered`.
    void initialsFit_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("uncovered");
        QTest::addColumn<qreal>("centerX");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("firstOnly");
        // Nothing covers this avatar, so the text stays at the middle of 32, which is 16.
        QTest::newRow("on top: centred") << 21.0 << 32.0 << 16.0 << 1.0 << false;
        // Centred at 16 and 8 wide, the text spans 12 to 20 and just touches the next avatar, so
        // it need not move.
        QTest::newRow("covered, still whole") << 8.0 << 20.0 << 16.0 << 1.0 << false;
        // Centred it would reach 16 + 7 = 23, past 18. Its right edge is set to 18, which puts the
        // centre at 18 - 7 = 11.
        QTest::newRow("moved left into the part shown") << 14.0 << 18.0 << 11.0 << 1.0 << false;
        // What shows runs from 3, one point inside the ring, to 18: 15 points with the centre at
        // 10.5. A text of 18 is scaled by 15 / 18 to fill it.
        QTest::newRow("shrunk to what shows") << 18.0 << 18.0 << 10.5 << 15.0 / 18.0 << false;
        // Shrinking 40 points into 15 would leave the letters too small, so the first one alone is
        // drawn at full size in the middle of the same span.
        QTest::newRow("too wide: the first letter") << 40.0 << 18.0 << 10.5 << 1.0 << true;
    }
    void initialsFit()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, uncovered);
        QFETCH(qreal, centerX);
        QFETCH(qreal, scale);
        QFETCH(bool, firstOnly);
        // 9 is the width of the first letter alone, which the last row falls back to.
        const Kit::InitialsFit fit = Kit::fitInitials(width, 9, 32, uncovered, 2);
        QCOMPARE(fit.centerX, centerX);
        QCOMPARE(fit.scale, scale);
        QCOMPARE(fit.firstOnly, firstOnly);
        // Whatever shows lies inside the ring and ends where the next avatar begins.
        const qreal shown = (firstOnly ? 9 : width) * fit.scale;
        // The small allowance takes up floating-point error, as the shrunk text ends exactly at
        // the edge.
        QVERIFY(fit.centerX + shown / 2 <= uncovered + 1e-9);
        QVERIFY(fit.centerX - shown / 2 >= 2);
    }

    // Every count and cut of a text a person reads is in user-perceived characters: an accent, an
    // emoji sequence, a flag or CR LF counts once and is never split.
    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstTwo");
        QTest::addColumn<QString>("truncatedAtThree");
        const QString ellipsis(QChar(0x2026));
        // The ellipsis counts towards the limit: four characters cut at three keep two and gain
        // the ellipsis. A text of exactly three stays whole.
        QTest::newRow("ascii") << u"abcd"_s << 4 << u"ab"_s << u"ab"_s + ellipsis;
        QTest::newRow("fits") << u"abc"_s << 3 << u"ab"_s << u"abc"_s;
        QTest::newRow("empty") << QString() << 0 << QString() << QString();
        QTest::newRow("latin-1 letters")
            << u"\u00e9t\u00e9s"_s << 4 << u"\u00e9t"_s << u"\u00e9t"_s + ellipsis;
        QTest::newRow("combining accent")
            << u"e\u0301e\u0301e\u0301"_s << 3 << u"e\u0301e\u0301"_s << u"e\u0301e\u0301e\u0301"_s;
        // Three emoji and two joiners, eight UTF-16 units, count as one character; with x, y and z
        // that makes four.
        QTest::newRow("family emoji")
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467xyz"_s << 4
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467x"_s
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467x"_s + ellipsis;
        // A flag is a pair of regional letters. Six of them in a row must pair up from the start
        // into three flags, and the exclamation mark is the fourth character.
        QTest::newRow("flags") << u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5!"_s
                               << 4 << u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s
                               << u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s + ellipsis;
        QTest::newRow("skin tone") << u"\U0001F44D\U0001F3FDok"_s << 3 << u"\U0001F44D\U0001F3FDo"_s
                                   << u"\U0001F44D\U0001F3FDok"_s;
        QTest::newRow("CR LF") << u"a\r\nbc"_s << 4 << u"a\r\n"_s << u"a\r\n"_s + ellipsis;
    }
    void characters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstTwo);
        QFETCH(QString, truncatedAtThree);
        QCOMPARE(ModelText::characterCount(text), count);
        // The start of each character and the end of the text, so one more entry than there are
        // characters; an empty text has a single one.
        const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
        QCOMPARE(bounds.size(), count + 1);
        // Every offset inside a character must lead back to its start, including the middle of a
        // surrogate pair or of CR LF.
        for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
            for (qsizetype at = bounds[i]; at < bounds[i + 1]; ++at)
                QCOMPARE(ModelText::characterStart(text, at), bounds[i]);
        QCOMPARE(ModelText::firstCharacters(text, 2), firstTwo);
        // The two halves must join into the original, so the cut neither loses nor repeats
        // anything.
        QCOMPARE(ModelText::firstCharacters(text, 2) + ModelText::dropFirstCharacters(text, 2),
                 text);
        // Asking for more than there is returns the whole text.
        QCOMPARE(ModelText::firstCharacters(text, count + 5), text);
        QCOMPARE(ModelText::firstCharacters(text, 0), QString());
        QCOMPARE(ModelText::truncated(text, 3), truncatedAtThree);
        // A limit of one leaves no room for an ellipsis, so the first character stands alone.
        QCOMPARE(ModelText::truncated(text, 1), ModelText::firstCharacters(text, 1));
        QString kept = text;
        // shorten works in place and returns whether it changed the text, so a text that fits
        // reports false.
        QCOMPARE(ModelText::shorten(kept, 3), truncatedAtThree != text);
        QCOMPARE(kept, truncatedAtThree);
        QCOMPARE(ModelText::firstGrapheme(text), ModelText::firstCharacters(text, 1));
    }

    void capitalizedFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word") << u"embedding"_s << u"Embedding"_s;
        QTest::newRow("accent on the first") << u"e\u0301lan"_s << u"E\u0301lan"_s;
        // One letter becomes two, so the result can be longer than the input.
        QTest::newRow("grows") << u"\u00dfeta"_s << u"SSeta"_s;
        // Later capitals are left as they are; this is no title casing.
        QTest::newRow("rest unchanged") << u"aBC"_s << u"ABC"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void capitalizedFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ModelText::capitalizedFirst(text), expected);
    }

    // The three trims: spaces and tabs; horizontal white space; white space and line breaks.
    void trims_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spacesAndTabs");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("all");
        QTest::newRow("spaces and tabs") << u" \t a b \t "_s << u"a b"_s << u"a b"_s << u"a b"_s;
        QTest::newRow("line breaks stay") << u"\n a \n"_s << u"\n a \n"_s << u"\n a \n"_s << u"a"_s;
        // The trim stops at the first line break: the outer spaces go, but the one after CR LF
        // stays because it lies behind the break.
        QTest::newRow("inside a line break")
            << u" \r\n a\n "_s << u"\r\n a\n"_s << u"\r\n a\n"_s << u"a"_s;
        // These blanks are horizontal white space but neither space nor tab, so the narrowest trim
        // leaves them alone.
        QTest::newRow("no-break and ideographic spaces")
            << u"\u00a0\u3000a\u2009"_s << u"\u00a0\u3000a\u2009"_s << u"a"_s << u"a"_s;
        QTest::newRow("only blanks") << u" \t\u00a0"_s << u"\u00a0"_s << QString() << QString();
        QTest::newRow("untouched") << u"a  b"_s << u"a  b"_s << u"a  b"_s << u"a  b"_s;
    }
    void trims()
    {
        QFETCH(QString, text);
        QFETCH(QString, spacesAndTabs);
        QFETCH(QString, horizontal);
        QFETCH(QString, all);
        QCOMPARE(ModelText::trimSpacesAndTabs(text), spacesAndTabs);
        QCOMPARE(ModelText::trimHorizontal(text), horizontal);
        // The third trim is Qt's own; it is checked beside the other two to show where they
        // differ.
        QCOMPARE(text.trimmed(), all);
    }

    void rowTexts_data()
    {
        // The limit counts UTF-16 units and leaves the ellipsis out: eleven digits at ten keep all
        // ten and add it. ModelText::truncated differs on both points. A cut that falls inside a
        // character moves back to its start.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short stays") << "Ship it" << 10 << "Ship it";
        QTest::newRow("exactly the limit") << "0123456789" << 10 << "0123456789";
        QTest::newRow("cut with an ellipsis") << "0123456789A" << 10 << "0123456789" + ellipsis;
        QTest::newRow("empty") << "" << 10 << "";
        // U+1F600 is two UTF-16 units: the pair stays whole or goes whole.
        QTest::newRow("surrogate pair") << u"abc\U0001F600def"_s << 4 << "abc" + ellipsis;
        // Four units would end between the e and its accent, so both go.
        QTest::newRow("combining mark") << u"abce\u0301fg"_s << 4 << "abc" + ellipsis;
        // The sequence takes units 2 to 6. A cut at 5 falls inside it, which leaves "ab".
        QTest::newRow("joined emoji")
            << u"ab\U0001F469\u200D\U0001F4BBcd"_s << 5 << "ab" + ellipsis;
        QTest::newRow("skin tone") << u"ab\U0001F44D\U0001F3FDcd"_s << 4 << "ab" + ellipsis;
        // Unit 7 lies within the second flag, which spans 5 to 8, so the first flag is kept whole
        // and the second goes.
        QTest::newRow("flag") << u"a\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s << 7
                              << u"a\U0001F1EB\U0001F1F7"_s + ellipsis;
        // 1048576 letters: a huge service text must come out as the limit's worth of letters and
        // an ellipsis.
        const QString megabyte(1 << 20, u'x');
        QTest::newRow("a megabyte")
            << megabyte << int(Kit::rowTextLimit) << QString(Kit::rowTextLimit, u'x') + ellipsis;
    }
    void rowTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(Kit::rowText(text, limit), expected);
    }

    // A token is replaced by its name with the white space around it removed; whatever is not a
    // token stays as written.
    void speakerTokens_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "Hello {{speaker: Host}}!"
                             << "Hello Host!";
        QTest::newRow("two") << "{{ speaker : Guest Two }} and {{speaker:Host}}"
                             << "Guest Two and Host";
        QTest::newRow("adjacent") << "{{speaker:A}}{{speaker:B}}"
                                  << "AB";
        QTest::newRow("line breaks") << "{{speaker:\n Host \n}}"
                                     << "Host";
        QTest::newRow("capital S") << "{{Speaker: Host}}"
                                   << "{{Speaker: Host}}";
        // At least one character must follow the colon, so this is no token and stays.
        QTest::newRow("empty name") << "{{speaker:}}"
                                    << "{{speaker:}}";
        // Blanks do count as a name, but trimming leaves nothing, so the token disappears.
        QTest::newRow("blank name") << "x{{speaker:   }}y"
                                    << "xy";
        // A name may not hold a brace, so the text is left alone instead of being cut at a wrong
        // place.
        QTest::newRow("brace in name") << "{{speaker: a{b}} c"
                                       << "{{speaker: a{b}} c";
        // The token ends at the first pair of closing braces; the third one is ordinary text.
        QTest::newRow("third brace") << "{{speaker: Host}}}"
                                     << "Host}";
        QTest::newRow("no token") << "a { b"
                                  << "a { b";
        QTest::newRow("non-ASCII name") << "«{{speaker: Zoë}}»"
                                        << "«Zoë»";
    }
    void speakerTokens()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(resolveSpeakerTokens(input), expected);
    }

    void speakerCardNumbers()
    {
        // Fractions are dropped, not rounded: 125.7 is 2 * 60 + 5. Minutes run on past the hour,
        // so 3600 gives 60m.
        QCOMPARE(durationLabel(125.7), QStringLiteral("2m 05s"));
        QCOMPARE(durationLabel(3600), QStringLiteral("60m 00s"));
        QCOMPARE(durationLabel(59.9), QStringLiteral("0m 59s"));
        // Halves round away from zero, on the negative side too.
        QCOMPARE(roundedInteger(142.5), QStringLiteral("143"));
        QCOMPARE(roundedInteger(-2.5), QStringLiteral("-3"));
        // Infinity has no integer form and gives an empty text instead of a made-up number.
        QVERIFY(roundedInteger(qInf()).isEmpty());
    }

    void kindMeta()
    {
        using Summary::kindMeta;
        QCOMPARE(kindMeta(QStringLiteral("pain")).label, QStringLiteral("Pain point"));
        QCOMPARE(kindMeta(QStringLiteral("pain")).textColor, color(Look::Palette::red700));
        QCOMPARE(kindMeta(QStringLiteral("followup")).label, QStringLiteral("Follow-up"));
        QCOMPARE(kindMeta(QStringLiteral("followup")).dotColor, color(Look::Palette::teal500));
        QCOMPARE(kindMeta(QStringLiteral("key-point")).backgroundColor,
                 color(Look::Palette::indigo50));
        QCOMPARE(kindMeta(QStringLiteral("decision")).borderColor, color(Look::Palette::green200));
        // A kind with a text colour of its own that shares the note's background and dot.
        const auto overview = kindMeta(QStringLiteral("overview"));
        const auto note = kindMeta(QStringLiteral("note"));
        QCOMPARE(overview.textColor, color(Look::Palette::gray500));
        QCOMPARE(overview.backgroundColor, note.backgroundColor);
        QCOMPARE(overview.dotColor, note.dotColor);
        // Kinds match by exact case. The capitalised word is unknown, so it becomes its own label
        // in the neutral grey and does not get the decision's green.
        const auto capital = kindMeta(QStringLiteral("Decision"));
        QCOMPARE(capital.label, QStringLiteral("Decision"));
        QCOMPARE(capital.textColor, color(Look::Palette::gray600));
        // Null means no kind was given and reads as a note, while an empty kind is an unknown one
        // whose label is itself.
        QCOMPARE(kindMeta(QString()).label, QStringLiteral("Note"));
        QCOMPARE(kindMeta(QStringLiteral("")).label, QString());
        QCOMPARE(Summary::kindOrder().size(), 25);
        // An unknown kind is labelled with its own name, so a label that differs proves the kind
        // has an entry. A kind added to the order without one fails here.
        for (const QString &kind : Summary::kindOrder())
            QVERIFY2(kindMeta(kind).label != kind, qPrintable(kind));
    }

    void groups()
    {
        // Flattens the groups to "kind:count", so one comparison covers order, names and sizes.
        auto kinds = [](const QVariantList &bullets) {
            QStringList result;
            for (const auto &[kind, items] : Summary::groupBullets(bullets))
                result << kind + u':' + QString::number(items.size());
            return result;
        };
        // Known kinds follow the fixed order of kindOrder and not that of the bullets; the two
        // risks, first and last in the input, meet in one group.
        QCOMPARE(kinds({bullet("risk"), bullet("action"), bullet("decision"), bullet("risk")}),
                 QStringList({"decision:1", "action:1", "risk:2"}));
        // A bullet without a kind joins the notes. Unknown kinds follow the known ones, in sorted
        // order.
        QCOMPARE(kinds({bullet("zeta"), bullet("Alpha"), bullet(QVariant())}),
                 QStringList({"note:1", "Alpha:1", "zeta:1"}));
        // The empty kind keeps a group of its own among the unknown ones and sorts first; "Action"
        // does not join "action".
        QCOMPARE(kinds({bullet("action"), bullet("Action"), bullet("")}),
                 QStringList({"action:1", ":1", "Action:1"}));
        // Unknown kinds go by code point: a letter past the basic plane comes after U+FF21.
        const QString astral = QStringLiteral("\U0001D400x");
        const QString wide = QStringLiteral("\uFF21x");
        QCOMPARE(kinds({bullet(astral), bullet(wide)}), QStringList({wide + ":1", astral + ":1"}));
        // A kind that is there but null, as JSON can bring it, counts as none.
        QCOMPARE(
            kinds({QVariantMap{{"metadata", QVariantMap{{"kind", QVariant::fromValue(nullptr)}}}}}),
            QStringList({"note:1"}));
        QVERIFY(Summary::groupBullets({}).isEmpty());
    }

    // Dates, times and language names follow the locale given: American English and German, and
    // a few locales whose forms differ from both.
    void localeTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // Three parallel lists: entry i of us and de is the text expected for what[i], so a new
        // entry has to go into all three at the same place.
        const QStringList what{"date",
                               "dateWithYear",
                               "dateTime",
                               "time",
                               "weekdayTime",
                               "weekdayDateTime",
                               "weekdayDateYearTime",
                               "language fr",
                               "language pt-BR",
                               "language zz",
                               "language"};
        const QStringList us{"Mar 4",
                             "Mar 4, 2025",
                             "Mar 4, 2025, 2:05 PM",
                             "2:05 PM",
                             "Tue 2:05 PM",
                             "Tue, Mar 4, 2:05 PM",
                             "Tue, Mar 4, 2025, 2:05 PM",
                             "French",
                             "Portuguese",
                             "",
                             ""};
        const QStringList de{"4. M\u00E4rz",
                             "4. M\u00E4rz 2025",
                             "4. M\u00E4rz 2025, 14:05",
                             "14:05",
                             "Di. 14:05",
                             "Di., 4. M\u00E4rz, 14:05",
                             "Di., 4. M\u00E4rz 2025, 14:05",
                             "Franz\u00F6sisch",
                             "Portugiesisch",
                             "",
                             ""};
        // Builds the rows from both lists at once; the name holds locale and form, so a failure
        // says which one broke.
        for (qsizetype i = 0; i < what.size(); ++i) {
            QTest::addRow("en_US %s", qPrintable(what[i])) << "en_US" << what[i] << us[i];
            QTest::addRow("de_DE %s", qPrintable(what[i])) << "de_DE" << what[i] << de[i];
        }
        // English written day first on a 24-hour clock; the year dropped from the front and with
        // its quoted word; the C locale's short time has seconds, the text never does.
        QTest::addRow("en_GB weekdayDateTime") << "en_GB"
                                               << "weekdayDateTime"
                                               << "Tue, 4 Mar, 14:05";
        QTest::addRow("ja_JP date") << "ja_JP"
                                    << "date"
                                    << "3\u67084\u65E5";
        QTest::addRow("pt_BR date") << "pt_BR"
                                    << "date"
                                    << "4 de mar.";
        // Shows that the seconds are taken out of the locale's pattern and do not merely happen to
        // be absent from it.
        QTest::addRow("C time") << "C"
                                << "time"
                                << "14:05";
        // A language's name is capitalised word by word: the first letter of each word upper
        // case, the rest lower case, in the locale's own casing.
        QTest::addRow("zu language zu") << "zu"
                                        << "language zu"
                                        << "Isizulu";
        QTest::addRow("en_US language nqo") << "en_US"
                                            << "language nqo"
                                            << "N\u2019ko";
        QTest::addRow("tr_TR language ig") << "tr_TR"
                                           << "language ig"
                                           << "\u0130bo Dili";
    }
    void localeTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        const QLocale l(locale);
        // A Tuesday afternoon at 59 seconds past: seconds left in the text or rounded up to 2:06
        // would show, and 14 against 2 tells the two clocks apart.
        const QDateTime at(QDate(2025, 3, 4), QTime(14, 5, 59));
        // The last branch cuts off "language " with its nine characters and passes on the code.
        // For the bare word nothing is left, and the expected name is empty.
        QString got;
        if (what == "date")
            got = Kit::abbreviatedDate(at.date(), false, l);
        else if (what == "dateWithYear")
            got = Kit::abbreviatedDate(at.date(), true, l);
        else if (what == "dateTime")
            got = Kit::abbreviatedDateTime(at, l);
        else if (what == "time")
            got = Kit::shortTime(at.time(), l);
        else if (what == "weekdayTime")
            got = Kit::weekdayTime(at, l);
        else if (what == "weekdayDateTime")
            got = Kit::weekdayDateTime(at, false, l);
        else if (what == "weekdayDateYearTime")
            got = Kit::weekdayDateTime(at, true, l);
        else
            got = Kit::languageName(what.mid(9), l);
        // Some locales put a narrow no-break space before the am/pm marker.
        got.replace(QChar(0x202F), u' ');
        QCOMPARE(got, expected);
    }

    // Each row gives the service's raw time, an optional upper bound in seconds, and the clock
    // text and link that must come of it. Text that gives no time leads to an empty clock and no
    // link.
    void times_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QVariant>("hint");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("url");
        QTest::newRow("seconds") << "90" << QVariant() << "01:30"
                                 << "mivra-seek://90.0";
        QTest::newRow("hours") << "1:02:03" << QVariant() << "1:02:03"
                               << "mivra-seek://3723.0";
        QTest::newRow("words") << "soon" << QVariant() << ""
                               << "";
        // Read as minutes this is 12 * 60 + 30 = 750 seconds, past the bound of 600. It is then
        // taken as 12.30 seconds, which gives 00:12 and a link to 12.3.
        QTest::newRow("healed") << "12:30" << QVariant(600.0) << "00:12"
                                << "mivra-seek://12.3";
        // The same text under a bound of 900 keeps its first reading, as 750 fits.
        QTest::newRow("within hint") << "12:30" << QVariant(900.0) << "12:30"
                                     << "mivra-seek://750.0";
        QTest::newRow("no hint") << "12:30" << QVariant() << "12:30"
                                 << "mivra-seek://750.0";
        QTest::newRow("four parts") << "1:2:3:4" << QVariant() << ""
                                    << "";
        // The part that is no number is passed over and 90 seconds remain; four parts, in the row
        // above, are refused outright.
        QTest::newRow("bad piece skipped") << "x:90" << QVariant() << "01:30"
                                           << "mivra-seek://90.0";
        // 2777777777777 * 3600 + 2800 is the full 1e16, so this clock is not held to the cap that
        // Kit::clockText shows.
        QTest::newRow("huge") << "1e16" << QVariant() << "2777777777777:46:40"
                              << "mivra-seek://1e+16";
    }
    void times()
    {
        QFETCH(QString, raw);
        QFETCH(QVariant, hint);
        QFETCH(QString, clock);
        QFETCH(QString, url);
        const auto seconds = ServiceTime::healedSeconds(
            raw, hint.isValid() ? std::optional<double>(hint.toDouble()) : std::nullopt);
        // The clock takes the optional itself and gives an empty text for none; seekUrl needs a
        // value, hence the test in the next check.
        QCOMPARE(Summary::clock(seconds), clock);
        QCOMPARE(seconds ? Summary::seekUrl(*seconds) : QString(), url);
    }

    void seekLinks()
    {
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek://42.5")),
                 std::optional<double>(42.5));
        // The form seekUrl writes for very large values, so a link it made can be read back.
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek://1e+16")),
                 std::optional<double>(1e16));
        // The whole rest of the address must be a number: nothing at all, a leading space or a
        // trailing letter gives no position instead of a wrong one.
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek://abc")), std::nullopt);
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek://")), std::nullopt);
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek:// 4")), std::nullopt);
        QCOMPARE(Summary::seekSeconds(QStringLiteral("mivra-seek://4x")), std::nullopt);
        QVERIFY(Summary::linkKind(QStringLiteral("mivra-seek://1.0")) == Summary::LinkKind::Seek);
        QVERIFY(Summary::linkKind(QStringLiteral("https://example.com")) == Summary::LinkKind::Web);
        // Only the two kinds above are recognised by name; a local file or a script address from
        // service text falls under Other.
        QVERIFY(Summary::linkKind(QStringLiteral("file:///etc/passwd")) ==
                Summary::LinkKind::Other);
        QVERIFY(Summary::linkKind(QStringLiteral("javascript:alert(1)")) ==
                Summary::LinkKind::Other);
    }

    void headingText()
    {
        // Renders the heading and reads back its plain text, so the checks cover what a person
        // sees and not the markup. An invalid start or end is left out of the range.
        auto heading = [](const QVariant &start, const QVariant &end) {
            QVariantMap section{{"heading", "Pricing"}};
            QVariantMap range;
            if (start.isValid())
                range.insert("start", start);
            if (end.isValid())
                range.insert("end", end);
            section.insert("timeRange", range);
            QTextDocument doc;
            doc.setHtml(Summary::headingHtml(section, std::nullopt, true));
            return doc.toPlainText();
        };
        QCOMPARE(heading("12:30", QVariant()), QStringLiteral("Pricing (12:30)"));
        QCOMPARE(heading("12:30", "14:05"), QStringLiteral("Pricing (12:30 to 14:05)"));
        // An end without a start shows no time at all.
        QCOMPARE(heading("", "14:05"), QStringLiteral("Pricing"));
        // An empty section still gets a heading a reader can see.
        QTextDocument untitled;
        untitled.setHtml(Summary::headingHtml({}, std::nullopt, false));
        QCOMPARE(untitled.toPlainText(), QStringLiteral("Untitled"));
        // Links only when seeking is on.
        const QVariantMap section{{"heading", "A"}, {"timeRange", QVariantMap{{"start", "90"}}}};
        QVERIFY(Summary::headingHtml(section, std::nullopt, true)
                    .contains("href=\"mivra-seek://90.0\""));
        QVERIFY(!Summary::headingHtml(section, std::nullopt, false).contains("href"));
    }

    void bulletText()
    {
        QVariantMap b{{"text", "Send deck"},
                      {"metadata", QVariantMap{{"owner", "Team lead"},
                                               {"timestamp", QVariantMap{{"start", "5:07"}}}}}};
        QTextDocument doc;
        doc.setHtml(Summary::bulletHtml(b, true, std::nullopt, true));
        // The flag puts the owner in front, and the start "5:07" is shown padded as 05:07. The
        // link holds 5 * 60 + 7 = 307 seconds.
        QCOMPARE(doc.toPlainText(), QStringLiteral("Team lead \u2014 Send deck  05:07"));
        QVERIFY(Summary::bulletHtml(b, true, std::nullopt, true).contains("mivra-seek://307.0"));
        // Without the owner flag the name goes; without seeking the time is still shown.
        doc.setHtml(Summary::bulletHtml(b, false, std::nullopt, false));
        QCOMPARE(doc.toPlainText(), QStringLiteral("Send deck  05:07"));

        // Service text is escaped: markup in it stays text, never becomes a link.
        QVariantMap hostile{{"text", "<a href=\"file:///etc\">x</a> & <b>y</b>"}};
        const QString html = Summary::bulletHtml(hostile, false, std::nullopt, true);
        QVERIFY(!html.contains("<a href=\"file"));
        doc.setHtml(html);
        // The rendered text equals the raw one, so escaping neither dropped characters nor escaped
        // them twice.
        QCOMPARE(doc.toPlainText(), hostile.value("text").toString());

        // The text of the action item replaces the bullet's own and is trimmed. A dismissed item
        // is struck through, not left out.
        QVariantMap edited{{"text", "Send deck"},
                           {"actionItem", QVariantMap{{"text", "  Send the deck by Friday \n"},
                                                      {"status", "dismissed"}}}};
        QCOMPARE(Summary::displayText(edited), QStringLiteral("Send the deck by Friday"));
        QVERIFY(Summary::isDismissed(edited));
        QVERIFY(Summary::bulletHtml(edited, false, std::nullopt, false).contains("<s>"));
        // A blank edit does not count, so the bullet's own text comes back; with neither the text
        // is empty.
        edited["actionItem"] = QVariantMap{{"text", "   "}};
        QCOMPARE(Summary::displayText(edited), QStringLiteral("Send deck"));
        QCOMPARE(Summary::displayText({}), QString());
    }

    void actionBullets()
    {
        // Actions are gathered over all sections in order. A section without bullets is passed
        // over, and the capitalised "Action" does not match, so a and b are left.
        const QVariantMap content{
            {"sections",
             QVariantList{
                 QVariantMap{{"bullets", QVariantList{bullet("action", "a"), bullet("note")}}},
                 QVariantMap{},
                 QVariantMap{{"bullets", QVariantList{bullet("Action"), bullet("action", "b")}}}}}};
        const QVariantList actions = Summary::actionBullets(content);
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[1].toMap().value("text").toString(), QStringLiteral("b"));
        QVERIFY(Summary::actionBullets({}).isEmpty());
    }

    void statusBadges_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("scheduled")
            << "scheduled"
            << "Scheduled" << Look::Palette::blue700 << Look::Palette::blue50;
        QTest::newRow("waiting") << "waiting_room"
                                 << "Waiting room" << Look::Palette::amber700
                                 << Look::Palette::amber50;
        QTest::newRow("in call") << "in_call"
                                 << "In call" << Look::Palette::red700 << Look::Palette::red50;
        QTest::newRow("ready") << "ready"
                               << "Ready" << Look::Palette::green700 << Look::Palette::green50;
        QTest::newRow("failed") << "failed"
                                << "Failed" << Look::Palette::red700 << Look::Palette::red50;
        QTest::newRow("unknown") << "unknown"
                                 << "Unknown" << Look::Palette::gray500 << Look::Palette::gray100;
        // A status this program has never heard of looks the same as "unknown", so a new one from
        // the service still gets a badge.
        QTest::newRow("unheard of")
            << "paused"
            << "Unknown" << Look::Palette::gray500 << Look::Palette::gray100;
    }
    void statusBadges()
    {
        QFETCH(QString, wire);
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        QFETCH(QRgb, background);
        const auto look = Summary::statusBadge(wire);
        QCOMPARE(look.text, text);
        // The columns hold bare QRgb values; color() turns them into the QColor the badge carries.
        QCOMPARE(look.color, color(colour));
        QCOMPARE(look.background, color(background));
    }

    // A document's spacing is set outside its undo history, and a paste that brings paragraphs
    // without it is spaced with the paste: undoing the paste takes both and leaves the spacing.
    void lineSpacingKeepsTheUndoHistory()
    {
        QTextDocument document;
        // apply returns true when it changed something. The second call on the same document finds
        // nothing to do and returns false.
        QVERIFY(LineSpacing::apply(&document, 3));
        QVERIFY(!document.isUndoAvailable());
        QVERIFY(LineSpacing::holds(&document, 3));
        QVERIFY(!LineSpacing::apply(&document, 3));

        QTextCursor cursor(&document);
        cursor.insertText(u"first\nsecond"_s);
        QVERIFY(LineSpacing::holds(&document, 3)); // typed paragraphs inherit it
        // HTML brings paragraph formats of its own, so holds turns false until apply runs again.
        cursor.insertHtml(u"<p>pasted</p><p>again</p>"_s);
        QVERIFY(!LineSpacing::holds(&document, 3));
        QVERIFY(LineSpacing::apply(&document, 3));
        QVERIFY(LineSpacing::holds(&document, 3));
        document.undo(); // the paste and its spacing together
        QCOMPARE(document.toPlainText(), u"first\nsecond"_s);
        QVERIFY(LineSpacing::holds(&document, 3));
        // Undoing back to the empty document must not take the spacing away, as it was set outside
        // the history.
        while (document.isUndoAvailable())
            document.undo();
        QVERIFY(document.isEmpty());
        QVERIFY(LineSpacing::holds(&document, 3));
        // A null document is answered with false, so a caller may ask before it has one.
        QVERIFY(!LineSpacing::holds(nullptr, 3));
    }

    void downloadDialogTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name"); // null: the file has no name
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("fileType");
        // The type shown is the name's extension in upper case. A name without one, or no name,
        // falls back to the kind's usual format: MP4 for video, M4A for audio.
        QTest::newRow("transcript") << u"transcript"_s << u"transcript.json"_s
                                    << u"No transcript file is available yet."_s << u"JSON"_s;
        QTest::newRow("summary: its own wording")
            << u"summary"_s << u"summary.md"_s << u"No active summary file is available yet."_s
            << u"MD"_s;
        QTest::newRow("video without a usable extension")
            << u"video"_s << u"recording"_s << u"No video file is available yet."_s << u"MP4"_s;
        QTest::newRow("audio without a name")
            << u"audio"_s << QString() << u"No audio file is available yet."_s << u"M4A"_s;
        QTest::newRow("hidden file name")
            << u"audio"_s << u".m4a"_s << u"No audio file is available yet."_s << u"M4A"_s;
    }
    void downloadDialogTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        // Dereferenced without a check, so a row's kind must be one that downloadKindFromRawValue
        // knows.
        const DownloadKind k = *downloadKindFromRawValue(kind);
        // A null name is passed as no name at all; an empty but present name would be a different
        // input.
        QTEST(Kit::DownloadDialog::noFileNotice(k), "notice");
        QTEST(Kit::DownloadDialog::fileType(name.isNull() ? std::nullopt : std::optional(name), k),
              "fileType");
    }

    // A floating card (the meeting prompt, the notetaker's) sits in its own screen's free area:
    // a second monitor's starts at the first one's width, a top panel moves it down.
    void floatingCardOrigin_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("origin");
        // The card sits in the top right corner, 24 in from both edges: 1920 - 340 - 24 = 1556.
        QTest::newRow("one screen")
            << QRectF(0, 0, 1920, 1080) << QSizeF(340, 120) << QPointF(1556, 24);
        // The same place counted from the second screen's left edge: 1920 + 1556 = 3476.
        QTest::newRow("the right one of two")
            << QRectF(1920, 0, 1920, 1080) << QSizeF(340, 120) << QPointF(3476, 24);
        QTest::newRow("the left one of two")
            << QRectF(0, 0, 1920, 1080) << QSizeF(340, 120) << QPointF(1556, 24);
        QTest::newRow("under a top panel")
            << QRectF(0, 32, 1920, 1048) << QSizeF(340, 120) << QPointF(1556, 56);
        // The offsets are added to the area's own corner, so negative coordinates work: -900 + 24
        // = -876.
        QTest::newRow("a screen above another")
            << QRectF(0, -900, 1440, 900) << QSizeF(340, 120) << QPointF(1076, -876);
        // The right-hand place would be 100 + 300 - 340 - 24 = 36, outside the area. The left edge
        // wins, so the start of the card stays visible.
        QTest::newRow("wider than the free area: its left edge")
            << QRectF(100, 0, 300, 600) << QSizeF(340, 120) << QPointF(100, 24);
    }
    void floatingCardOrigin()
    {
        QFETCH(QRectF, area);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, origin);
        QCOMPARE(Kit::floatingCardOrigin(area, size), origin);
        // Checks the table itself too: an expected place must lie inside its area unless the card
        // is wider than that.
        QVERIFY(area.contains(QRectF(origin, size)) || size.width() > area.width());
    }

    // A window the program placed, when the screens change: back inside the free area of the
    // screen it belongs to, moved the least; one that may shrink (the main window) first takes
    // the free area's size, never below its minimum. Screens are (whole, free) pairs, the
    // primary first.
    void keptOnScreen_data()
    {
        // A flat list read two at a time: the whole screen, then its free area. A new row has to
        // keep the pairs complete.
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("minimum"); // empty: the window keeps its size
        QTest::addColumn<qsizetype>("own"); // the window's own screen, -1 none
        QTest::addColumn<QRect>("kept");
        const QRect wide(0, 0, 1440, 900), wideFree(0, 0, 1440, 876);
        const QRect narrow(0, 0, 1024, 768), narrowFree(0, 0, 1024, 744);
        const QRect right(1440, 0, 1920, 1080);
        QTest::newRow("inside its screen: stays")
            << QList{wide, wideFree} << QRect(1120, 12, 300, 44) << QSize() << qsizetype(0)
            << QRect(1120, 12, 300, 44);
        // The pill would end at 1420 on a screen 1024 wide, so it moves left to 1024 - 420 = 604
        // and keeps its height.
        QTest::newRow("the screen shrank under the pill: its right edge on the new one")
            << QList{narrow, narrowFree} << QRect(1000, 12, 420, 44) << QSize() << qsizetype(0)
            << QRect(604, 12, 420, 44);
        // The free area now ends at 852, so the top goes to 852 - 44 = 808.
        QTest::newRow("a panel came along the bottom: above it")
            << QList{wide, QRect(0, 0, 1440, 852)} << QRect(200, 830, 300, 44) << QSize()
            << qsizetype(0) << QRect(200, 808, 300, 44);
        QTest::newRow("a panel came along the top: under it")
            << QList{wide, QRect(0, 32, 1440, 868)} << QRect(900, 12, 300, 44) << QSize()
            << qsizetype(0) << QRect(900, 32, 300, 44);
        // 900 does not fit into 744 and the window may not shrink, so its top is kept in view and
        // the bottom hangs over.
        QTest::newRow("taller than the free area: its top on the area's")
            << QList{narrow, narrowFree} << QRect(10, 100, 380, 900) << QSize() << qsizetype(0)
            << QRect(10, 0, 380, 900);
        // Too large both ways, and the free area is still above the minimum of 982 x 649, so the
        // window takes exactly that area.
        QTest::newRow("the main window shrinks to the free area")
            << QList{narrow, narrowFree} << QRect(120, 60, 1202, 809) << QSize(982, 649)
            << qsizetype(0) << QRect(0, 0, 1024, 744);
        // Here the area is smaller than the minimum both ways. The size stops at 1100 x 760 and
        // the overhang goes to the right and the bottom.
        QTest::newRow("never below its minimum: its left and top edges on the area's")
            << QList{narrow, narrowFree} << QRect(120, 60, 1202, 809) << QSize(1100, 760)
            << qsizetype(0) << QRect(0, 0, 1100, 760);
        // Lies wholly beyond the one screen left, so it moves just far enough: 1440 - 300 = 1140,
        // at the same height.
        QTest::newRow("its screen went away: onto the nearest")
            << QList{wide, wideFree} << QRect(2900, 300, 300, 44) << QSize() << qsizetype(0)
            << QRect(1140, 300, 300, 44);
        QTest::newRow("the screen on the left went away: onto the one left")
            << QList{right, right} << QRect(200, 500, 300, 44) << QSize() << qsizetype(0)
            << QRect(1440, 500, 300, 44);
        // The first screen covers 140 x 20 = 2800 of the frame, the second 160 x 44 = 7040. The
        // second wins, although the window's own screen is the first.
        QTest::newRow("of two screens, onto the one it overlaps most")
            << QList{wide, wideFree, right, right} << QRect(1300, 880, 300, 44) << QSize()
            << qsizetype(0) << QRect(1440, 880, 300, 44);
        // A window may straddle two screens as long as no part of it is off both; it is not pulled
        // over to one of them.
        QTest::newRow("across two screens side by side, wholly on them: stays")
            << QList{wide, wideFree, right, right} << QRect(1300, 100, 300, 44) << QSize()
            << qsizetype(0) << QRect(1300, 100, 300, 44);
        // The frame is 100 to the right of both screens and 60 from each in height, between 800
        // and 1000. Only the window's own screen, index 1, can settle the tie.
        QTest::newRow("off both, as near to one as to the other: onto its own")
            << QList{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 800), QRect(0, 1000, 1000, 800),
                     QRect(0, 1000, 1000, 800)}
            << QRect(1100, 860, 100, 80) << QSize() << qsizetype(1) << QRect(900, 1000, 100, 80);
        QTest::newRow("a screen above another, at negative coordinates")
            << QList{wide, wideFree, QRect(0, -900, 1440, 900), QRect(0, -900, 1440, 900)}
            << QRect(-200, -1000, 300, 44) << QSize() << qsizetype(1) << QRect(0, -900, 300, 44);
        // While no screen is connected there is nothing to fit into, and own is -1, so the index
        // must not be used.
        QTest::newRow("no screen: unchanged")
            << QList<QRect>() << QRect(5000, 5000, 300, 44) << QSize() << qsizetype(-1)
            << QRect(5000, 5000, 300, 44);
    }
    void keptOnScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, frame);
        QFETCH(QSize, minimum);
        QFETCH(qsizetype, own);
        QList<Kit::ScreenArea> areas;
        // Steps over pairs; the bound on i + 1 keeps a list of odd length from being read past its
        // end.
        for (qsizetype i = 0; i + 1 < screens.size(); i += 2)
            areas.append({screens.at(i), screens.at(i + 1)});
        // An empty minimum stands for a window of fixed size: its own size is passed as the
        // minimum, so it can only be moved.
        QTEST(Kit::keptOnScreen(frame, areas, minimum.isEmpty() ? frame.size() : minimum, own),
              "kept");
    }

    // A popup beside its control: under it when it fits there, over it when only that fits,
    // else under it as far inside as it can be; always inside the free area's sides.
    void popupOrigin_data()
    {
        // below and above are the corners the popup of 260 x 90 would have on either side of its
        // control, in a free area of 1024 x 744.
        QTest::addColumn<QPoint>("below");
        QTest::addColumn<QPoint>("above");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("room under the control")
            << QPoint(600, 60) << QPoint(600, -130) << QPoint(600, 60);
        // Under the control it would end at 700 + 90 = 790, past 744; over it, from 560 to 650, it
        // fits.
        QTest::newRow("no room under it: over it")
            << QPoint(600, 700) << QPoint(600, 560) << QPoint(600, 560);
        // Pushed left to 1024 - 260 = 764, without changing sides.
        QTest::newRow("past the right edge")
            << QPoint(900, 60) << QPoint(900, -130) << QPoint(764, 60);
        // Over the control it would start at -40, so the lower place is used and moved up to 744 -
        // 90 = 654. The left edge is brought from -20 to 0.
        QTest::newRow("room on neither side: under it, pushed inside")
            << QPoint(-20, 700) << QPoint(-20, -40) << QPoint(0, 654);
    }
    void popupOrigin()
    {
        QFETCH(QPoint, below);
        QFETCH(QPoint, above);
        QTEST(Kit::popupOrigin(QRect(0, 0, 1024, 744), QSize(260, 90), below, above), "origin");
    }

    // A frameless window cut to the pieces it draws: round corners and a capsule's ends cut away
    // (where no compositor runs they would show black and take presses), a popover's arrow kept.
    void windowShape_data()
    {
        QTest::addColumn<QList<QRectF>>("rects");
        QTest::addColumn<QList<qreal>>("radii");
        QTest::addColumn<QPolygonF>("arrow");
        QTest::addColumn<QList<QPoint>>("kept");
        QTest::addColumn<QList<QPoint>>("cut");
        // The points kept lie on the straight edges, at the tips of the round ends and just inside
        // the curve. Column 99 is the last of a width of 100, so {100, 20} belongs to the points
        // cut.
        const QList<QPoint> capsuleKept{{50, 0}, {0, 20}, {99, 20}, {50, 39}, {8, 8}};
        const QList<QPoint> capsuleCut{{0, 0}, {2, 2}, {97, 2}, {2, 37}, {97, 37}, {100, 20}};
        QTest::newRow("a capsule: its round ends")
            << QList<QRectF>{{0, 0, 100, 40}} << QList<qreal>{20} << QPolygonF() << capsuleKept
            << capsuleCut;
        // The radius is held to half the height, 20, so the same points must come out as in the
        // row above.
        QTest::newRow("a radius past half the height: a capsule")
            << QList<QRectF>{{0, 0, 100, 40}} << QList<qreal>{50} << QPolygonF() << capsuleKept
            << capsuleCut;
        QTest::newRow("a panel's corners of 16")
            << QList<QRectF>{{0, 0, 560, 420}} << QList<qreal>{16} << QPolygonF()
            << QList<QPoint>{{16, 0}, {0, 16}, {559, 210}, {8, 8}, {551, 411}}
            << QList<QPoint>{{0, 0}, {2, 2}, {557, 2}, {2, 417}, {557, 417}, {560, 0}};
        // The pill ends at 40 and the bubble begins at 46. The gap at 43 and the room beside the
        // bubble must be cut, so presses there go to what lies behind.
        QTest::newRow("a pill and its bubble under it")
            << QList<QRectF>{{0, 0, 300, 40}, {60, 46, 180, 24}} << QList<qreal>{20, 12}
            << QPolygonF() << QList<QPoint>{{150, 10}, {150, 58}, {72, 58}}
            << QList<QPoint>{{150, 43}, {20, 58}, {61, 47}, {280, 58}};
        // The arrow's base is at 8 and the box starts at 7, so they overlap by one row and no slit
        // opens between them: {100, 7} is kept.
        QTest::newRow("a popover box and its arrow over it")
            << QList<QRectF>{{0, 7, 200, 80}} << QList<qreal>{8}
            << QPolygonF({{94, 8}, {100, 0}, {106, 8}})
            << QList<QPoint>{{100, 2}, {100, 7}, {8, 7}, {199, 50}}
            << QList<QPoint>{{90, 2}, {110, 2}, {0, 7}, {1, 8}, {198, 85}};
        // The resulting region is empty, so it contains no point, not even the corner.
        QTest::newRow("no pieces: nothing cut") << QList<QRectF>() << QList<qreal>() << QPolygonF()
                                                << QList<QPoint>() << QList<QPoint>{{0, 0}};
        // Its width is 0, so it adds nothing, not even a line of single points along its edge.
        QTest::newRow("a piece of no size is left out")
            << QList<QRectF>{{10, 10, 0, 40}} << QList<qreal>{4} << QPolygonF() << QList<QPoint>()
            << QList<QPoint>{{10, 10}, {10, 30}};
    }
    void windowShape()
    {
        QFETCH(QList<QRectF>, rects);
        QFETCH(QList<qreal>, radii);
        QFETCH(QPolygonF, arrow);
        QFETCH(QList<QPoint>, kept);
        QFETCH(QList<QPoint>, cut);
        QList<Kit::WindowPiece> pieces;
        // Radii are matched to rectangles by index, so a row must give as many of one as of the
        // other.
        for (qsizetype i = 0; i < rects.size(); ++i)
            pieces.append({rects.at(i), radii.at(i), {}});
        // The arrow is a piece of its own with an empty rectangle, which must add nothing beyond
        // the polygon.
        if (!arrow.isEmpty())
            pieces.append({{}, 0, arrow});
        const QRegion shape = Kit::windowShape(pieces);
        // The message names the failing point, as the condition alone would not tell which of the
        // list it was.
        for (const QPoint &at : kept)
            QVERIFY2(shape.contains(at),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        for (const QPoint &at : cut)
            QVERIFY2(!shape.contains(at),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(KitLogicTests, Gui)
#include "tst_kitlogic.moc"
