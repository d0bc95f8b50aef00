// Long runs, in process, on a nested X server with two screens: the settings dialog
// switching effects every 50 ms through all eight and through indices that name none
// while the About dialog opens and closes; the saver on both screens; every effect
// past the clock's 2^24 ms. No OpenGL error after any frame, resident memory flat
// after warm-up (figures printed), and leaks left to LeakSanitizer at exit in the
// sanitizer build. Run length: VORLAN_SOAK_SECONDS (default 40, split between the two).

#include "Sandbox.h"
#include "tools/XServer.h"

#include "app/Effects.h"
#include "app/QtApplication.h"
#include "dialogs/QtDialogAbout.h"
#include "dialogs/QtSettings.h"
#include "render/QtMain.h"
#include "render/QtVorlan.h"
#include "tools/QtFrameWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back in quarantine, so resident memory grows by
// design; there LeakSanitizer is the judge.
constexpr bool residentMemoryMeaningful = false;
#else
constexpr bool residentMemoryMeaningful = true;
#endif

// Growth allowed between warm-up and end: the allocator's and driver's caches settle
// in steps of a few megabytes; a leak per frame or per switch grows without end.
constexpr qint64 allowedGrowthKiB = 12 * 1024;

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int soakSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VORLAN_SOAK_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 40;
}

// OpenGL errors of a widget's context, read after each frame it puts on screen.
class ErrorWatch
{
public:
    void watch(QOpenGLWidget* widget)
    {
        QObject::connect(widget, &QOpenGLWidget::frameSwapped, widget, [this, widget] {
            widget->makeCurrent();
            QOpenGLFunctions* functions = widget->context()->functions();
            for (GLenum error = functions->glGetError(); error != GL_NO_ERROR;
                 error = functions->glGetError())
                m_errors.insert(error);
            ++m_frames;
        });
    }
    int frames() const { return m_frames; }
    QString errors() const
    {
        QStringList names;
        for (const GLenum error : m_errors)
            names << QStringLiteral("0x%1").arg(error, 4, 16, QLatin1Char('0'));
        return names.join(QLatin1Char(' '));
    }

private:
    int m_frames = 0;
    QSet<GLenum> m_errors;
};

void printMemory(const char* what, qint64 warm, qint64 end, int seconds)
{
    qInfo("%s: %d s, resident memory %lld KiB after warm-up, %lld KiB at the end (%+lld KiB)", what, seconds,
          warm, end, end - warm);
}

void expectFlat(qint64 warm, qint64 end)
{
    if (!residentMemoryMeaningful)
        return;
    QVERIFY2(end - warm <= allowedGrowthKiB,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(end - warm)));
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsDialog();
    void saverOnTwoScreens();
    void effectsPastClockLimit_data();
    void effectsPastClockLimit();
};

void SoakTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

// Every 50 ms the next step: the eight effects through the list, then indices that
// name no effect (through the list, which leaves no entry current, and given to the
// preview directly); every 40th step opens the About dialog for a moment.
void SoakTest::settingsDialog()
{
    const int seconds = soakSeconds() / 2;
    QtSettings dialog;
    auto* preview = dialog.findChild<QtVorlan*>();
    auto* effects = dialog.findChild<QComboBox*>();
    QPushButton* about = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QLatin1String("About..."))
            about = button;
    QVERIFY(preview && effects && about);
    ErrorWatch errors;
    errors.watch(preview);

    const QList<int> listIndices{0, 1, 2, 3, 4, 5, 6, 7, -1, 8, 99};
    const QList<int> previewIndices{12, -5, 1000};
    int step = 0;
    int aboutOpened = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, &dialog, [&] {
        ++step;
        if (step % 40 == 0) {
            // The About dialog runs its own loop inside this tick, which holds the
            // ticker (a timer does not fire into itself); another timer ends it.
            ++aboutOpened;
            QTimer::singleShot(300, &dialog, [] {
                if (auto* open = qobject_cast<QtDialogAbout*>(QApplication::activeModalWidget()))
                    open->reject();
            });
            about->click();
            return;
        }
        const int position = step % (listIndices.size() + previewIndices.size());
        if (position < listIndices.size())
            effects->setCurrentIndex(listIndices.at(position));
        else
            preview->setShader(previewIndices.at(position - listIndices.size()));
    });

    // The dialog runs modally, as in the settings mode; timers sample and end it.
    qint64 warm = 0;
    QTimer::singleShot(qMax(5000, seconds * 1000 / 4), &dialog, [&warm] { warm = residentKiB(); });
    QTimer::singleShot(seconds * 1000, &dialog, [&] {
        ticker.stop();
        if (auto* open = qobject_cast<QtDialogAbout*>(QApplication::activeModalWidget()))
            open->reject();
        dialog.done(0);
    });
    ticker.start();
    dialog.exec();
    QTest::qWait(100);
    const qint64 end = residentKiB();

    printMemory("settings dialog", warm, end, seconds);
    qInfo("%d steps, About opened %d times, %d preview frames", step, aboutOpened, errors.frames());
    QVERIFY(aboutOpened > 0);
    QVERIFY(errors.frames() > 0);
    QVERIFY2(errors.errors().isEmpty(), qPrintable(errors.errors()));
    expectFlat(warm, end);
}

