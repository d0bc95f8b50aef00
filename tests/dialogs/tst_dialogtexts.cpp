// The dialogs' pure text logic as tables: the build date, the memory and speed
// figures, identifiers, the processor name, driver strings and link markup; and the
// effect titles, which the files outside the program repeat from the one list.

#include "app/Effects.h"
#include "dialogs/BuildDate.h"
#include "dialogs/SystemFigures.h"
#include "platform/ProcessorSpeed.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cstdint>
#include <string>

// Feeds fixed inputs to the dialogs' text functions and compares the exact strings they return,
// with no dialog or widget involved. Each _data slot fills a table, and the slot it is named after
// fetches the columns by name and runs once per row. The default locale is state shared by the
// whole process: two tests change it and cleanup() puts it back after every run. The last pair
// works differently, reading text files from the source tree and matching them against the
// program's own list of effects.
class DialogTextsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every table row, even a failed one. Without it, the American or
    // German locale set by one test would still be in force for those that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parseBuildDate_data();
    void parseBuildDate();
    void builtOnText_data();
    void builtOnText();

    void installedMemory_data();
    void installedMemory();
    void memoryUsage_data();
    void memoryUsage();
    void memoryAmount_data();
    void memoryAmount();
    void processorSpeed_data();
    void processorSpeed();
    void figuresIgnoreTheLocale();

    void identifier_data();
    void identifier();
    void processorName_data();
    void processorName();
    void driverString();
    void anchor_data();
    void anchor();

    void effectsNamedAlikeEverywhere_data();
    void effectsNamedAlikeEverywhere();
};

void DialogTextsTest::parseBuildDate_data()
{
    QTest::addColumn<QString>("compileDate");
    QTest::addColumn<QDate>("expected");
    // The input has the form of the compiler's __DATE__: English month, day padded to two
    // characters, year. Every input that cannot be read is expected to give a null QDate.
    QTest::newRow("ordinary date") << "Apr 12 2022" << QDate(2022, 4, 12);
    QTest::newRow("day below ten padded with a space") << "Apr  2 2022" << QDate(2022, 4, 2);
    QTest::newRow("December") << "Dec 31 2025" << QDate(2025, 12, 31);
    QTest::newRow("January") << "Jan  1 2024" << QDate(2024, 1, 1);
    QTest::newRow("unknown month is invalid") << "Foo 12 2022" << QDate();
    QTest::newRow("month names are case-sensitive") << "apr 12 2022" << QDate();
    QTest::newRow("day that is not a number is invalid") << "Apr xx 2022" << QDate();
    // All three parts can be read here, but no such day exists, so the date itself has to be
    // checked as well as its parts.
    QTest::newRow("day out of range is invalid") << "Feb 30 2022" << QDate();
    QTest::newRow("empty text is invalid") << "" << QDate();
}

void DialogTextsTest::parseBuildDate()
{
    QFETCH(QString, compileDate);
    QFETCH(QDate, expected);
    // The leading :: is required. Inside the class the bare name means this slot, which takes no
    // arguments and hides the function under test.
    QCOMPARE(::parseBuildDate(compileDate), expected);
}

