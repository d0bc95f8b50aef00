// The application object, the settings store, the shader loader, the quad and the
// effect widget's frame contract, tested against a real OpenGL context.

#include "app/QtApplication.h"
#include "app/QtSettingsStore.h"
#include "render/QtGeometrySquare.h"
#include "render/QtMain.h"
#include "render/QtOpenGLShaderProgram.h"
#include "render/QtVorlan.h"
#include "tests/TestMain.h"
#include "tools/QtFrameWidget.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(platform::DisplayPower)

namespace {

// Probe programs compiled into this test under effect indices of their own.
constexpr int resolutionProbe = 100;
constexpr int clockProbe = 101;
constexpr int discardProbe = 102;
constexpr int whiteProbe = 103;
constexpr int brokenProbe = 104;

// Through the store itself, which caches what it read in this process.
void writeSettings(const QVariantMap& values)
{
    QSettings store(QSettings::UserScope, QCoreApplication::applicationName(), QString());
    store.clear();
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
}

QByteArray readLog()
{
    QFile file(QtApplication::instance()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
}

// A plain GL widget that gives the loader and the quad a current context.
class ContextWidget : public QOpenGLWidget
{
public:
    ContextWidget()
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(16, 16);
        show();
        grabFramebuffer();
    }
};

QString writeTempShader(const QTemporaryDir& dir, const QString& name, const QByteArray& source)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(source);
    return path;
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void init() { writeSettings({}); }

    void applicationObject();
    void floatClock_data();
    void floatClock();

    void settingsOnFirstRun();
    void settingsRead_data();
    void settingsRead();
    void settingsRoundTrip();
    void settingsLiveInRegistry();

    void quadBuffers();
    void loaderLeavesLastLog_data();
    void loaderLeavesLastLog();
    void effectOutsideTheListShowsAStandIn_data();
    void effectOutsideTheListShowsAStandIn();
    void unwritableLogIsNoCrash();

    void sizeHints_data();
    void sizeHints();

    void frameGetsResolution_data();
    void frameGetsResolution();
    void frameGetsClock();
    void quadCoversWindow_data();
    void quadCoversWindow();
    void discardedPixelsAreBlack();
    void failedProgramDrawsBlack();
    void setShaderSwitchesAndKeepsClock();
    void changeFadesThroughBlack_data();
    void changeFadesThroughBlack();
    void flagReading_data();
    void flagReading();
    void flagWordsOnSave_data();
    void flagWordsOnSave();
    void settingsOptionRead_data();
    void settingsOptionRead();
    void scaledPicture_data();
    void scaledPicture();
    void unmadeBufferDrawsEveryPixel();
    void unmadeBufferIsAskedForOncePerSize_data();
    void unmadeBufferIsAskedForOncePerSize();
    void automaticWithoutBufferMovesOn();
    void newContextMakesTheBufferAgain();
    void firstFrameIsDrawnOnce_data();
    void firstFrameIsDrawnOnce();
    void oneFrameTimerAcrossContexts();

    void saverFollowsTheDisplaysPower_data();
    void saverFollowsTheDisplaysPower();
    void hiddenWidgetDrawsAgainWhenShown();

    void saverWindowSetUp();
    void saverInput_data();
    void saverInput();
};

void TestRender::applicationObject()
{
    QtApplication* application = QtApplication::instance();
    QVERIFY(application);
    QCOMPARE(application->objectName(), QStringLiteral("QtApplication"));
    QCOMPARE(application->logFilePath(),
             QCoreApplication::applicationDirPath() + "/" + QCoreApplication::applicationName() + ".log");
    const float before = application->elapsedMsecs();
    QTest::qWait(20);
    QVERIFY(application->elapsedMsecs() >= before + 20.0f);
}

void TestRender::floatClock_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<float>("expected");
    QTest::newRow("start") << qint64(0) << 0.0f;
    QTest::newRow("ten seconds") << qint64(10000) << 10000.0f;
    QTest::newRow("2^24 ms is still exact") << qint64(16777216) << 16777216.0f;
    QTest::newRow("past 2^24 ms rounds to even") << qint64(16777217) << 16777216.0f;
    QTest::newRow("past 2^24 ms moves in 2 ms steps") << qint64(16777219) << 16777220.0f;
    QTest::newRow("a day") << qint64(86400000) << 86400000.0f;
}

void TestRender::floatClock()
{
    QFETCH(qint64, msecs);
    QFETCH(float, expected);
    QCOMPARE(QtApplication::toFloatMsecs(msecs), expected);
}

void TestRender::settingsOnFirstRun()
{
    QtVorlan widget;
    QCOMPARE(widget.shader(), 0);
    QCOMPARE(widget.manualClose(), false);
    QCOMPARE(widget.objectName(), QStringLiteral("QtVorlan"));
    QCOMPARE(widget.format().samples(), 4);
}

void TestRender::settingsRead_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("shader");
    QTest::addColumn<bool>("manualClose");
    QTest::newRow("both stored") << QVariantMap{{"Shader", 5}, {"ManualClose", true}} << 5 << true;
    QTest::newRow("text for shader reads 0") << QVariantMap{{"Shader", "abc"}} << 0 << false;
    QTest::newRow("no range check on shader") << QVariantMap{{"Shader", 12}} << 12 << false;
    QTest::newRow("negative shader kept") << QVariantMap{{"Shader", -3}} << -3 << false;
    QTest::newRow("false policy") << QVariantMap{{"ManualClose", false}, {"Shader", 7}} << 7 << false;
}

void TestRender::settingsRead()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, shader);
    QFETCH(bool, manualClose);
    writeSettings(stored);
    QtVorlan widget;
    QCOMPARE(widget.shader(), shader);
    QCOMPARE(widget.manualClose(), manualClose);
}

