// The preview's command line: the handle table, the joined and bare preview switches,
// and the X11 screensaver switches with the host window and effect they ask for.

#include "app/CommandLine.h"

#include <QtTest>

// The tests below feed short argument strings through the command-line readers and compare the
// results with table rows. Each slot ending in _data fills a table, and QtTest then runs the slot
// of the same name once per row, fetching the columns by name. Most command-line tests first turn
// their text into an argument list through commandLine(); the handle and window id tests pass the
// raw text straight to the parser. The two declarations here let RunMode and X11Target serve as
// column types. No state is shared between rows, so rows can be added or reordered freely.
Q_DECLARE_METATYPE(RunMode)
Q_DECLARE_METATYPE(X11Target)

class PreviewCommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds these slots through the meta-object and pairs them by name, so a test and its
    // _data slot must be renamed together. If the pair breaks, the test runs without its rows and
    // QFETCH finds no data.
    void handle_data();
    void handle();
    void handleText_data();
    void handleText();
    void runMode_data();
    void runMode();
    void x11Reading_data();
    void x11Reading();
    void refused_data();
    void refused();
    void x11Target_data();
    void x11Target();
    void x11WindowId_data();
    void x11WindowId();
};

namespace {
// Puts a program name in front, as in a real argument list, so the first switch is at index 1.
// Empty parts are skipped, so "" yields the program name alone, which is the "no arguments" case.
// Splitting at each space also means a row cannot express an argument that is empty or contains a
// space.
QStringList commandLine(const QString& arguments)
{
    return QStringList{QStringLiteral("vorlan")} + arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

void PreviewCommandLineTest::handle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("handle");
    // The u suffix matters: a row's values must have exactly the column's type, and a plain 4711
    // would be an int in a quint32 column, which QtTest rejects at run time. Text literals are
    // turned into QString for a QString column.
    QTest::newRow("decimal number is the handle") << "4711" << 4711u;
    // The value wraps modulo 2^32: -1 becomes 4294967296 - 1 = 4294967295. The X11 window id
    // reading further down treats the same text differently and gives 0.
    QTest::newRow("negative number keeps its low 32 bits") << "-1" << 4294967295u;
    // Only the position of the colon counts here, not what stands before it: with the colon at
    // index 2, reading starts at index 3 and gives 4711. In the next row the colon is at index 1,
    // so the whole of "x:4711" is read and is no number.
    QTest::newRow("colon in third place reads from the fourth character") << "ab:4711" << 4711u;
    QTest::newRow("colon in second place reads the whole text, no number") << "x:4711" << 0u;
    // The two overflow rows differ on purpose. After a colon, a number too large for 32 bits gives
    // 0 and is not cut down to its low bits, which would be 1215752191. Without a colon the low
    // bits are kept: 4294967297 is 2^32 + 1, so the handle is 1.
    QTest::newRow("beyond 32 bits after the colon") << "12:99999999999" << 0u;
    QTest::newRow("beyond 32 bits without colon keeps the low 32 bits") << "4294967297" << 1u;
    QTest::newRow("joined to a preview switch") << "/p:4711" << 4711u;
    QTest::newRow("joined to an upper-case dash switch") << "-P:123" << 123u;
    QTest::newRow("colon with nothing after it") << "/p:" << 0u;
    QTest::newRow("no number after the colon") << "/p:window" << 0u;
    QTest::newRow("text that is no number") << "window" << 0u;
    QTest::newRow("empty text") << "" << 0u;
}

void PreviewCommandLineTest::handle()
{
    QFETCH(QString, text);
    QFETCH(quint32, handle);
    // QCOMPARE wants both sides to be of the same type, which is why the column is quint32. A
    // mismatch leaves the slot at once, and the remaining rows still run.
    QCOMPARE(previewHandle(text), handle);
}

void PreviewCommandLineTest::handleText_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("separate handle argument") << "/p 4711"
                                              << "4711";
    // The joined argument comes back whole, switch included. Taking the number out of it is left
    // to previewHandle(), whose table has the same "/p:4711" as input.
    QTest::newRow("handle joined by a colon") << "/p:4711"
                                              << "/p:4711";
    // The argument after the switch is preferred, so "/p:1 2" gives "2" and the joined 1 is
    // dropped.
    QTest::newRow("separate argument wins over a joined one") << "/p:1 2"
                                                              << "2";
    QTest::newRow("further arguments are ignored") << "/p 4711 99"
                                                   << "4711";
}

