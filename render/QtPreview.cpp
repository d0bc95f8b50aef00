#include "render/QtPreview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimerEvent>

namespace {
// Each look is two round trips to the window system, cheap beside a frame; a resized
// host shows stale pixels for at most this long.
constexpr int followIntervalMsecs = 250;
} // namespace

QtPreview::QtPreview(platform::NativeWindow parentWindow, QWidget* parent)
    : QtVorlan(parent), m_parentWindow(parentWindow)
{
    setObjectName(QStringLiteral("QtPreview"));
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);

    // winId() creates the native window; the round trip makes sure the window system
    // knows it before the platform layer, on a connection of its own, moves it.
    m_window = winId();
    QGuiApplication::sync();
    m_embedded = platform::adoptWindow(m_window, m_parentWindow);

    move(0, 0);
    fitParentWindow();

    // Told the display's power where the system tells it.
    watchDisplayPower();
}

void QtPreview::showEvent(QShowEvent* event)
{
    QtVorlan::showEvent(event);
    // No waiting for a host that does not exist (yet): the first look ends the
    // application if the preview is not inside it.
    m_followTimer.start(followIntervalMsecs, this);
}

void QtPreview::timerEvent(QTimerEvent* event)
{
    QtVorlan::timerEvent(event);
    if (event->timerId() == m_followTimer.timerId())
        followParentWindow();
}

// The host destroying its window destroys the preview's with it; the host's id alone
// proves nothing, since the window system may hand it to a new window at once. This
// goes on while the preview draws nothing, so that a hidden host's end is noticed too.
void QtPreview::followParentWindow()
{
    if (!platform::windowInside(m_window, m_parentWindow)) {
        QCoreApplication::quit();
        return;
    }
    // The preview's own window is viewable only while the host and every window above
    // it are.
    sight().setHostViewable(platform::windowViewable(m_window));
    lookAgain();
    fitParentWindow();
}

// The host counts device pixels; under a scale factor the widget's size is logical.
// Only the size is compared: the toolkit may report the position of a window inside a
// foreign one in screen coordinates.
void QtPreview::fitParentWindow()
{
    const platform::WindowSize client = platform::clientSize(m_parentWindow);
    if (client.width <= 0 || client.height <= 0)
        return;
    const QSize covering = logicalSizeCovering(QSize(client.width, client.height), devicePixelRatioF());
    if (size() != covering)
        setGeometry(0, 0, covering.width(), covering.height());
}
