#pragma once

#include <QString>
#include <QStringList>

// Every reading of the command line (mode letter, the whole reading with and without
// the X11 switches and with several host windows in the environment, handle text,
// preview handle and X11 window id of every argument, X11 target, --help and --version) done by the product
// and by the model. Empty when all agree; otherwise the
// first difference, with the argument vector.
QString commandLineDisagreement(const QStringList& arguments);