void TestRender::settingsRoundTrip()
{
    {
        QtVorlan widget;
        widget.setShader(6);
        widget.setManualClose(true);
        widget.setCycleMinutes(15);
        widget.setResolution(50);
        widget.setDifferentEffects(true);
        widget.saveSettings();
    }
    {
        QtVorlan widget;
        QVERIFY(widget.differentEffects());
        QCOMPARE(widget.shader(), 6);
        QCOMPARE(widget.manualClose(), true);
        QCOMPARE(widget.cycleMinutes(), 15);
        QCOMPARE(widget.resolution(), 50);
        // Changing the options without saving leaves the store as it was.
        widget.setManualClose(false);
        widget.setShader(2);
        widget.setCycleMinutes(0);
        widget.setResolution(0);
    }
    QtVorlan widget;
    QCOMPARE(widget.shader(), 6);
    QCOMPARE(widget.manualClose(), true);
    QCOMPARE(widget.cycleMinutes(), 15);
    QCOMPARE(widget.resolution(), 50);
    // Back to every pixel: the key stays, holding 100.
    widget.setResolution(100);
    widget.saveSettings();
    QCOMPARE(QSettings(QSettings::UserScope, QCoreApplication::applicationName(), QString())
                 .value("Resolution")
                 .toInt(),
             100);
    // Back to never: the key stays, holding 0.
    widget.setCycleMinutes(0);
    widget.saveSettings();
    QCOMPARE(QtVorlan().cycleMinutes(), 0);
    QCOMPARE(QSettings(QSettings::UserScope, QCoreApplication::applicationName(), QString())
                 .value("CycleMinutes")
                 .toInt(),
             0);
}

void TestRender::settingsLiveInRegistry()
{
#ifndef Q_OS_WIN
    QSKIP("The registry is the settings store on Windows only");
#else
    QtVorlan widget;
    widget.setShader(3);
    widget.setManualClose(true);
    widget.setCycleMinutes(20);
    widget.setResolution(50);
    widget.setDifferentEffects(true);
    widget.saveSettings();
    // The per-user key named after the program, read past the store the widget uses. With
    // no application name the toolkit keeps the organization's values in a subkey.
    const QString key =
        "HKEY_CURRENT_USER\\Software\\" + QCoreApplication::applicationName() + "\\OrganizationDefaults";
    QSettings registry(key, QSettings::NativeFormat);
    QCOMPARE(registry.value("Shader").toInt(), 3);
    // The flags as text, as today's releases write and read them.
    QCOMPARE(registry.value("ManualClose").toString(), QStringLiteral("true"));
    QCOMPARE(registry.value("CycleMinutes").toInt(), 20);
    QCOMPARE(registry.value("Resolution").toInt(), 50);
    QCOMPARE(registry.value("DifferentEffects").toString(), QStringLiteral("true"));
    // A number as the registry's own tools write it (a DWORD) reads back, and a flag
    // switched off by hand in words.
    registry.setValue("CycleMinutes", 7);
    registry.setValue("Resolution", 0);
    registry.setValue("DifferentEffects", 1);
    registry.setValue("ManualClose", QStringLiteral("Off"));
    registry.sync();
    QCOMPARE(QtVorlan().cycleMinutes(), 7);
    QCOMPARE(QtVorlan().resolution(), 0);
    QVERIFY(QtVorlan().differentEffects());
    QVERIFY(!QtVorlan().manualClose());
    registry.setValue("DifferentEffects", 0);
    registry.sync();
    QVERIFY(!QtVorlan().differentEffects());
    QCOMPARE(QSettings(QSettings::UserScope, QCoreApplication::applicationName(), QString()).fileName(),
             "\\" + key);
#endif
}

void TestRender::quadBuffers()
{
    ContextWidget owner;
    owner.makeCurrent();
    auto quad = std::make_unique<QtGeometrySquare>(&owner);
    QCOMPARE(quad->objectName(), QStringLiteral("QtGeometrySquare"));
    QCOMPARE(quad->indexCount(), 0);
    quad->initialize();
    QCOMPARE(quad->vertexBufferSize(), 48);
    QCOMPARE(quad->indexBufferSize(), 24);
    QCOMPARE(quad->indexCount(), 6);
}

void TestRender::loaderLeavesLastLog_data()
{
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<QByteArray>("expectedInLog");
    QTest::newRow("compile error names the identifier")
        << QByteArray("void main() { gl_FragColor = vec4(undeclared_value_xyz); }\n")
        << QByteArray("undeclared_value_xyz");
    QTest::newRow("non-ASCII text arrives as UTF-8")
        << QByteArray("#error f\xc3\xbcnf \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac\nvoid main() {}\n")
        << QByteArray("f\xc3\xbcnf \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac");
    QTest::newRow("link error without main")
        << QByteArray("float helper() { return 1.0; }\n") << QByteArray("main");
}

void TestRender::loaderLeavesLastLog()
{
    QFETCH(QByteArray, fragment);
    QFETCH(QByteArray, expectedInLog);
    QTemporaryDir dir;
    ContextWidget owner;
    owner.makeCurrent();

    // A longer log first: the second failure must replace it, not append to it nor
    // leave its tail. Text no driver writes makes that visible whatever its wording.
    QtOpenGLShaderProgram first(&owner);
    const QString noise = writeTempShader(dir, "noise.glsl", "void main() { a; b; c; d; e; f; g; }\n");
    QVERIFY(!first.loadProgram(QtVorlan::vertexPath(), noise));
    {
        QFile older(QtApplication::instance()->logFilePath());
        QVERIFY(older.open(QIODevice::Append));
        older.write(QByteArray(4096, '~') + "\nan older failure\n");
    }

    QtOpenGLShaderProgram program(&owner);
    QCOMPARE(program.objectName(), QStringLiteral("QtOpenGLShaderProgram"));
    QVERIFY(!program.loadProgram(QtVorlan::vertexPath(), writeTempShader(dir, "bad.glsl", fragment)));
    const QByteArray log = readLog();
    QVERIFY2(log.contains(expectedInLog), log.constData());
    QVERIFY2(!log.contains("an older failure"), log.constData());
    QVERIFY2(!log.contains('~'), log.constData());
    QVERIFY(QString::fromUtf8(log).contains(QString::fromUtf8(expectedInLog)));
}

void TestRender::effectOutsideTheListShowsAStandIn_data()
{
    QTest::addColumn<int>("effect");
    QTest::newRow("past the list") << effectCount;
    QTest::newRow("far past it") << 99;
    QTest::newRow("below it") << -1;
}

