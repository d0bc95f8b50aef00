// The frame tool's command line, and its checks of the effect index and of the
// display, all made before the toolkit starts.

#include "tools/FrameOptions.h"

#include <QtTest>

#include <algorithm>

// Qt Test pairs each test with the function of the same name ending in _data: that one fills a
// table, and the test body then runs once for each row.
class TestFrameOptions : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void rejects_data();
    void rejects();
    void usageNamesEveryOption_data();
    void usageNamesEveryOption();
    void displayProblem_data();
    void displayProblem();
    void effectProblem_data();
    void effectProblem();
};

void TestFrameOptions::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<int>("effect");
    // Qt Test checks the type of each streamed value against its column at run time and does not
    // convert numbers, so this column needs 0.0f where benchSeconds needs 0.0.
    QTest::addColumn<float>("time");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("output");
    QTest::addColumn<double>("benchSeconds");

    const QSize defaultSize(640, 480);
    // In the rows that ask for help, the values after `true` only fill the columns: parses()
    // returns before it compares them.
    QTest::newRow("--help alone asks for the usage")
        << QStringList{"--help"} << true << 0 << 0.0f << defaultSize << QString() << 0.0;
    QTest::newRow("-h alone asks for the usage")
        << QStringList{"-h"} << true << 0 << 0.0f << defaultSize << QString() << 0.0;
    QTest::newRow("--help after other options still asks for the usage")
        << QStringList{"--effect", "3", "--help"} << true << 0 << 0.0f << defaultSize << QString() << 0.0;
    // "x" is no number, yet parses() wants an empty error here too, so --help has to win over a
    // bad value that stands before it.
    QTest::newRow("--help beside a bad value asks for the usage, not an error")
        << QStringList{"--effect", "x", "--help"} << true << 0 << 0.0f << defaultSize << QString() << 0.0;
    // Time and size are left out, so this row pins their defaults, 0 and 640x480.
    QTest::newRow("one frame with the defaults") << QStringList{"--effect", "3", "--output", "a.png"} << false
                                                 << 3 << 0.0f << defaultSize << QString("a.png") << 0.0;
    QTest::newRow("one frame, every option")
        << QStringList{"--effect", "7", "--time", "2.5", "--size", "1280x720", "--output", "b.png"} << false
        << 7 << 2.5f << QSize(1280, 720) << QString("b.png") << 0.0;
    // Effect 0 is given outright and must be told apart from no effect at all, which
    // rejects_data() expects to be an error. The size is the smallest that can be valid.
    QTest::newRow("options in any order")
        << QStringList{"--output", "c.png", "--size", "1x1", "--effect", "0"} << false << 0 << 0.0f
        << QSize(1, 1) << QString("c.png") << 0.0;
    // The value starts with a dash and must still be read as the value of --time, not as an
    // option.
    QTest::newRow("negative time") << QStringList{"--effect", "2", "--time", "-4", "--output", "e.png"}
                                   << false << 2 << -4.0f << defaultSize << QString("e.png") << 0.0;
    QTest::newRow("timing") << QStringList{"--effect", "5", "--size", "1920x1080", "--bench", "5"} << false
                            << 5 << 0.0f << QSize(1920, 1080) << QString() << 5.0;
    // The limit itself is allowed in both directions; the 16385x10 row in rejects_data() holds the
    // other side of it.
    QTest::newRow("largest size") << QStringList{"--effect",    "1",        "--size",
                                                 "16384x16384", "--output", "d.png"}
                                  << false << 1 << 0.0f << QSize(16384, 16384) << QString("d.png") << 0.0;
}

void TestFrameOptions::parses()
{
    QFETCH(QStringList, arguments);
    const FrameOptions options = parseFrameOptions(arguments);
    // QCOMPARE leaves the function when it fails, so the fields are compared only after a parse
    // without an error.
    QCOMPARE(options.error, QString());
    // QTEST compares with the current row's column of that name, so these columns need no QFETCH.
    QTEST(options.help, "help");
    if (options.help)
        return;
    QTEST(options.effect, "effect");
    QTEST(options.time, "time");
    QTEST(options.size, "size");
    QTEST(options.output, "output");
    QTEST(options.benchSeconds, "benchSeconds");
}

