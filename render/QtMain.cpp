/*
 * Adds quitting on input to the drawn effect: each handler passes the event to QtVorlan first,
 * then asks SaverInput, reading manualClose() anew.
 */
#include "render/QtMain.h"

#include <QCoreApplication>

QtMain::QtMain(QWidget* parent) : QtVorlan(parent)
{
    setObjectName(QStringLiteral("QtMain"));
    setCursor(Qt::BlankCursor);
    // Without tracking, moves arrive only while a button is held, and moveEnds() would miss plain
    // pointer movement.
    setAttribute(Qt::WA_MouseTracking);
    // A monitor that power management has turned off shows nothing.
    watchDisplayPower();
}

void QtMain::mousePressEvent(QMouseEvent* event)
{
    QtVorlan::mousePressEvent(event);
    if (SaverInput::pressEnds(manualClose()))
        QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent* event)
{
    QtVorlan::mouseMoveEvent(event);
    if (m_input.moveEnds(manualClose()))
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent* event)
{
    QtVorlan::keyPressEvent(event);
    if (SaverInput::pressEnds(manualClose()))
        QCoreApplication::quit();
}
