/*
 * Sets up a rich-text link label in one constructor; the other delegates to it with empty text, so
 * both behave alike.
 */
#include "dialogs/QtLabelHttp.h"

QtLabelHttp::QtLabelHttp(QWidget* parent) : QtLabelHttp(QString(), parent) {}

QtLabelHttp::QtLabelHttp(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("QtLabelHttp"));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
}

QtLabelHttp::~QtLabelHttp() = default;