void PreviewCommandLineTest::handleText()
{
    QFETCH(QString, arguments);
    QFETCH(QString, text);
    QCOMPARE(previewHandleText(commandLine(arguments)), text);
}

void PreviewCommandLineTest::runMode_data()
{
    QTest::addColumn<QString>("arguments");
    // Says whether the X11 switches are recognised at all. The same "-root" reads as Preview with
    // true and as Settings with false, so rows for these switches need both values covered.
    QTest::addColumn<bool>("x11Switches");
    QTest::addColumn<RunMode>("mode");
    QTest::newRow("preview with a separate handle") << "/p 4711" << false << RunMode::Preview;
    QTest::newRow("dash and upper case preview") << "-P 4711" << false << RunMode::Preview;
    QTest::newRow("preview with a joined handle") << "/p:4711" << false << RunMode::Preview;
    // A preview switch needs a handle, separate or joined, to mean Preview; alone it falls back to
    // Settings.
    QTest::newRow("bare preview switch opens the settings") << "/p" << false << RunMode::Settings;
    QTest::newRow("bare dash preview switch opens the settings") << "-p" << true << RunMode::Settings;
    // A letter without a slash or dash is no switch, even when a handle follows it.
    QTest::newRow("single character p opens the settings") << "p 4711" << false << RunMode::Settings;
    QTest::newRow("saver stays the saver") << "/s" << true << RunMode::Saver;
    QTest::newRow("upper-case dash saver") << "-S" << true << RunMode::Saver;
    QTest::newRow("single character s opens the settings") << "s" << true << RunMode::Settings;
    QTest::newRow("password switch opens the settings") << "/a" << true << RunMode::Settings;
    QTest::newRow("configuration with handle opens the settings") << "/c:1234" << true << RunMode::Settings;
    QTest::newRow("no arguments opens the settings") << "" << true << RunMode::Settings;
    QTest::newRow("root draws into a host window") << "-root" << true << RunMode::Preview;
    QTest::newRow("window id draws into that window") << "-window-id 0x2a" << true << RunMode::Preview;
    // Unlike the bare "/p", a window id switch with its value missing remains Preview. Falling
    // back to Settings would open a dialog where the host asked for an embedded picture.
    QTest::newRow("window id without id still embeds, into no window")
        << "-window-id" << true << RunMode::Preview;
    QTest::newRow("root with two dashes draws into a host window") << "--root" << true << RunMode::Preview;
    QTest::newRow("root without X11 is a Windows switch: settings") << "-root" << false << RunMode::Settings;
    QTest::newRow("two-dash root without X11 opens the settings") << "--root" << false << RunMode::Settings;
    QTest::newRow("window id without X11 is a Windows switch: settings")
        << "-window-id 42" << false << RunMode::Settings;
    // The first argument decides the mode, so a later "-root" does not turn the saver into a
    // preview.
    QTest::newRow("X11 switches only as the first argument") << "/s -root" << true << RunMode::Saver;
    QTest::newRow("X11 switches are case sensitive") << "-ROOT" << true << RunMode::Settings;
    // Linux answers these before reading the mode; the mode reading, all Windows has,
    // keeps them settings switches.
    QTest::newRow("--help as a mode opens the settings") << "--help" << false << RunMode::Settings;
    QTest::newRow("--version as a mode opens the settings") << "--version" << true << RunMode::Settings;
}

void PreviewCommandLineTest::runMode()
{
    QFETCH(QString, arguments);
    QFETCH(bool, x11Switches);
    QFETCH(RunMode, mode);
    // Only the mode is compared here; the other fields of the reading are checked by x11Reading()
    // and refused().
    QCOMPARE(readCommandLine(commandLine(arguments), x11Switches).mode, mode);
}

