// The command-line readings against an independent model of the rules, first on the
// rules' own examples (so the model is known to say what the rules say), then on a
// large number of generated argument vectors and on every short first argument.

#include "ArgumentGenerator.h"
#include "CommandLineCheck.h"
#include "CommandLineModel.h"

#include <QtTest>

// Each table row feeds one argument vector, or one batch of them, to commandLineDisagreement(),
// where an empty text means agreement. The three modelFollows tests first compare the model with
// results written out in the row, so a wrong model shows up before it serves as the yardstick. Qt
// Test runs the slots in the order declared here, calling each _data slot before its test and the
// test once per row, so the hand-written examples come ahead of the bulk runs. Rows share nothing
// but the running count of vectors.
class CommandLineModelTest : public QObject
{
    Q_OBJECT
private slots:
    void modelFollowsTheRules_data();
    void modelFollowsTheRules();
    void modelFollowsTheX11Rules_data();
    void modelFollowsTheX11Rules();
    void modelFollowsTheInfoRules_data();
    void modelFollowsTheInfoRules();
    void generatedVectors_data();
    void generatedVectors();
    void everyShortFirstArgument_data();
    void everyShortFirstArgument();

private:
    // Vectors checked so far by the two bulk tests. It grows from row to row because Qt Test uses
    // one object for the whole run; it is only reported, never tested.
    qint64 m_vectors = 0;
};

namespace {

// Split at single spaces; an empty text is an empty command line.
QStringList commandLine(const QString& text)
{
    // Element 0 is the executable's name, so the switch under test stands at index 1.
    QStringList arguments{QStringLiteral("vorlan")};
    // Splitting an empty text would give one empty argument, which is a different case from no
    // argument at all.
    if (!text.isEmpty())
        arguments += text.split(QLatin1Char(' '));
    return arguments;
}

} // namespace

void CommandLineModelTest::modelFollowsTheRules_data()
{
    // Names and types here must match the QFETCH lines of the test, and each row streams its
    // values in this order. Modes travel as int, so the enum needs no metatype.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("handle");

    QTest::newRow("slash s starts the saver") << "/s" << int(model::Saver) << 0u;
    QTest::newRow("upper-case S starts the saver") << "/S" << int(model::Saver) << 0u;
    QTest::newRow("dash s starts the saver") << "-s" << int(model::Saver) << 0u;
    QTest::newRow("preview with a separate handle") << "/p 4711" << int(model::Preview) << 4711u;
    QTest::newRow("dash upper-case preview") << "-P 4711" << int(model::Preview) << 4711u;
    // 4294967296 - 1 = 4294967295.
    QTest::newRow("negative handle keeps its low 32 bits") << "/p -1" << int(model::Preview) << 4294967295u;
    // In "ab:4711" the colon is at index 2, so the number is read from index 3 on: "4711".
    QTest::newRow("colon in third place reads from the fourth character")
        << "/p ab:4711" << int(model::Preview) << 4711u;
    // Here the colon is at index 1, so the text stays "x:4711", which is no number and gives 0.
    QTest::newRow("colon in second place reads the whole text") << "/p x:4711" << int(model::Preview) << 0u;
    // 99999999999 is above 4294967295 and gives 0; it is not cut to its low 32 bits as -1 is.
    QTest::newRow("beyond 32 bits after a colon is 0") << "/p 12:99999999999" << int(model::Preview) << 0u;
    QTest::newRow("handle joined to the switch") << "/p:4711" << int(model::Preview) << 4711u;
    QTest::newRow("bare preview switch opens the settings") << "/p" << int(model::Settings) << 0u;
    // The handle is still expected to be read as 1234, although the mode does not use it for a
    // preview.
    QTest::newRow("configuration with a handle opens the settings")
        << "/c:1234" << int(model::Settings) << 1234u;
    QTest::newRow("password switch opens the settings") << "/a" << int(model::Settings) << 0u;
    QTest::newRow("single character s opens the settings") << "s" << int(model::Settings) << 0u;
    QTest::newRow("empty command line opens the settings") << "" << int(model::Settings) << 0u;
}

