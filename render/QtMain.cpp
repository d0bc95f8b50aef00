#include "render/QtMain.h"

#include <QCoreApplication>

namespace {
// Moves absorbed before movement counts as deliberate: the window's appearance and
// small jitters cause a few of them. The move after these ends the saver.
constexpr int absorbedMouseMoves = 11;
} // namespace

QtMain::QtMain(QWidget* parent) : QtVorlan(parent)
{
    setObjectName(QStringLiteral("QtMain"));
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_MouseTracking);
    // A monitor that power management has turned off shows nothing.
    watchDisplayPower();
}

void QtMain::quitUnlessManualClose()
{
    if (!manualClose())
        QCoreApplication::quit();
}

void QtMain::mousePressEvent(QMouseEvent* event)
{
    QtVorlan::mousePressEvent(event);
    quitUnlessManualClose();
}

void QtMain::mouseMoveEvent(QMouseEvent* event)
{
    QtVorlan::mouseMoveEvent(event);
    if (++m_mouseMoves > absorbedMouseMoves)
        quitUnlessManualClose();
}

void QtMain::keyPressEvent(QKeyEvent* event)
{
    QtVorlan::keyPressEvent(event);
    quitUnlessManualClose();
}