// An index that names no program: the first effect that builds draws in its place,
// the index itself stays the widget's (and the store's), and no failure is written
// over the log.
void TestRender::effectOutsideTheListShowsAStandIn()
{
    QFETCH(int, effect);
    {
        QFile log(QtApplication::instance()->logFilePath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("an older failure\n");
    }
    writeSettings({{"Shader", effect}});
    QtFrameWidget standIn(effect, 1.0f, QSize(32, 24));
    QVERIFY(standIn.prepare());
    QCOMPARE(standIn.shader(), effect);
    QtFrameWidget first(0, 1.0f, QSize(32, 24));
    QVERIFY(first.prepare());
    QCOMPARE(standIn.renderFrame(), first.renderFrame());
    QCOMPARE(readLog(), QByteArray("an older failure\n"));
    standIn.saveSettings();
    QCOMPARE(QSettings(QSettings::UserScope, QCoreApplication::applicationName(), QString())
                 .value("Shader")
                 .toInt(),
             effect);
}

void TestRender::unwritableLogIsNoCrash()
{
    const QString logPath = QtApplication::instance()->logFilePath();
    QFile::remove(logPath);
    // A folder where the log file should be: opening it for writing fails.
    QVERIFY(QDir().mkpath(logPath));
    QTemporaryDir dir;
    ContextWidget owner;
    owner.makeCurrent();
    QtOpenGLShaderProgram program(&owner);
    QVERIFY(!program.loadProgram(QtVorlan::vertexPath(),
                                 writeTempShader(dir, "bad.glsl", "void main() { a; }\n")));
    QVERIFY(QFileInfo(logPath).isDir());
    QVERIFY(QDir(logPath).removeRecursively());
}

void TestRender::sizeHints_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("preferred");
    QTest::newRow("96 dpi") << 96 << QSize(128, 96) << QSize(256, 192);
    QTest::newRow("120 dpi") << 120 << QSize(160, 120) << QSize(320, 240);
    QTest::newRow("width truncates") << 100 << QSize(133, 100) << QSize(266, 200);
}

void TestRender::sizeHints()
{
    QFETCH(int, dpi);
    QFETCH(QSize, minimum);
    QFETCH(QSize, preferred);
    QCOMPARE(QtVorlan::minimumSizeForDpi(dpi, dpi), minimum);
    QCOMPARE(QtVorlan::preferredSize(minimum), preferred);

    QtVorlan widget;
    QCOMPARE(widget.minimumSizeHint(),
             QtVorlan::minimumSizeForDpi(widget.logicalDpiX(), widget.logicalDpiY()));
    QCOMPARE(widget.sizeHint(), QtVorlan::preferredSize(widget.minimumSizeHint()));
}

void TestRender::frameGetsResolution_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(200, 100);
    QTest::newRow("tall and odd") << QSize(37, 211);
    QTest::newRow("one pixel") << QSize(1, 1);
}

void TestRender::frameGetsResolution()
{
    QFETCH(QSize, size);
    QtFrameWidget widget(resolutionProbe, 0.0f, size);
    QVERIFY(widget.prepare());
    const QImage image = widget.renderFrame();
    QCOMPARE(image.size(), size);
    const QColor centre = image.pixelColor(size.width() / 2, size.height() / 2);
    QCOMPARE(centre.red(), size.width());
    QCOMPARE(centre.green(), size.height());
}

// iTime is 0.0005 times the application clock's milliseconds, drawn as it is read.
void TestRender::frameGetsClock()
{
    writeSettings({{"Shader", clockProbe}});
    QtVorlan widget;
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(8, 8);
    widget.show();
    widget.grabFramebuffer();
    QVERIFY(widget.isProgramLinked());
    QTest::qWait(300);

    const float before = 0.0005f * QtApplication::instance()->elapsedMsecs();
    const QImage image = widget.grabFramebuffer();
    const float after = 0.0005f * QtApplication::instance()->elapsedMsecs();
    const QColor pixel = image.pixelColor(4, 4);
    const float drawn = pixel.green() + pixel.red() / 255.0f;
    const float quantum = 1.0f / 255.0f;
    QVERIFY2(drawn >= before - quantum && drawn <= after + quantum,
             qPrintable(QStringLiteral("iTime %1 not in [%2, %3]").arg(drawn).arg(before).arg(after)));
    QVERIFY(before > 0.1f);
}

void TestRender::quadCoversWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(64, 64);
    QTest::newRow("odd sizes") << QSize(97, 31);
    QTest::newRow("single row") << QSize(129, 1);
}

void TestRender::quadCoversWindow()
{
    QFETCH(QSize, size);
    QtFrameWidget widget(whiteProbe, 0.0f, size);
    QVERIFY(widget.prepare());
    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestRender::discardedPixelsAreBlack()
{
    QtFrameWidget widget(whiteProbe, 0.0f, QSize(32, 32));
    QVERIFY(widget.prepare());
    widget.renderFrame();
    // The white frame before must not show through the discarded one.
    widget.setShader(discardProbe);
    QVERIFY(widget.isProgramLinked());
    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));
}

void TestRender::failedProgramDrawsBlack()
{
    QtFrameWidget widget(whiteProbe, 0.0f, QSize(16, 16));
    QVERIFY(widget.prepare());
    widget.setShader(brokenProbe);
    QVERIFY(!widget.isProgramLinked());
    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(15, 15), qRgb(0, 0, 0));
}

void TestRender::setShaderSwitchesAndKeepsClock()
{
    QtFrameWidget widget(resolutionProbe, 0.0f, QSize(40, 20));
    QVERIFY(widget.prepare());
    QCOMPARE(widget.renderFrame().pixelColor(1, 1).red(), 40);
    widget.setShader(whiteProbe);
    QCOMPARE(widget.shader(), whiteProbe);
    QCOMPARE(widget.renderFrame().pixelColor(1, 1), QColor(Qt::white));

    // The clock, on a widget that reads the application clock as the saver does: after
    // the switch the effect time goes on from where it was, it does not start again.
    writeSettings({{"Shader", whiteProbe}});
    QtVorlan running;
    running.setAttribute(Qt::WA_DontShowOnScreen);
    running.resize(8, 8);
    running.show();
    running.grabFramebuffer();
    QTest::qWait(300);
    const float before = 0.0005f * QtApplication::instance()->elapsedMsecs();
    running.setShader(clockProbe);
    QVERIFY(running.isProgramLinked());
    const QImage image = running.grabFramebuffer();
    const float after = 0.0005f * QtApplication::instance()->elapsedMsecs();
    const QColor pixel = image.pixelColor(4, 4);
    const float drawn = pixel.green() + pixel.red() / 255.0f;
    const float quantum = 1.0f / 255.0f;
    QVERIFY(before > 0.1f);
    QVERIFY2(
        drawn >= before - quantum && drawn <= after + quantum,
        qPrintable(
            QStringLiteral("iTime %1 after the switch not in [%2, %3]").arg(drawn).arg(before).arg(after)));
}