// One window per screen as the saver makes them, drawing until the run is over.
void SoakTest::saverOnTwoScreens()
{
    const int seconds = soakSeconds() - soakSeconds() / 2;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    // Effect 0 whatever the settings dialog above left stored.
    {
        QSettings store(QSettings::UserScope, QCoreApplication::applicationName(), QString());
        store.setValue(QStringLiteral("Shader"), 0);
        store.setValue(QStringLiteral("ManualClose"), false);
    }
    std::vector<std::unique_ptr<QtMain>> windows;
    ErrorWatch errors;
    for (QScreen* screen : screens) {
        windows.push_back(std::make_unique<QtMain>());
        windows.back()->setGeometry(screen->geometry());
        errors.watch(windows.back().get());
    }
    for (const auto& window : windows)
        window->showFullScreen();
    for (const auto& window : windows)
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The saver's own quit, should input arrive, ends this wait early and shows as a
    // failure below.
    bool quit = false;
    QMetaObject::Connection quitWatch =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quit] { quit = true; });
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(qMax(5000, seconds * 1000 / 4));
    const qint64 warm = residentKiB();
    while (clock.elapsed() < seconds * 1000)
        QTest::qWait(100);
    const qint64 end = residentKiB();
    QObject::disconnect(quitWatch);

    printMemory("saver on two screens", warm, end, seconds);
    qInfo("%d frames on two screens", errors.frames());
    QVERIFY(!quit);
    QVERIFY(errors.frames() > 0);
    QVERIFY2(errors.errors().isEmpty(), qPrintable(errors.errors()));
    expectFlat(warm, end);
}

void SoakTest::effectsPastClockLimit_data()
{
    QTest::addColumn<int>("effect");
    for (int effect = 0; effect < effectCount; ++effect)
        QTest::addRow("effect %d", effect) << effect;
}

// Past 2^24 ms the clock moves in steps of 2 ms and more; each effect still draws an
// image there, and one second of clock later a different one.
void SoakTest::effectsPastClockLimit()
{
    QFETCH(int, effect);
    const qint64 pastLimitMsecs = (qint64(1) << 24) + 3;
    const float time = 0.0005f * QtApplication::toFloatMsecs(pastLimitMsecs);
    const float secondLater = 0.0005f * QtApplication::toFloatMsecs(pastLimitMsecs + 1000);
    QtFrameWidget widget(effect, time, QSize(64, 48));
    QVERIFY(widget.prepare());
    const QImage first = widget.renderFrame();
    widget.setFrameTime(secondLater);
    const QImage second = widget.renderFrame();
    QSet<QRgb> colours;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            colours.insert(first.pixel(x, y));
    qInfo("effect %d at %.4f: %d colours", effect, double(time), int(colours.size()));
    QVERIFY2(colours.size() >= 8, "a flat fill, not an image");
    QVERIFY2(first != second, "the image stands still");
}

// Two X servers of the test's own: a Xephyr with two screens side by side, which the
// toolkit takes for two, inside an Xvfb. The settings store in a temporary folder.
int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    XServer outer(QStringLiteral("Xvfb"),
                  {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1400x600x24")});
    if (outer.display().isEmpty())
        return 1;
    XServer nested(2, QSize(640, 480), outer.display());
    if (nested.display().isEmpty())
        return 1;
    qputenv("DISPLAY", nested.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int exitCode = 0;
    {
        QtApplication application(argc, argv);
        SoakTest test;
        exitCode = QTest::qExec(&test, argc, argv);
    }
    return exitCode;
}

#include "tst_soak.moc"