void TestFrameOptions::rejects_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // A plain literal is stored as a QString, which is why it fits the error column. The text is
    // compared whole, so a changed message must be changed here too.
    QTest::newRow("nothing") << QStringList{} << "--effect is required";
    QTest::newRow("no effect") << QStringList{"--output", "a.png"} << "--effect is required";
    QTest::newRow("neither output nor bench")
        << QStringList{"--effect", "1"} << "give either --output or --bench";
    // Giving both is answered with the same message as giving neither: the rule is exactly one of
    // the two.
    QTest::newRow("both output and bench")
        << QStringList{"--effect", "1", "--output", "a.png", "--bench", "2"}
        << "give either --output or --bench";
    QTest::newRow("a last option without its value")
        << QStringList{"--effect", "1", "--output"} << "--output needs a value";
    // There is no --effect here either, so the unknown option has to be reported ahead of the
    // missing one.
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "unknown option --colour";
    QTest::newRow("negative effect") << QStringList{"--effect", "-1", "--output", "a.png"}
                                     << "bad value for --effect: -1";
    QTest::newRow("effect that is no number")
        << QStringList{"--effect", "two", "--output", "a.png"} << "bad value for --effect: two";
    // Qt's own number conversion accepts "inf", so a successful conversion is not enough and
    // finiteness needs a check of its own.
    QTest::newRow("time that is not finite")
        << QStringList{"--effect", "1", "--time", "inf", "--output", "a.png"} << "bad value for --time: inf";
    QTest::newRow("size without x") << QStringList{"--effect", "1", "--size", "640", "--output", "a.png"}
                                    << "bad value for --size: 640";
    QTest::newRow("size of zero") << QStringList{"--effect", "1", "--size", "0x480", "--output", "a.png"}
                                  << "bad value for --size: 0x480";
    // Only the width is too large, by one; a valid height does not make up for it.
    QTest::newRow("size beyond 16384")
        << QStringList{"--effect", "1", "--size", "16385x10", "--output", "a.png"}
        << "bad value for --size: 16385x10";
    // An empty argument counts as a value that is present but bad, unlike the missing one above.
    // The message then ends with the space after the colon.
    QTest::newRow("empty output") << QStringList{"--effect", "1", "--output", ""}
                                  << "bad value for --output: ";
    // This row and the next refuse 0 and 3600 seconds, while parses_data() accepts 5; the exact
    // upper limit is not pinned by these rows.
    QTest::newRow("bench of zero seconds")
        << QStringList{"--effect", "1", "--bench", "0"} << "bad value for --bench: 0";
    QTest::newRow("bench of an hour")
        << QStringList{"--effect", "1", "--bench", "3600"} << "bad value for --bench: 3600";
}

void TestFrameOptions::rejects()
{
    QFETCH(QStringList, arguments);
    const FrameOptions options = parseFrameOptions(arguments);
    QVERIFY(!options.help);
    QTEST(options.error, "error");
}

void TestFrameOptions::usageNamesEveryOption_data()
{
    QTest::addColumn<QString>("option");
    // The placeholder is part of the text looked for, so renaming N or WxH in the usage means
    // changing it here.
    for (const char* option :
         {"--effect N", "--time T", "--size WxH", "--output FILE.png", "--bench SECONDS", "--help"})
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestFrameOptions::usageNamesEveryOption()
{
    QFETCH(QString, option);
    // One line of its own describes each option, besides the forms of the command.
    const QStringList lines = frameUsage().split(QLatin1Char('\n'));
    QVERIFY(lines.first().startsWith(QLatin1String("usage: vorlan-frame ")));
    // The line must begin with two spaces and the option, so a mention within the command forms at
    // the top does not count as a description.
    const bool described = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.startsWith(QLatin1String("  ") + option);
    });
    QVERIFY2(described, qPrintable(frameUsage()));
}

void TestFrameOptions::displayProblem_data()
{
    // An empty platform means that none was asked for, and defaultPlatform then decides, as the
    // first two rows show with and without a display.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("defaultPlatform");
    QTest::addColumn<bool>("problem");

    QTest::newRow("X11 by default without a display") << ""
                                                      << ""
                                                      << "xcb" << true;
    QTest::newRow("X11 by default with a display") << ""
                                                   << ":0"
                                                   << "xcb" << false;
    QTest::newRow("X11 asked for without a display") << "xcb"
                                                     << ""
                                                     << "xcb" << true;
    // What follows the colon are options of the platform, so comparing the whole text with "xcb"
    // would miss this case.
    QTest::newRow("X11 with options without a display") << "xcb:no_grab_server"
                                                        << ""
                                                        << "xcb" << true;
    // The platform asked for wins over the default, which would need a display here.
    QTest::newRow("off-screen platform needs no display") << "offscreen"
                                                          << ""
                                                          << "xcb" << false;
    QTest::newRow("Windows needs no DISPLAY") << ""
                                              << ""
                                              << "windows" << false;
}

void TestFrameOptions::displayProblem()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, defaultPlatform);
    QFETCH(bool, problem);
    const QString text = frameDisplayProblem(platform, display, defaultPlatform);
    // An empty text means no problem, so its presence alone is compared with the row's flag.
    QCOMPARE(!text.isEmpty(), problem);
    // The wording is left free, but it must name the variable to set and fit on one line.
    if (problem)
        QVERIFY2(text.contains(QLatin1String("DISPLAY")) && !text.contains(QLatin1Char('\n')),
                 qPrintable(text));
}

void TestFrameOptions::effectProblem_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("problem");

    QTest::newRow("first effect") << 0 << 8 << QString();
    QTest::newRow("last effect") << 7 << 8 << QString();
    // Indexes start at 0, so with 8 effects the last is 7 and an index equal to the count is
    // already out of range.
    QTest::newRow("one past the last") << 8 << 8 << "effect 8 does not exist (the effects are 0 to 7)";
    QTest::newRow("far past the last") << 12 << 8 << "effect 12 does not exist (the effects are 0 to 7)";
    // The range in the message follows the count: 3 effects give 0 to 2.
    QTest::newRow("fewer effects compiled in")
        << 3 << 3 << "effect 3 does not exist (the effects are 0 to 2)";
}

void TestFrameOptions::effectProblem()
{
    QFETCH(int, effect);
    QFETCH(int, count);
    QTEST(frameEffectProblem(effect, count), "problem");
}

// No application object is made, so the functions under test have to work without one.
QTEST_APPLESS_MAIN(TestFrameOptions)
#include "tst_frameoptions.moc"