// A frame widget whose change of effect stands at a moment the test sets.
class ChangeFrameWidget : public QtFrameWidget
{
public:
    using QtFrameWidget::QtFrameWidget;
    void setChangeMsecs(qint64 msecs) { m_changeMsecs = msecs; }

protected:
    qint64 changeElapsedMsecs() const override { return m_changeMsecs; }

private:
    qint64 m_changeMsecs = 0;
};

// From the white probe to the resolution probe (red = width = 40): the shade over the
// old effect, the black middle where the programs swap, the shade over the new one.
void TestRender::changeFadesThroughBlack_data()
{
    // The change's time at each frame drawn; none: every 25 ms up to `msecs`.
    QTest::addColumn<QVector<qint64>>("frames");
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<int>("shader");
    QTest::addColumn<int>("red");
    QTest::addColumn<bool>("changing");
    QTest::addColumn<int>("percent");
    const QVector<qint64> steady;
    QTest::newRow("begun: the old effect unshaded")
        << steady << qint64(0) << whiteProbe << 255 << true << 100;
    QTest::newRow("half-way to black") << steady << qint64(225) << whiteProbe << 128 << true << 100;
    QTest::newRow("black: swapped") << steady << qint64(450) << resolutionProbe << 0 << true << 100;
    QTest::newRow("the middle: black") << steady << qint64(500) << resolutionProbe << 0 << true << 100;
    QTest::newRow("black to the end of the hold")
        << steady << qint64(550) << resolutionProbe << 0 << true << 100;
    QTest::newRow("half-way back") << steady << qint64(775) << resolutionProbe << 20 << true << 100;
    QTest::newRow("ended: the new effect unshaded")
        << steady << qint64(1000) << resolutionProbe << 40 << false << 100;
    // A slow frame at the swap (the renderer preparing the new program) does not eat
    // into the fade in: that starts black from the next frame on.
    QTest::newRow("a late swap: still black after it")
        << QVector<qint64>{0, 200, 700} << qint64(725) << resolutionProbe << 0 << true << 100;
    QTest::newRow("a late swap: the whole fade in follows")
        << QVector<qint64>{0, 200, 700, 725} << qint64(950) << resolutionProbe << 20 << true << 100;
    // At half the resolution the fade darkens the stretched picture (red = 20, its width).
    QTest::newRow("at half resolution: black in the middle")
        << steady << qint64(500) << resolutionProbe << 0 << true << 50;
    QTest::newRow("at half resolution: half-way back")
        << steady << qint64(775) << resolutionProbe << 10 << true << 50;
    QTest::newRow("at half resolution: ended")
        << steady << qint64(1000) << resolutionProbe << 20 << false << 50;
}

void TestRender::changeFadesThroughBlack()
{
    QFETCH(QVector<qint64>, frames);
    QFETCH(qint64, msecs);
    QFETCH(int, shader);
    QFETCH(int, red);
    QFETCH(bool, changing);
    QFETCH(int, percent);
    if (frames.isEmpty()) {
        for (qint64 step = 0; step < msecs; step += 25)
            frames << step;
    }
    ChangeFrameWidget widget(whiteProbe, 0.0f, QSize(40, 20));
    widget.setResolution(percent);
    QVERIFY(widget.prepare());
    widget.renderFrame();
    widget.changeShader(resolutionProbe, QElapsedTimer());
    QVERIFY(widget.isChanging());
    for (const qint64 frame : frames) {
        widget.setChangeMsecs(frame);
        widget.renderFrame();
    }
    widget.setChangeMsecs(msecs);
    const QImage image = widget.renderFrame().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(widget.shader(), shader);
    QCOMPARE(widget.isChanging(), changing);
    // Rounding and dithering of the blend may move a channel by one step.
    for (const QPoint point : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)}) {
        const QColor pixel = image.pixelColor(point);
        QVERIFY2(qAbs(pixel.red() - red) <= 1, qPrintable(QStringLiteral("red %1 at %2,%3, not %4")
                                                              .arg(pixel.red())
                                                              .arg(point.x())
                                                              .arg(point.y())
                                                              .arg(red)));
        QCOMPARE(pixel.alpha(), 255);
    }
    // The shade is the change's alone: the effect drawn next stands as it is.
    if (!changing)
        QCOMPARE(widget.renderFrame().pixelColor(1, 1).red(), red);
}

// One reading for every flag, whether the file's text or the registry's number or text
// hands it over. -1: the reading falls back to the option's default.
void TestRender::flagReading_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("reading");
    const struct
    {
        const char* name;
        QVariant stored;
        int reading;
    } cases[] = {
        {"a true boolean", QVariant(true), 1},
        {"a false boolean", QVariant(false), 0},
        {"true", QVariant("true"), 1},
        {"True in mixed case", QVariant("True"), 1},
        {"yes", QVariant("yes"), 1},
        {"YES", QVariant("YES"), 1},
        {"on", QVariant("on"), 1},
        {"the text 1", QVariant("1"), 1},
        {"yes between blanks", QVariant(" \tyes "), 1},
        {"false", QVariant("false"), 0},
        {"FALSE", QVariant("FALSE"), 0},
        {"no", QVariant("no"), 0},
        {"No", QVariant("No"), 0},
        {"off", QVariant("off"), 0},
        {"OFF between blanks", QVariant("  OFF\t"), 0},
        {"the text 0", QVariant("0"), 0},
        {"an empty text", QVariant(""), 0},
        {"only blanks", QVariant("   "), 0},
        {"a DWORD 1", QVariant(1), 1},
        {"a DWORD 0", QVariant(0), 0},
        {"an unsigned 1", QVariant(1u), 1},
        {"a 64-bit 0", QVariant(qlonglong(0)), 0},
        {"a DWORD 2", QVariant(2), -1},
        {"a DWORD -1", QVariant(-1), -1},
        {"the text 2", QVariant("2"), -1},
        {"another word", QVariant("maybe"), -1},
        {"a word that begins as yes", QVariant("yesterday"), -1},
        {"two words", QVariant("no way"), -1},
        {"a list, as the file reads yes, no", QVariant(QStringList{"yes", "no"}), -1},
        {"bytes saying on", QVariant(QByteArray("on")), 1},
        {"no value at all", QVariant(), -1},
    };
    for (const auto& row : cases)
        QTest::newRow(row.name) << row.stored << row.reading;
}