// The host window, root window and effect the X11 switches ask for, with and without the
// screensaver host's window in the environment.
void PreviewCommandLineTest::x11Reading_data()
{
    QTest::addColumn<QString>("arguments");
    // Stands for the host window's id as text, handed to the reader as a parameter, so no row
    // depends on the environment the test runs in. An empty text means that none was given.
    QTest::addColumn<QString>("screensaverWindow");
    QTest::addColumn<quint32>("hostWindow");
    QTest::addColumn<bool>("intoRootWindow");
    // In this column and the two after it, -1 means the switch was not given. It has to differ
    // from 0, which is a real value for all three: effect 0, an interval of 0 and automatic
    // resolution.
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("cycleMinutes");
    QTest::addColumn<int>("resolution");
    QTest::newRow("root alone draws into the root window") << "-root"
                                                           << "" << 0u << true << -1 << -1 << -1;
    // With a host window given, "-root" draws into that window and not the root window: 0x2a is
    // 42, and intoRootWindow becomes false.
    QTest::newRow("root draws into the screensaver host's window")
        << "-root"
        << "0x2a" << 42u << false << -1 << -1 << -1;
    QTest::newRow("window id after root wins, no host window set") << "--root --window-id 0x2a"
                                                                   << "" << 42u << false << -1 << -1 << -1;
    QTest::newRow("window id after root wins over the host window")
        << "-root -window-id 42"
        << "0x99" << 42u << false << -1 << -1 << -1;
    // An explicit window id beats the host window wherever it stands. 0x99 is 153, so a result of
    // 42 shows which source was used.
    QTest::newRow("window id before root wins as well") << "-window-id 42 -root"
                                                        << "0x99" << 42u << false << -1 << -1 << -1;
    QTest::newRow("window id alone ignores the host window") << "-window-id 42"
                                                             << "0x99" << 42u << false << -1 << -1 << -1;
    // The host window is no fallback for a window id without a value: the result is 0, not 153,
    // and the root window is not used either.
    QTest::newRow("missing window id names no window") << "--root --window-id"
                                                       << "0x99" << 0u << false << -1 << -1 << -1;
    QTest::newRow("effect after root") << "-root -effect 3"
                                       << "" << 0u << true << 3 << -1 << -1;
    QTest::newRow("effect with two dashes after a window id") << "--window-id 42 --effect 7"
                                                              << "" << 42u << false << 7 << -1 << -1;
    QTest::newRow("effect 0 is an effect") << "-root --effect 0"
                                           << "0x2a" << 42u << false << 0 << -1 << -1;
    QTest::newRow("the last effect counts") << "-root -effect 1 -effect 6"
                                            << "" << 0u << true << 6 << -1 << -1;
    QTest::newRow("other arguments are ignored") << "-root -fps -effect 2 extra"
                                                 << "" << 0u << true << 2 << -1 << -1;
    // The window id switch takes the next argument whatever it looks like. Here "-effect" is
    // consumed as the id and reads as 0, the 5 is left over and ignored, and effect stays at -1.
    QTest::newRow("a window id argument is not read as a switch") << "-window-id -effect 5"
                                                                  << "" << 0u << false << -1 << -1 << -1;
    QTest::newRow("an interval after root") << "-root -cycle 5"
                                            << "" << 0u << true << -1 << 5 << -1;
    QTest::newRow("an interval with two dashes, beside an effect") << "--window-id 42 --effect 3 --cycle 60"
                                                                   << "" << 42u << false << 3 << 60 << -1;
    QTest::newRow("an interval of 0: never, over what is stored") << "-root -cycle 0"
                                                                  << "" << 0u << true << -1 << 0 << -1;
    QTest::newRow("the last interval counts") << "-root -cycle 10 -cycle 2"
                                              << "" << 0u << true << -1 << 2 << -1;
    QTest::newRow("a window id argument is not read as an interval") << "-window-id -cycle 5"
                                                                     << "" << 0u << false << -1 << -1 << -1;
    QTest::newRow("a share after root") << "-root -resolution 50"
                                        << "" << 0u << true << -1 << -1 << 50;
    QTest::newRow("automatic, with two dashes, beside the others")
        << "--window-id 42 --effect 3 --cycle 5 --resolution 0"
        << "" << 42u << false << 3 << 5 << 0;
    // Both ends of the range from 25 to 100 are accepted, and the later one is kept, so the result
    // is 100.
    QTest::newRow("the smallest share and every pixel") << "-root -resolution 25 -resolution 100"
                                                        << "" << 0u << true << -1 << -1 << 100;
    QTest::newRow("a quarter") << "-root -resolution 25"
                               << "" << 0u << true << -1 << -1 << 25;
}

