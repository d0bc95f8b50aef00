#include "render/QtPreview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace {
constexpr int checkIntervalMsecs = 1000;
} // namespace

QtPreview::QtPreview(platform::NativeWindow parentWindow, QWidget* parent)
    : QtVorlan(parent), m_parentWindow(parentWindow)
{
    setObjectName(QStringLiteral("QtPreview"));
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);

    // winId() creates the native window; the round trip makes sure the window system
    // knows it before the platform layer, on a connection of its own, moves it.
    const platform::NativeWindow window = winId();
    QGuiApplication::sync();
    m_embedded = platform::adoptWindow(window, m_parentWindow);

    // The host counts device pixels; under a scale factor the widget's size is logical.
    const platform::WindowSize client = platform::clientSize(m_parentWindow);
    move(0, 0);
    if (client.width > 0 && client.height > 0)
        resize(logicalSizeCovering(QSize(client.width, client.height), devicePixelRatioF()));

    m_checkTimer = std::make_unique<QTimer>(this);
    connect(m_checkTimer.get(), &QTimer::timeout, this, &QtPreview::checkParentWindow);
}

QtPreview::~QtPreview()
{
    m_checkTimer.reset();
}

void QtPreview::showEvent(QShowEvent* event)
{
    QtVorlan::showEvent(event);
    // No waiting for a host that does not exist (yet): the first check, a second from
    // now, ends the application if it still names no window.
    m_checkTimer->setTimerType(Qt::CoarseTimer);
    m_checkTimer->start(checkIntervalMsecs);
}

void QtPreview::checkParentWindow()
{
    if (!platform::windowExists(m_parentWindow))
        QCoreApplication::quit();
}