void TestRender::flagReading()
{
    QFETCH(QVariant, stored);
    QFETCH(int, reading);
    for (const bool absent : {false, true}) {
        const bool expected = reading < 0 ? absent : reading == 1;
        QCOMPARE(QtSettingsStore::flagFrom(stored, absent), expected);
    }
}

// A flag stored in other words than vorlan's stays as it is while it reads as the choice
// saved; where it must be written, it is written as today's releases read it.
void TestRender::flagWordsOnSave_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("manualClose");
    QTest::addColumn<int>("shader");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no, nothing changed: kept") << "no" << false << 3 << "no";
    QTest::newRow("on, nothing changed: kept") << "on" << true << 3 << "on";
    QTest::newRow("no, another effect: written as false") << "no" << false << 4 << "false";
    QTest::newRow("no, switched on") << "no" << true << 3 << "true";
    QTest::newRow("unreadable, saved off: written") << "maybe" << false << 3 << "false";
    QTest::newRow("unreadable, saved on: written") << "maybe" << true << 3 << "true";
}

void TestRender::flagWordsOnSave()
{
    QFETCH(QString, word);
    QFETCH(bool, manualClose);
    QFETCH(int, shader);
    QFETCH(QString, stored);
    writeSettings({{"ManualClose", word}, {"Shader", 3}});
    QtSettingsStore::Options options;
    options.manualClose = manualClose;
    options.shader = shader;
    QtSettingsStore().save(options);
    QSettings store(QSettings::UserScope, QCoreApplication::applicationName(), QString());
    QCOMPARE(store.value("ManualClose").toString(), stored);
    QCOMPARE(store.value("Shader").toInt(), shader);
    QCOMPARE(QtSettingsStore().load().manualClose, manualClose);
}

// Each option as read from the store: its default where the key is missing, and
// anything that is no value of the option read as the default.
void TestRender::settingsOptionRead_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("value");
    QTest::newRow("interval: no key: never") << QString("interval") << QVariantMap{{"Shader", 3}} << 0;
    QTest::newRow("interval: one minute") << QString("interval") << QVariantMap{{"CycleMinutes", 1}} << 1;
    QTest::newRow("interval: the longest, as text")
        << QString("interval") << QVariantMap{{"CycleMinutes", "60"}} << 60;
    QTest::newRow("interval: past the longest")
        << QString("interval") << QVariantMap{{"CycleMinutes", 61}} << 0;
    QTest::newRow("interval: negative") << QString("interval") << QVariantMap{{"CycleMinutes", -5}} << 0;
    QTest::newRow("interval: a fraction") << QString("interval") << QVariantMap{{"CycleMinutes", "2.5"}} << 0;
    QTest::newRow("interval: no number")
        << QString("interval") << QVariantMap{{"CycleMinutes", "often"}} << 0;
    QTest::newRow("interval: beyond an int")
        << QString("interval") << QVariantMap{{"CycleMinutes", "4294967301"}} << 0;
    QTest::newRow("resolution: no key: every pixel")
        << QString("resolution") << QVariantMap{{"Shader", 3}} << 100;
    QTest::newRow("resolution: automatic") << QString("resolution") << QVariantMap{{"Resolution", 0}} << 0;
    QTest::newRow("resolution: the smallest share")
        << QString("resolution") << QVariantMap{{"Resolution", 25}} << 25;
    QTest::newRow("resolution: a share as text")
        << QString("resolution") << QVariantMap{{"Resolution", "99"}} << 99;
    QTest::newRow("resolution: every pixel")
        << QString("resolution") << QVariantMap{{"Resolution", 100}} << 100;
    QTest::newRow("resolution: under the smallest share")
        << QString("resolution") << QVariantMap{{"Resolution", 24}} << 100;
    QTest::newRow("resolution: past every pixel")
        << QString("resolution") << QVariantMap{{"Resolution", 101}} << 100;
    QTest::newRow("resolution: negative") << QString("resolution") << QVariantMap{{"Resolution", -1}} << 100;
    QTest::newRow("resolution: a fraction")
        << QString("resolution") << QVariantMap{{"Resolution", "50.0"}} << 100;
    QTest::newRow("resolution: no number")
        << QString("resolution") << QVariantMap{{"Resolution", "half"}} << 100;
    QTest::newRow("different effects: no key: the same everywhere")
        << QString("different effects") << QVariantMap{{"Shader", 3}} << 0;
    QTest::newRow("different effects: true")
        << QString("different effects") << QVariantMap{{"DifferentEffects", true}} << 1;
    QTest::newRow("different effects: the text, in capitals")
        << QString("different effects") << QVariantMap{{"DifferentEffects", "TRUE"}} << 1;
    QTest::newRow("different effects: the number 1, as the registry's tools write it")
        << QString("different effects") << QVariantMap{{"DifferentEffects", 1}} << 1;
    QTest::newRow("different effects: false")
        << QString("different effects") << QVariantMap{{"DifferentEffects", false}} << 0;
    QTest::newRow("different effects: the number 0")
        << QString("different effects") << QVariantMap{{"DifferentEffects", 0}} << 0;
    QTest::newRow("different effects: yes")
        << QString("different effects") << QVariantMap{{"DifferentEffects", "yes"}} << 1;
    QTest::newRow("different effects: another word")
        << QString("different effects") << QVariantMap{{"DifferentEffects", "sometimes"}} << 0;
    QTest::newRow("different effects: another number")
        << QString("different effects") << QVariantMap{{"DifferentEffects", 2}} << 0;
    QTest::newRow("manual close: no key: keys and clicks end the saver")
        << QString("manual close") << QVariantMap{{"Shader", 3}} << 0;
    QTest::newRow("manual close: true") << QString("manual close") << QVariantMap{{"ManualClose", true}} << 1;
    QTest::newRow("manual close: no, by hand")
        << QString("manual close") << QVariantMap{{"ManualClose", "no"}} << 0;
    QTest::newRow("manual close: Off, by hand")
        << QString("manual close") << QVariantMap{{"ManualClose", "Off"}} << 0;
    QTest::newRow("manual close: on, by hand")
        << QString("manual close") << QVariantMap{{"ManualClose", "on"}} << 1;
    QTest::newRow("manual close: the number 1, as the registry's tools write it")
        << QString("manual close") << QVariantMap{{"ManualClose", 1}} << 1;
    QTest::newRow("manual close: another word")
        << QString("manual close") << QVariantMap{{"ManualClose", "always"}} << 0;
}