void PreviewCommandLineTest::x11Reading()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);
    QFETCH(quint32, hostWindow);
    QFETCH(bool, intoRootWindow);
    QFETCH(int, effect);
    QFETCH(int, cycleMinutes);
    QFETCH(int, resolution);
    // The X11 switches are on for every row, so each row has to start with a root or window id
    // switch; otherwise the Preview comparison below fails.
    const CommandLine reading = readCommandLine(commandLine(arguments), true, screensaverWindow);
    QCOMPARE(reading.mode, RunMode::Preview);
    QCOMPARE(reading.hostWindow, hostWindow);
    QCOMPARE(reading.intoRootWindow, intoRootWindow);
    QCOMPARE(reading.effect, effect);
    QCOMPARE(reading.cycleMinutes, cycleMinutes);
    QCOMPARE(reading.resolution, resolution);
    // A valid reading must leave the message empty, since the message belongs to a refused command
    // line.
    QVERIFY(reading.problem.isEmpty());
}

// An effect that is no effect refuses the whole command line with a message naming it;
// without the X11 switches the same arguments are a Windows command line.
void PreviewCommandLineTest::refused_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("x11Switches");
    QTest::addColumn<RunMode>("mode");
    QTest::addColumn<QString>("problem");
    // Effects run from 0 to 7, so 8 is the first number too many. The message repeats the switch
    // as it was typed, with one dash or two, and quotes the bad value.
    QTest::newRow("effect beyond the last") << "-root --effect 8" << true << RunMode::Refused
                                            << "--effect needs an effect number from 0 to 7, not \"8\"";
    // A value starting with a dash is still taken as the value of the switch before it, so the
    // message quotes "-1" and does not report it as missing.
    QTest::newRow("negative effect") << "-window-id 42 -effect -1" << true << RunMode::Refused
                                     << "-effect needs an effect number from 0 to 7, not \"-1\"";
    QTest::newRow("effect that is no number") << "-root -effect three" << true << RunMode::Refused
                                              << "-effect needs an effect number from 0 to 7, not \"three\"";
    QTest::newRow("effect that is no whole number")
        << "-root -effect 2.5" << true << RunMode::Refused
        << "-effect needs an effect number from 0 to 7, not \"2.5\"";
    // With no value to quote, the message ends after the range, without the "not" part.
    QTest::newRow("effect missing") << "--root --effect" << true << RunMode::Refused
                                    << "--effect needs an effect number from 0 to 7";
    QTest::newRow("bad effect refused even with a good one before")
        << "-root -effect 2 -effect 99" << true << RunMode::Refused
        << "-effect needs an effect number from 0 to 7, not \"99\"";
    QTest::newRow("an interval past an hour") << "-root -cycle 61" << true << RunMode::Refused
                                              << "-cycle needs a number of minutes from 0 to 60, not \"61\"";
    QTest::newRow("a negative interval") << "--window-id 42 --cycle -5" << true << RunMode::Refused
                                         << "--cycle needs a number of minutes from 0 to 60, not \"-5\"";
    QTest::newRow("an interval that is no number")
        << "-root -cycle often" << true << RunMode::Refused
        << "-cycle needs a number of minutes from 0 to 60, not \"often\"";
    QTest::newRow("an interval missing") << "-root -effect 2 --cycle" << true << RunMode::Refused
                                         << "--cycle needs a number of minutes from 0 to 60";
    // Both values are bad, but the message names the interval because it comes first on the
    // command line.
    QTest::newRow("the first bad switch is named")
        << "-root -cycle x -effect 9" << true << RunMode::Refused
        << "-cycle needs a number of minutes from 0 to 60, not \"x\"";
    // The allowed values have a gap: 0 is accepted as automatic, 1 to 24 are refused, and 25 to
    // 100 are accepted.
    QTest::newRow("a share under a quarter") << "-root -resolution 24" << true << RunMode::Refused
                                             << "-resolution needs a percentage, 0 (automatic) or 25 to 100, "
                                                "not \"24\"";
    QTest::newRow("past every pixel") << "--window-id 42 --resolution 101" << true << RunMode::Refused
                                      << "--resolution needs a percentage, 0 (automatic) or 25 to 100, "
                                         "not \"101\"";
    QTest::newRow("a share with a percent sign") << "-root -resolution 50%" << true << RunMode::Refused
                                                 << "-resolution needs a percentage, 0 (automatic) or 25 to "
                                                    "100, not \"50%\"";
    QTest::newRow("a share missing") << "-root -resolution" << true << RunMode::Refused
                                     << "-resolution needs a percentage, 0 (automatic) or 25 to 100";
    QTest::newRow("effect without X11 is a Windows switch: settings")
        << "-root --effect 9" << false << RunMode::Settings << "";
    // As the first argument "--effect" selects no X11 mode, so its value is not checked: 9 is out
    // of range, yet the mode is Settings and there is no message.
    QTest::newRow("effect first is no X11 switch: settings")
        << "--effect 9 -root" << true << RunMode::Settings << "";
}