void DialogTextsTest::builtOnText_data()
{
    QTest::addColumn<QString>("compileDate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("long date of the user's locale") << "Dec  5 2025"
                                                    << "Built on Friday, December 5, 2025";
    QTest::newRow("padded day") << "Apr  2 2022"
                                << "Built on Saturday, April 2, 2022";
    // The prefix ends in a space and is kept when the date is invalid, because an invalid date
    // adds no text.
    QTest::newRow("unknown month leaves nothing after the space") << "Foo 12 2022"
                                                                  << "Built on ";
}

void DialogTextsTest::builtOnText()
{
    QFETCH(QString, compileDate);
    QFETCH(QString, expected);
    // Has to come before the call, since the long date follows the default locale. American
    // English gives the weekday, month, day and year order the table expects.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(::builtOnText(::parseBuildDate(compileDate)), expected);
}

void DialogTextsTest::installedMemory_data()
{
    QTest::addColumn<quint64>("kib");
    QTest::addColumn<QString>("expected");
    // The input counts KiB, so the divisor is 1048576: 16777216 gives 16.00, and 1000000 gives
    // 0.9537, shown as 0.95.
    QTest::newRow("16 GiB installed") << quint64(16777216) << "16.00 Gb";
    QTest::newRow("half a GiB") << quint64(524288) << "0.50 Gb";
    QTest::newRow("failed call reads zero") << quint64(0) << "0.00 Gb";
    QTest::newRow("rounded to two decimals") << quint64(1000000) << "0.95 Gb";
}

void DialogTextsTest::installedMemory()
{
    QFETCH(quint64, kib);
    QFETCH(QString, expected);
    QCOMPARE(installedMemoryText(kib), expected);
}

void DialogTextsTest::memoryUsage_data()
{
    QTest::addColumn<quint64>("available");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<QString>("expected");
    // Both inputs count bytes, unlike the installed memory. 4294967296 is 4 GiB and 17179869184 is
    // 16 GiB, and the used part is their difference, 12. No row has more available than total.
    QTest::newRow("available first, total second, used in parentheses")
        << quint64(4294967296) << quint64(17179869184) << "4.00/16.00 Gb (Using 12.00 Gb)";
    QTest::newRow("nothing used") << quint64(2147483648) << quint64(2147483648)
                                  << "2.00/2.00 Gb (Using 0.00 Gb)";
    QTest::newRow("failed call reads zero") << quint64(0) << quint64(0) << "0.00/0.00 Gb (Using 0.00 Gb)";
    QTest::newRow("fractions") << quint64(1610612736) << quint64(3221225472)
                               << "1.50/3.00 Gb (Using 1.50 Gb)";
}

void DialogTextsTest::memoryUsage()
{
    QFETCH(quint64, available);
    QFETCH(quint64, total);
    QFETCH(QString, expected);
    QCOMPARE(memoryUsageText(available, total), expected);
}

void DialogTextsTest::memoryAmount_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << quint64(0) << "0.00 Gb";
    QTest::newRow("one GiB") << quint64(1073741824) << "1.00 Gb";
    // 2^47 bytes divided by 2^30 is 2^17, or 131072. A group separator, as in 131,072, would fail.
    QTest::newRow("128 TiB without digit grouping") << quint64(140737488355328) << "131072.00 Gb";
}

void DialogTextsTest::memoryAmount()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(memoryAmountText(bytes), expected);
}

void DialogTextsTest::processorSpeed_data()
{
    QTest::addColumn<quint64>("cyclesPerSecond");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 GHz") << quint64(3000000000) << "3.00 GHz";
    // 2999 MHz is 2.999 GHz, which two decimals turn into 3.00.
    QTest::newRow("2999 whole MHz rounds to 3.00") << quint64(2999999968) << "3.00 GHz";
    QTest::newRow("2.345 GHz rounds up") << quint64(2345000000) << "2.35 GHz";
    QTest::newRow("below one megahertz is zero") << quint64(999999) << "0.00 GHz";
}

void DialogTextsTest::processorSpeed()
{
    QFETCH(quint64, cyclesPerSecond);
    QFETCH(QString, expected);
    // Runs both steps in a row, cycles to GHz and GHz to text, so a row fails if either one
    // changes its rounding.
    QCOMPARE(processorSpeedText(platform::processorSpeedGHz(cyclesPerSecond)), expected);
}

void DialogTextsTest::figuresIgnoreTheLocale()
{
    // German writes a decimal comma and groups digits with dots, so a figure that followed the
    // locale would read 1.024,00 instead of 1024.00.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This argument is in KiB: 1073741824 / 1048576 = 1024. The next call takes bytes.
    QCOMPARE(installedMemoryText(1073741824), QStringLiteral("1024.00 Gb"));
    QCOMPARE(memoryUsageText(1610612736, 3221225472), QStringLiteral("1.50/3.00 Gb (Using 1.50 Gb)"));
    QCOMPARE(processorSpeedText(2.5), QStringLiteral("2.50 GHz"));
}

void DialogTextsTest::identifier_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no zero byte") << QByteArray("3d1219c7") << "3d1219c7";
    // The length is passed because QByteArray would otherwise stop at the first zero byte, and the
    // function would not see what follows it.
    QTest::newRow("cut at the first zero byte") << QByteArray("ab\0cd\0", 6) << "ab";
    QTest::newRow("leading zero byte gives empty text") << QByteArray("\0abc", 4) << "";
    QTest::newRow("empty identifier") << QByteArray() << "";
    // Five bytes that make three characters. Read as Latin-1 they would give five.
    QTest::newRow("decoded as UTF-8")
        << QByteArray("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
}