void CommandLineModelTest::modelFollowsTheRules()
{
    QFETCH(QString, arguments);
    QFETCH(int, mode);
    QFETCH(quint32, handle);
    const QStringList vector = commandLine(arguments);
    QCOMPARE(int(model::runMode(vector, false)), mode);
    // Checked on every row whatever the mode, so rows without a handle must expect 0.
    QCOMPARE(model::previewHandle(model::previewHandleText(vector)), handle);
    // A failed QCOMPARE leaves the function, so this is reached only once the model matches the
    // row.
    const QString disagreement = commandLineDisagreement(vector);
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void CommandLineModelTest::modelFollowsTheX11Rules_data()
{
    // A null screensaverWindow stands for no host window, and an effect of -1 for none given.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("screensaverWindow");
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("window");
    QTest::addColumn<bool>("rootWindow");
    QTest::addColumn<int>("effect");

    QTest::newRow("root without a host window draws into the root window")
        << "-root" << QString() << int(model::Preview) << 0u << true << -1;
    // 0x2a is 42; with a host window given, rootWindow is expected to be false.
    QTest::newRow("root draws into the host window") << "--root"
                                                     << "0x2a" << int(model::Preview) << 42u << false << -1;
    QTest::newRow("window id after root wins without a host window")
        << "--root --window-id 0x2a" << QString() << int(model::Preview) << 42u << false << -1;
    QTest::newRow("window id after root wins over the host window")
        << "-root -window-id 7"
        << "0x2a" << int(model::Preview) << 7u << false << -1;
    QTest::newRow("effect for this run")
        << "-window-id 7 --effect 5" << QString() << int(model::Preview) << 7u << false << 5;
    // A refused row expects window 0, no root window and effect -1, whatever came before the bad
    // value.
    QTest::newRow("effect out of range is refused")
        << "-root -effect 8" << QString() << int(model::Refused) << 0u << false << -1;
    QTest::newRow("effect missing is refused")
        << "-root -effect" << QString() << int(model::Refused) << 0u << false << -1;
    QTest::newRow("effect that is no number is refused")
        << "-root -effect 1x" << QString() << int(model::Refused) << 0u << false << -1;
    // Saver rather than Refused shows that the 9, beyond the 8 refused above, was not read.
    QTest::newRow("X11 switches after a Windows switch are not read")
        << "/s -root -effect 9" << QString() << int(model::Saver) << 0u << false << -1;
}

void CommandLineModelTest::modelFollowsTheX11Rules()
{
    QFETCH(QString, arguments);
    QFETCH(QString, screensaverWindow);
    QFETCH(int, mode);
    QFETCH(quint32, window);
    QFETCH(bool, rootWindow);
    QFETCH(int, effect);
    const QStringList vector = commandLine(arguments);
    // The host window is passed in as an argument and counts for this reading only;
    // commandLineDisagreement() below gets the vector alone.
    const model::Reading reading = model::read(vector, true, screensaverWindow);
    QCOMPARE(int(reading.mode), mode);
    QCOMPARE(reading.window, window);
    QCOMPARE(reading.rootWindow, rootWindow);
    QCOMPARE(reading.effect, effect);
    const QString disagreement = commandLineDisagreement(vector);
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void CommandLineModelTest::modelFollowsTheInfoRules_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("info");

    QTest::newRow("--help asks for the usage") << "--help" << int(model::Usage);
    QTest::newRow("--version asks for the version") << "--version" << int(model::Version);
    QTest::newRow("what follows --help does not count") << "--help -root" << int(model::Usage);
    QTest::newRow("only as the first argument") << "-root --help" << int(model::NoInfo);
    QTest::newRow("one dash is no request") << "-help" << int(model::NoInfo);
    QTest::newRow("another case is no request") << "--Version" << int(model::NoInfo);
    QTest::newRow("a joined value is no request") << "--version=1" << int(model::NoInfo);
    QTest::newRow("a Windows switch is no request") << "/?" << int(model::NoInfo);
    QTest::newRow("empty command line") << "" << int(model::NoInfo);
}

void CommandLineModelTest::modelFollowsTheInfoRules()
{
    QFETCH(QString, arguments);
    QFETCH(int, info);
    const QStringList vector = commandLine(arguments);
    QCOMPARE(int(model::infoRequest(vector)), info);
    const QString disagreement = commandLineDisagreement(vector);
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void CommandLineModelTest::generatedVectors_data()
{
    // The seed is fixed in the row, so a failure can be looked up again with the same kind and
    // seed.
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");

    QTest::newRow("switches with every prefix and case") << int(ArgumentGenerator::Switches) << 1u << 60000;
    QTest::newRow("handles joined by a colon in third place")
        << int(ArgumentGenerator::JoinedHandles) << 2u << 40000;
    QTest::newRow("numbers at and beyond the limits, signs and padding")
        << int(ArgumentGenerator::Numbers) << 3u << 60000;
    QTest::newRow("random text with colons, non-ASCII and NULs")
        << int(ArgumentGenerator::RandomText) << 4u << 60000;
    QTest::newRow("X11 switches, window ids and effects in any order")
        << int(ArgumentGenerator::X11Options) << 6u << 60000;
    QTest::newRow("all kinds mixed") << int(ArgumentGenerator::Mixed) << 5u << 60000;
}

void CommandLineModelTest::generatedVectors()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    QFETCH(int, count);
    ArgumentGenerator generator(ArgumentGenerator::Kind(kind), seed);
    for (int i = 0; i < count; ++i) {
        const QString disagreement = commandLineDisagreement(generator.next());
        // Stops the row at the first disagreement. The index counts from 0: vector 5 is the sixth
        // result of next() for this seed.
        QVERIFY2(disagreement.isEmpty(),
                 qPrintable(QStringLiteral("vector %1: %2").arg(i).arg(disagreement)));
    }
    // Reached only when the whole row agreed, so a failed row adds nothing to the total.
    m_vectors += count;
    qInfo("%d vectors, %lld so far", count, m_vectors);
}

void CommandLineModelTest::everyShortFirstArgument_data()
{
    // These arguments follow the generated first one, so each first argument is tried with none,
    // one and two behind it.
    QTest::addColumn<QStringList>("rest");
    QTest::newRow("alone") << QStringList();
    QTest::newRow("with a handle") << QStringList{QStringLiteral("4711")};
    QTest::newRow("with a handle and one more") << QStringList{QStringLiteral("ab:12"), QStringLiteral("x")};
}

// Every first argument of one and two characters drawn from the characters the rules
// care about, and every one of the three formed from a prefix, a letter and a colon.
void CommandLineModelTest::everyShortFirstArgument()
{
    // A pool of n characters gives 1 + n + 2n² first arguments, 211 for n = 10, so enlarging the
    // pool lengthens each row quadratically. The list starts with an empty first argument.
    QFETCH(QStringList, rest);
    const QString pool = ArgumentGenerator::interestingCharacters();
    QStringList firsts{QString()};
    for (const QChar a : pool) {
        firsts << QString(a);
        for (const QChar b : pool) {
            firsts << QString(a) + b;
            // Puts the colon at index 2, where a joined handle starts, as in "/p:", but with
            // nothing after it.
            firsts << QString(a) + b + QLatin1Char(':');
        }
    }
    for (const QString& first : firsts) {
        const QString disagreement =
            commandLineDisagreement(QStringList{QStringLiteral("vorlan"), first} + rest);
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    }
    m_vectors += firsts.size();
    // The size is cast because its type differs between Qt 5 and Qt 6, while %d needs an int.
    qInfo("%d vectors, %lld so far", int(firsts.size()), m_vectors);
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(CommandLineModelTest)
#include "tst_commandlinemodel.moc"