void TestRender::settingsOptionRead()
{
    QFETCH(QString, option);
    QFETCH(QVariantMap, stored);
    QFETCH(int, value);
    writeSettings(stored);
    const QtVorlan widget;
    const QMap<QString, int> read{{"interval", widget.cycleMinutes()},
                                  {"resolution", widget.resolution()},
                                  {"different effects", int(widget.differentEffects())},
                                  {"manual close", int(widget.manualClose())}};
    QCOMPARE(read.value(option, -1), value);
}

// An effect widget that notes its contexts and the timers that drive its frames.
class TimerNotingVorlan : public QtVorlan
{
public:
    using QtVorlan::QtVorlan;
    int contexts = 0;
    QList<int> timerIds;

protected:
    void initializeGL() override
    {
        QtVorlan::initializeGL();
        ++contexts;
    }
    void timerEvent(QTimerEvent* event) override
    {
        QtVorlan::timerEvent(event);
        timerIds.append(event->timerId());
    }
};

namespace {

// `picture` stretched to `size` as linear filtering does it: each target pixel's centre
// mapped onto the picture, the four nearest texels weighed, the edges clamped.
QImage stretchedLinearly(const QImage& picture, const QSize& size)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage target(size, QImage::Format_ARGB32);
    const auto sample = [&source](int x, int y) {
        return source.pixel(qBound(0, x, source.width() - 1), qBound(0, y, source.height() - 1));
    };
    for (int y = 0; y < size.height(); ++y) {
        const double v = (y + 0.5) * source.height() / size.height() - 0.5;
        const int y0 = int(std::floor(v));
        const double fy = v - y0;
        for (int x = 0; x < size.width(); ++x) {
            const double u = (x + 0.5) * source.width() / size.width() - 0.5;
            const int x0 = int(std::floor(u));
            const double fx = u - x0;
            const QRgb corners[] = {sample(x0, y0), sample(x0 + 1, y0), sample(x0, y0 + 1),
                                    sample(x0 + 1, y0 + 1)};
            const double weights[] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            double channels[4] = {};
            for (int i = 0; i < 4; ++i) {
                channels[0] += weights[i] * qRed(corners[i]);
                channels[1] += weights[i] * qGreen(corners[i]);
                channels[2] += weights[i] * qBlue(corners[i]);
                channels[3] += weights[i] * qAlpha(corners[i]);
            }
            target.setPixel(
                x, y,
                qRgba(qRound(channels[0]), qRound(channels[1]), qRound(channels[2]), qRound(channels[3])));
        }
    }
    return target;
}

// How two pictures of one size differ: the largest difference of a channel, and the
// share of pixels that differ clearly (by more than 8 in a channel).
struct Difference
{
    int largest = 0;
    double clearShare = 0.0;
};

Difference differenceOf(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    Difference difference;
    int clear = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int pixel = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                        qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
            difference.largest = std::max(difference.largest, pixel);
            clear += pixel > 8;
        }
    difference.clearShare = double(clear) / (a.width() * a.height());
    return difference;
}

QImage frameAt(int effect, float time, const QSize& size, int percent)
{
    QtFrameWidget widget(effect, time, size);
    widget.setResolution(percent);
    if (!widget.prepare())
        return QImage();
    return widget.renderFrame();
}

} // namespace

// At a share, the window shows the effect drawn at the smaller size (its iResolution
// that size) and stretched, the right way up; at every pixel, the full picture itself.
void TestRender::scaledPicture_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("effect 0 at half") << 0 << QSize(160, 120) << 50 << true;
    QTest::newRow("effect 0 at a quarter, odd sizes") << 0 << QSize(97, 61) << 25 << true;
    QTest::newRow("effect 5 at three quarters") << 5 << QSize(128, 72) << 75 << true;
    QTest::newRow("effect 0 at every pixel") << 0 << QSize(160, 120) << 100 << false;
    // Automatic starts at every pixel, before it has measured a frame.
    QTest::newRow("effect 0, automatic, before measuring") << 0 << QSize(160, 120) << 0 << false;
}

void TestRender::scaledPicture()
{
    QFETCH(int, effect);
    QFETCH(QSize, size);
    QFETCH(int, percent);
    QFETCH(bool, scaled);
    const float time = 7.25f;
    QtFrameWidget widget(effect, time, size);
    widget.setResolution(percent);
    QVERIFY(widget.prepare());
    const QImage picture = widget.renderFrame();
    QCOMPARE(widget.wasDrawnScaled(), scaled);
    const QImage full = frameAt(effect, time, size, 100);
    QVERIFY(!full.isNull());
    if (!scaled) {
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32), full.convertToFormat(QImage::Format_ARGB32));
        return;
    }
    const QSize smaller = QtScaledFrame::scaledPixels(size, percent);
    const QImage small = frameAt(effect, time, smaller, 100);
    QVERIFY(!small.isNull());
    // Linear filtering in 8 bits rounds its weights: a step or two either way.
    const int difference = differenceOf(picture, stretchedLinearly(small, size)).largest;
    QVERIFY2(difference <= 3,
             qPrintable(QStringLiteral("differs from the stretched picture by %1").arg(difference)));
    const double differing = differenceOf(picture, full).clearShare;
    QVERIFY2(differing > 0.1,
             qPrintable(QStringLiteral("only %1 of the pixels differ from the full picture").arg(differing)));

    // iResolution is the smaller picture's size.
    QtFrameWidget probe(resolutionProbe, 0.0f, QSize(200, 100));
    probe.setResolution(percent);
    QVERIFY(probe.prepare());
    const QColor centre = probe.renderFrame().pixelColor(100, 50);
    QCOMPARE(centre.red(), QtScaledFrame::scaledPixels(QSize(200, 100), percent).width());
    QCOMPARE(centre.green(), QtScaledFrame::scaledPixels(QSize(200, 100), percent).height());
}

// An effect widget (`Base`: QtVorlan or one made from it) whose smaller picture cannot
// be made, as when the driver has no frame buffer objects; it counts the attempts.
template <typename Base> class Unscalable : public Base
{
public:
    using Base::Base;
    int attempts = 0;
    // The share each attempt was made for.
    QList<int> askedPercents;

protected:
    bool bindStretchBuffer(const QSize&) override
    {
        ++attempts;
        askedPercents.append(this->drawnPercent());
        return false;
    }
};
using UnscalableFrameWidget = Unscalable<QtFrameWidget>;

