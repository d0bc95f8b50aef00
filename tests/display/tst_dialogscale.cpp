// The settings dialog's live preview under the scale factor 2, in this process: its
// pixels on screen against an unscaled frame of the same device size and effect time.

#include "tests/support/WindowGrab.h"
#include "app/QtApplication.h"
#include "dialogs/QtSettings.h"
#include "render/QtVorlan.h"
#include "tools/XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>

#include <climits>
#include <cstdio>

namespace {
const char* const pinnedClockMsecs = "2000"; // effect time 1.0 exactly
const char* const pinnedEffectTime = "1";
const char* const effect = "3";
constexpr int pictureLimitMsecs = 20000;
} // namespace

class TestDialogScale : public QObject
{
    Q_OBJECT
public:
    explicit TestDialogScale(const QString& display) : m_display(display) {}

private slots:
    void livePreview();

private:
    QString m_display;
};

void TestDialogScale::livePreview()
{
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto* preview = dialog.findChild<QtVorlan*>();
    QVERIFY(preview);
    QCOMPARE(preview->devicePixelRatioF(), 2.0);
    const QRect device(preview->mapTo(&dialog, QPoint(0, 0)) * 2, preview->size() * 2);

    // The same effect time, unscaled, at the preview's size in device pixels.
    QTemporaryDir folder;
    const QString output = folder.filePath("frame.png");
    QProcess frame;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_SCALE_FACTOR");
    frame.setProcessEnvironment(environment);
    frame.setProcessChannelMode(QProcess::ForwardedChannels);
    frame.start(VORLAN_FRAME_EXECUTABLE,
                {"--effect", effect, "--time", pinnedEffectTime, "--size",
                 QStringLiteral("%1x%2").arg(device.width()).arg(device.height()), "--output", output});
    QVERIFY(frame.waitForFinished(30000));
    QCOMPARE(frame.exitCode(), 0);
    const QImage reference = QImage(output).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reference.size(), device.size());

    Display* display = XOpenDisplay(m_display.toLatin1().constData());
    QVERIFY(display);
    QElapsedTimer clock;
    clock.start();
    int difference = INT_MAX;
    while (clock.elapsed() < pictureLimitMsecs) {
        difference = largestDifference(reference, grabWindow(display, dialog.winId(), device), 0);
        if (difference == 0)
            break;
        QTest::qWait(250);
    }
    XCloseDisplay(display);
    qInfo("preview at %d,%d %dx%d device pixels: channels off by up to %d", device.x(), device.y(),
          device.width(), device.height(), difference);
    QCOMPARE(difference, 0);
}

// The X server, the scale factor, the pinned clock and the settings folder come
// before the application, which reads them when it starts; the settings before the
// dialog.
int main(int argc, char* argv[])
{
    XServer server("Xvfb", {"-screen", "0", "1024x768x24"});
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QTemporaryDir config;
    qputenv("DISPLAY", server.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "2");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("VORLAN_TEST_CLOCK_MSECS", pinnedClockMsecs);
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QtApplication application(argc, argv);
    // The store is named after the executable.
    QFile settings(config.filePath(QCoreApplication::applicationName() + ".conf"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(QByteArray("[General]\nShader=") + effect + "\nManualClose=false\n");
    settings.close();
    TestDialogScale test(server.display());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogscale.moc"
