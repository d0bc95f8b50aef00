#include "render/QtBlankMain.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPalette>

namespace {
// As the effect window: the moves its appearance and small jitters cause are absorbed.
constexpr int absorbedMouseMoves = 11;
} // namespace

QtBlankMain::QtBlankMain(bool manualClose, QWidget* parent) : QWidget(parent), m_manualClose(manualClose)
{
    setObjectName(QStringLiteral("QtBlankMain"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_MouseTracking);
}

bool QtBlankMain::effectsCanBeDrawn()
{
    QOpenGLContext probe;
    probe.setFormat(QSurfaceFormat::defaultFormat());
    return probe.create() && probe.format().version() >= qMakePair(2, 0);
}

void QtBlankMain::quitUnlessManualClose()
{
    if (!m_manualClose)
        QCoreApplication::quit();
}

void QtBlankMain::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    quitUnlessManualClose();
}

void QtBlankMain::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (++m_mouseMoves > absorbedMouseMoves)
        quitUnlessManualClose();
}

void QtBlankMain::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    quitUnlessManualClose();
}