void TestRender::unmadeBufferDrawsEveryPixel()
{
    UnscalableFrameWidget widget(0, 7.25f, QSize(160, 120));
    widget.setResolution(50);
    QVERIFY(widget.prepare());
    const QImage picture = widget.renderFrame();
    QVERIFY(!widget.wasDrawnScaled());
    QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
             frameAt(0, 7.25f, QSize(160, 120), 100).convertToFormat(QImage::Format_ARGB32));
}

void TestRender::unmadeBufferIsAskedForOncePerSize_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("attempts");
    const QSize first(160, 120);
    const QSize second(100, 80);
    QTest::newRow("frames at one size ask once") << 50 << QList<QSize>{first} << 1;
    QTest::newRow("a new size asks again") << 50 << QList<QSize>{first, second} << 2;
    QTest::newRow("the first size again, after another, asks again")
        << 50 << QList<QSize>{first, second, first} << 3;
    QTest::newRow("every pixel asks for no picture") << 100 << QList<QSize>{first, second} << 0;
}

// A picture that could not be made is not asked for in every frame: only a new size
// (or a new context) tries again.
void TestRender::unmadeBufferIsAskedForOncePerSize()
{
    QFETCH(int, percent);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, attempts);
    UnscalableFrameWidget widget(0, 7.25f, sizes.first());
    widget.setResolution(percent);
    QVERIFY(widget.prepare());
    for (const QSize& size : sizes) {
        widget.resize(size);
        for (int frame = 0; frame < 4; ++frame)
            QCOMPARE(widget.renderFrame().size(), size);
    }
    QVERIFY(!widget.wasDrawnScaled());
    QCOMPARE(widget.attempts, attempts);
}

// An effect widget shown in one window, to be moved into a second one, where the
// toolkit gives it a new context.
struct WindowMove
{
    WindowMove() : widget(new TimerNotingVorlan(&first))
    {
        widget->resize(64, 48);
        first.resize(64, 48);
        second.resize(64, 48);
        first.show();
    }
    bool toSecondWindow()
    {
        second.show();
        if (!QTest::qWaitForWindowExposed(&second))
            return false;
        widget->setParent(&second);
        widget->show();
        return true;
    }
    QWidget first;
    QWidget second;
    TimerNotingVorlan* widget;
};

// Moved into another window, the widget gets a new context: the smaller picture is
// made again there, and the window shows it, not black.
void TestRender::newContextMakesTheBufferAgain()
{
    writeSettings({{"Shader", resolutionProbe}, {"Resolution", 50}});
    WindowMove move;
    TimerNotingVorlan* widget = move.widget;
    QTRY_COMPARE_WITH_TIMEOUT(widget->contexts, 1, 10000);
    QCOMPARE(widget->grabFramebuffer().pixelColor(32, 24).red(), 32);
    QVERIFY(widget->wasDrawnScaled());
    QVERIFY(move.toSecondWindow());
    QTRY_COMPARE_WITH_TIMEOUT(widget->contexts, 2, 10000);
    const QColor centre = widget->grabFramebuffer().pixelColor(32, 24);
    QVERIFY(widget->wasDrawnScaled());
    QCOMPARE(centre.red(), 32);
    QCOMPARE(centre.green(), 24);
}

// An effect widget (`Base`: QtVorlan or a window made from it) that counts its draws:
// every draw reads the frame time once.
template <typename Base> class Counting : public Base
{
public:
    using Base::Base;
    int draws() const { return m_draws; }

protected:
    float frameTime() const override
    {
        ++m_draws;
        return Base::frameTime();
    }

private:
    mutable int m_draws = 0;
};
using CountingVorlan = Counting<QtVorlan>;

// A full-screen saver at Automatic whose smaller picture cannot be made: the software
// renderer misses the pace at full size, so Automatic asks for a share. Its frames, drawn
// at every pixel all the same, tell what that share costs here, and Automatic moves on
// (back to every pixel where the step bought nothing), asking for each share's picture
// once at most.
void TestRender::automaticWithoutBufferMovesOn()
{
    writeSettings({{"Shader", 6}, {"Resolution", automaticResolution}});
    // The heaviest effect is far over the pace at this size too, and its frames come
    // often enough under the sanitizers and a busy machine.
    Unscalable<CountingVorlan> window;
    window.resize(640, 480);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.attempts > 0, 90000);
    const int asked = window.askedPercents.first();
    QVERIFY(asked < fullResolution);
    QTRY_VERIFY_WITH_TIMEOUT(window.drawnPercent() != asked, 90000);
    const int draws = window.draws();
    QTRY_VERIFY_WITH_TIMEOUT(window.draws() > draws + 40, 60000);
    QVERIFY2(window.attempts < int(AutoResolution::steps.size()),
             qPrintable(QStringLiteral("%1 attempts").arg(window.attempts)));
    QVERIFY(!window.wasDrawnScaled());
}

void TestRender::firstFrameIsDrawnOnce_data()
{
    QTest::addColumn<bool>("inParent");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("a window of its own") << false << false;
    QTest::newRow("full screen, as the saver shows it") << false << true;
    QTest::newRow("inside a parent window, as in the settings dialog") << true << false;
}

// The first frame on screen costs one draw of the effect: the toolkit's paint from the
// resize event before the window shows is never presented, so it draws nothing.
void TestRender::firstFrameIsDrawnOnce()
{
    QFETCH(bool, inParent);
    QFETCH(bool, fullScreen);
    writeSettings({{"Shader", whiteProbe}});
    QWidget parent;
    auto* widget = new CountingVorlan(inParent ? &parent : nullptr);
    std::unique_ptr<QWidget> owner(inParent ? nullptr : widget);
    QWidget& window = inParent ? parent : *widget;
    widget->setGeometry(0, 0, 120, 90);
    window.resize(120, 90);

    int drawsAtFirstSwap = -1;
    connect(widget, &QOpenGLWidget::frameSwapped, widget, [&] {
        if (drawsAtFirstSwap < 0)
            drawsAtFirstSwap = widget->draws();
    });
    if (fullScreen)
        window.showFullScreen();
    else
        window.show();
    QTRY_VERIFY_WITH_TIMEOUT(drawsAtFirstSwap >= 0, 10000);
    QCOMPARE(drawsAtFirstSwap, 1);
    // The widget goes on drawing after that.
    QTRY_VERIFY_WITH_TIMEOUT(widget->draws() > 2, 10000);
}