void DialogTextsTest::identifier()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(identifierText(bytes), expected);
}

void DialogTextsTest::processorName_data()
{
    QTest::addColumn<QByteArray>("brand");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading and trailing spaces removed")
        << QByteArray("       Example CPU @ 3.00GHz  ") << "Example CPU @ 3.00GHz";
    QTest::newRow("inner spaces kept") << QByteArray("Example  CPU") << "Example  CPU";
    QTest::newRow("cut at a zero byte") << QByteArray("Example\0junk", 12) << "Example";
    QTest::newRow("no brand gives empty text") << QByteArray() << "";
    QTest::newRow("only spaces give empty text") << QByteArray("   ") << "";
}

void DialogTextsTest::processorName()
{
    QFETCH(QByteArray, brand);
    QFETCH(QString, expected);
    // toStdString copies the full length, zero bytes included, so the row with text after a zero
    // byte really tests the cut.
    QCOMPARE(processorNameText(brand.toStdString()), expected);
}

void DialogTextsTest::driverString()
{
    // glGetString returns null when it fails, and that has to become empty text instead of being
    // read as a string.
    QVERIFY(driverStringText(nullptr).isEmpty());
    const unsigned char renderer[] = "llvmpipe (LLVM 15.0.6, 256 bits)";
    QCOMPARE(driverStringText(renderer), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
}

void DialogTextsTest::anchor_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain address") << "https://example.org/a"
                                   << "Text"
                                   << "<a href=\"https://example.org/a\">Text</a>";
    // In the address, & becomes &amp; and the quote becomes &quot;, as a bare quote would end the
    // href attribute early. The second argument is markup and passes through unchanged, so a
    // caller with plain text has to escape it first.
    QTest::newRow("query ampersand and quote are escaped")
        << "https://example.org/?a=1&b=\"2\""
        << "<b>x</b>"
        << "<a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\"><b>x</b></a>";
}

void DialogTextsTest::anchor()
{
    QFETCH(QString, address);
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(anchorHtml(address, html), expected);
}

namespace {

QString sourceText(const QString& relativePath)
{
    // VORLAN_SOURCE_DIR has to be a string literal, since it is joined to the slash at compile
    // time. A file that cannot be opened gives the same empty text as an empty file, and the
    // caller rejects both.
    QFile file(QStringLiteral(VORLAN_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Each file that lists the effects, with the pattern of one effect's entry: %1 the
// index, %2 the title. Every effect of the list must have its entry, and no other may.
void DialogTextsTest::effectsNamedAlikeEverywhere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    // A looser pattern that matches an entry whatever its index. It serves to count entries, while
    // the entry column checks their content.
    QTest::addColumn<QString>("anyEntry");
    // xscreensaver's settings program: one option per effect, passing its index.
    QTest::newRow("app/vorlan.xml") << "app/vorlan.xml"
                                    << R"(<option id="effect%1" _label="%2"\s+arg-set="--effect %1"/>)"
                                    << R"(arg-set="--effect \d+")";
    // The README's list under its picture of the effects: each number with its title.
    QTest::newRow("README.md") << "README.md" << R"(`%1` "%2")" << R"(`\d+` ")";
}

void DialogTextsTest::effectsNamedAlikeEverywhere()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(QString, anyEntry);
    const QString text = sourceText(file);
    QVERIFY2(!text.isEmpty(), qPrintable(file + QStringLiteral(" could not be read")));
    for (int effect = 0; effect < effectCount; ++effect) {
        const QString pattern =
            entry.arg(effect).arg(QRegularExpression::escape(QLatin1String(effects[effect].title)));
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(),
                 qPrintable(QStringLiteral("no entry for effect %1 \"%2\"").arg(effect).arg(QLatin1String(effects[effect].title))));
    }
    // The loop finds missing or misnamed entries, and the count finds surplus ones, such as a
    // repeated entry or one for an index past the end of the list.
    QCOMPARE(text.count(QRegularExpression(anyEntry)), effectCount);
}

// Runs the tests without creating an application object, so nothing tested here may depend on one.
// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(DialogTextsTest)
#include "tst_dialogtexts.moc"
