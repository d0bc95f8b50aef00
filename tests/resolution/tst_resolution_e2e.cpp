// Drawing at a lower resolution end to end: two vorlan processes side by side in one
// X server, the same heavy effect in two large windows, one drawing every pixel and
// one choosing its resolution automatically. Counting the new pictures each window
// shows over the same stretch of time, under the same load, tells whether the
// automatic one keeps the picture moving where the full one cannot.

#include "tests/support/ChildProcess.h"
#include "tests/support/WindowGrab.h"
#include "tests/support/X11Windows.h"
#include "tools/XServer.h"

#include <QtTest>

#include <X11/Xlib.h>

#include <memory>

namespace {

const QSize windowSize(800, 600);
constexpr int heavyEffect = 6;
constexpr int startLimitMsecs = 60000;

bool isLit(Display* display, Window window)
{
    return !isBlack(display, window);
}

} // namespace

class ResolutionTest : public QObject
{
    Q_OBJECT
private slots:
    void automaticShowsMorePicturesThanFull();
};

void ResolutionTest::automaticShowsMorePicturesThanFull()
{
    ignoreXErrors();
    XServer server("Xvfb", {"-screen", "0",
                            QStringLiteral("%1x%2x24").arg(2 * windowSize.width()).arg(windowSize.height())});
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    X11Connection connection(server.display());
    QVERIFY(connection.display);
    Display* display = connection.display;
    const Window fullHost = mappedWindow(display, QRect(QPoint(0, 0), windowSize));
    const Window automaticHost = mappedWindow(display, QRect(QPoint(windowSize.width(), 0), windowSize));

    const QStringList effect{"-effect", QString::number(heavyEffect)};
    ChildProcess full;
    ChildProcess automatic;
    QVERIFY(full.start(VORLAN_EXECUTABLE,
                       QStringList{"-window-id", QString::number(fullHost), "-resolution", "100"} + effect,
                       server.display()));
    QVERIFY(automatic.start(VORLAN_EXECUTABLE,
                            QStringList{"-window-id", QString::number(automaticHost), "-resolution", "0"} +
                                effect,
                            server.display()));
    QVERIFY2(QTest::qWaitFor([&] { return isLit(display, fullHost) && isLit(display, automaticHost); },
                             startLimitMsecs),
             "the effect does not show in both windows");
    // Time for the automatic choice to measure and settle.
    QTest::qWait(10000);

    // Both windows grabbed in turn, each grab compared with the one before.
    int fullPictures = 0;
    int automaticPictures = 0;
    QImage lastFull = grabWindow(display, fullHost);
    QImage lastAutomatic = grabWindow(display, automaticHost);
    constexpr int grabs = 40;
    for (int grab = 0; grab < grabs; ++grab) {
        QTest::qWait(250);
        const QImage fullNow = grabWindow(display, fullHost);
        const QImage automaticNow = grabWindow(display, automaticHost);
        fullPictures += fullNow != lastFull;
        automaticPictures += automaticNow != lastAutomatic;
        lastFull = fullNow;
        lastAutomatic = automaticNow;
    }
    qInfo("new pictures in %d grabs: %d at full resolution, %d automatic", grabs, fullPictures,
          automaticPictures);
    QVERIFY(full.isRunning());
    QVERIFY(automatic.isRunning());
    // Grabs four times a second cannot show twice the pictures of a window that already
    // changes in most of them: on such graphics there is nothing here to measure.
    if (fullPictures > grabs / 2)
        QSKIP(qPrintable(QStringLiteral("full resolution keeps up here (%1 new pictures in %2 grabs)")
                             .arg(fullPictures)
                             .arg(grabs)));
    QVERIFY2(automaticPictures >= 2 * fullPictures && automaticPictures >= fullPictures + 10,
             qPrintable(QStringLiteral("automatic showed %1 new pictures, full %2")
                            .arg(automaticPictures)
                            .arg(fullPictures)));
}

QTEST_GUILESS_MAIN(ResolutionTest)
#include "tst_resolution_e2e.moc"
