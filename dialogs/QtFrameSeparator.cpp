/*
 * Configures a stock QFrame once, in the constructor, and leaves all painting to it.
 */
#include "dialogs/QtFrameSeparator.h"

QtFrameSeparator::QtFrameSeparator(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("QtFrameSeparator"));
    setFrameShadow(QFrame::Sunken);
    setFrameShape(QFrame::HLine);
}

QtFrameSeparator::~QtFrameSeparator() = default;