void PreviewCommandLineTest::refused()
{
    QFETCH(QString, arguments);
    QFETCH(bool, x11Switches);
    QFETCH(RunMode, mode);
    QFETCH(QString, problem);
    const CommandLine reading = readCommandLine(commandLine(arguments), x11Switches);
    QCOMPARE(reading.mode, mode);
    // The whole message is compared, so any change to its wording has to be made in the rows as
    // well.
    QCOMPARE(reading.problem, problem);
}

void PreviewCommandLineTest::x11Target_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<X11Target>("target");
    QTest::newRow("root") << "-root" << X11Target::Root;
    QTest::newRow("window id") << "-window-id 42" << X11Target::WindowId;
    QTest::newRow("root with two dashes, as newer hosts write it") << "--root" << X11Target::Root;
    QTest::newRow("window id with two dashes") << "--window-id 42" << X11Target::WindowId;
    // One or two leading dashes are accepted, and the rest must match the switch name in full; a
    // third dash or a suffix as in "-rooted" gives None.
    QTest::newRow("three dashes are no switch") << "---root" << X11Target::None;
    QTest::newRow("root with a suffix is no switch") << "-rooted" << X11Target::None;
    QTest::newRow("window id in second place is not read") << "/p -window-id" << X11Target::None;
    QTest::newRow("preview switch") << "/p 42" << X11Target::None;
    QTest::newRow("no arguments") << "" << X11Target::None;
}

void PreviewCommandLineTest::x11Target()
{
    QFETCH(QString, arguments);
    QFETCH(X11Target, target);
    // The leading :: is needed because the slot has the same name as the function under test and
    // would otherwise hide it. The same holds for x11WindowId() below.
    QCOMPARE(::x11Target(commandLine(arguments)), target);
}

void PreviewCommandLineTest::x11WindowId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("window");
    // The same id as in the decimal row: 0x2a00007 is 42 * 2^20 + 7 = 44040199.
    QTest::newRow("hexadecimal as screensaver hosts set it") << "0x2a00007" << 0x2a00007u;
    QTest::newRow("hexadecimal with upper-case prefix and digits") << "0X2A00007" << 0x2a00007u;
    QTest::newRow("decimal") << "44040199" << 44040199u;
    QTest::newRow("largest 32-bit id") << "0xffffffff" << 0xffffffffu;
    QTest::newRow("beyond 32 bits") << "0x100000000" << 0u;
    // Out-of-range ids become 0, meaning no window, and are not wrapped as in previewHandle().
    QTest::newRow("negative") << "-1" << 0u;
    QTest::newRow("prefix alone") << "0x" << 0u;
    // Without the prefix the text is read as decimal and must be a number as a whole; the leading
    // 2 is not taken on its own.
    QTest::newRow("hex digits without prefix") << "2a00007" << 0u;
    QTest::newRow("empty") << "" << 0u;
}

void PreviewCommandLineTest::x11WindowId()
{
    QFETCH(QString, text);
    QFETCH(quint32, window);
    QCOMPARE(::x11WindowId(text), window);
}

// Supplies a main() that creates no application object, as these tests only parse text and need no
// event loop or display. The moc output is included after it because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_APPLESS_MAIN(PreviewCommandLineTest)
#include "tst_previewcommandline.moc"