// Moved into another window, the widget gets a new context and is set up again; its
// frames still come from one timer, not one more per context.
void TestRender::oneFrameTimerAcrossContexts()
{
    WindowMove move;
    TimerNotingVorlan* widget = move.widget;
    QTRY_COMPARE_WITH_TIMEOUT(widget->contexts, 1, 10000);
    QVERIFY(move.toSecondWindow());
    QTRY_COMPARE_WITH_TIMEOUT(widget->contexts, 2, 10000);
    widget->timerIds.clear();
    QTRY_VERIFY_WITH_TIMEOUT(widget->timerIds.size() >= 8, 10000);
    // The once-a-second look whether the widget can be seen may come once among them;
    // a frame timer comes many times.
    QSet<int> frameTimers;
    for (int id : widget->timerIds) {
        if (widget->timerIds.count(id) > 1)
            frameTimers.insert(id);
    }
    QCOMPARE(frameTimers.size(), 1);
}

// A saver window whose display's power the test gives, read at each look as the X11
// saver reads it from DPMS; it counts its draws.
class PoweredSaver : public Counting<QtMain>
{
public:
    using Counting<QtMain>::Counting;
    platform::DisplayPower power = platform::DisplayPower::Unknown;

protected:
    platform::DisplayPower readDisplayPower() const override { return power; }
};

void TestRender::saverFollowsTheDisplaysPower_data()
{
    QTest::addColumn<platform::DisplayPower>("power");
    QTest::addColumn<bool>("drawing");
    QTest::newRow("display on draws") << platform::DisplayPower::On << true;
    QTest::newRow("dimmed display keeps drawing") << platform::DisplayPower::Dimmed << true;
    QTest::newRow("nothing known (no DPMS) keeps drawing") << platform::DisplayPower::Unknown << true;
    QTest::newRow("display off stops") << platform::DisplayPower::Off << false;
}

// The saver stops within a look of the display going off and, when it comes on again,
// draws a new frame within the next look.
void TestRender::saverFollowsTheDisplaysPower()
{
    QFETCH(platform::DisplayPower, power);
    QFETCH(bool, drawing);
    PoweredSaver window;
    window.resize(64, 48);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.draws() > 2, 10000);

    window.power = power;
    // Two looks: the first may have read the power before it was set.
    QTest::qWait(2500);
    QCOMPARE(window.isDrawing(), drawing);
    const int draws = window.draws();
    QTest::qWait(300);
    QCOMPARE(window.draws() > draws, drawing);

    window.power = platform::DisplayPower::On;
    QTRY_VERIFY_WITH_TIMEOUT(window.isDrawing(), 5000);
    const int resumed = window.draws();
    QTRY_VERIFY_WITH_TIMEOUT(window.draws() > resumed, 5000);
}

// Hidden and shown again by the program, the widget stops and draws again.
void TestRender::hiddenWidgetDrawsAgainWhenShown()
{
    QWidget parent;
    auto* widget = new CountingVorlan(&parent);
    widget->setGeometry(0, 0, 64, 48);
    parent.resize(64, 48);
    parent.show();
    QTRY_VERIFY_WITH_TIMEOUT(widget->draws() > 2, 10000);
    widget->hide();
    QVERIFY(!widget->isDrawing());
    widget->show();
    QVERIFY(widget->isDrawing());
    const int draws = widget->draws();
    QTRY_VERIFY_WITH_TIMEOUT(widget->draws() > draws, 5000);
}

void TestRender::saverWindowSetUp()
{
    QtMain window;
    QCOMPARE(window.objectName(), QStringLiteral("QtMain"));
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
    QVERIFY(window.hasMouseTracking());
    QVERIFY(window.parentWidget() == nullptr);
    QCOMPARE(window.mouseMoves(), 0);
}

enum class Input
{
    Key,
    KeyRelease,
    Press,
    Release,
    Wheel,
    Move,
};

void TestRender::saverInput_data()
{
    QTest::addColumn<bool>("manualClose");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("quits");
    QTest::newRow("a key press quits") << false << int(Input::Key) << 1 << true;
    QTest::newRow("a key release does not") << false << int(Input::KeyRelease) << 3 << false;
    QTest::newRow("a mouse press quits") << false << int(Input::Press) << 1 << true;
    QTest::newRow("a mouse release does not") << false << int(Input::Release) << 3 << false;
    QTest::newRow("wheel turns do not") << false << int(Input::Wheel) << 5 << false;
    QTest::newRow("eleven moves are absorbed") << false << int(Input::Move) << 11 << false;
    QTest::newRow("the twelfth move quits") << false << int(Input::Move) << 12 << true;
    QTest::newRow("manual close ignores keys") << true << int(Input::Key) << 5 << false;
    QTest::newRow("manual close ignores clicks") << true << int(Input::Press) << 5 << false;
    QTest::newRow("manual close ignores movement") << true << int(Input::Move) << 40 << false;
}

void TestRender::saverInput()
{
    QFETCH(bool, manualClose);
    QFETCH(int, input);
    QFETCH(int, count);
    QFETCH(bool, quits);
    QtMain window;
    window.setManualClose(manualClose);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(64, 64);
    window.show();

    // The application's own loop, as the saver runs it: quit() ends it with code 0,
    // the timeout with 1.
    QTimer::singleShot(0, &window, [&] {
        for (int i = 0; i < count; ++i) {
            const QPointF at(10 + i, 10);
            switch (Input(input)) {
            case Input::Key:
            case Input::KeyRelease: {
                QKeyEvent event(input == int(Input::Key) ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_A,
                                Qt::NoModifier, "a");
                QCoreApplication::sendEvent(&window, &event);
                break;
            }
            case Input::Press:
            case Input::Release: {
                QMouseEvent event(input == int(Input::Press) ? QEvent::MouseButtonPress
                                                             : QEvent::MouseButtonRelease,
                                  at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&window, &event);
                break;
            }
            case Input::Wheel: {
                QWheelEvent event(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&window, &event);
                break;
            }
            case Input::Move: {
                QMouseEvent event(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&window, &event);
                break;
            }
            }
        }
    });
    QTimer::singleShot(300, &window, [] { QCoreApplication::exit(1); });
    const bool quit = QCoreApplication::exec() == 0;
    QCOMPARE(quit, quits);
    if (Input(input) == Input::Move)
        QCOMPARE(window.mouseMoves(), count);
}

VORLAN_TEST_MAIN(TestRender)

#include "tst_render.moc"
