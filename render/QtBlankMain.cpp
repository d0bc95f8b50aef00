/*
 * Fills the window through its palette, so painting needs no OpenGL. Each input handler runs the
 * base class first, then asks SaverInput whether to quit under the m_manualClose given at
 * construction.
 */
#include "render/QtBlankMain.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPalette>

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
    // The format is read only after create() succeeds, as it then holds the version obtained, not
    // the one requested: 1.4 fails, 2.0 and 3.3 pass.
    return probe.create() && probe.format().version() >= qMakePair(2, 0);
}

void QtBlankMain::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (SaverInput::pressEnds(m_manualClose))
        QCoreApplication::quit();
}

void QtBlankMain::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_input.moveEnds(m_manualClose))
        QCoreApplication::quit();
}

void QtBlankMain::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    if (SaverInput::pressEnds(m_manualClose))
        QCoreApplication::quit();
}
