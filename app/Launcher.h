#pragma once

#include <QStringList>

// The run modes. Each creates and owns the windows of its mode, runs them and
// returns the exit code once they are deleted.

int runSaver();
int runPreview(const QStringList& arguments);
int runSettings();

// Picks the mode from the command line and runs it.
int launch(const QStringList& arguments);
