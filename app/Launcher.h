#pragma once

#include "app/CommandLine.h"

// The run modes. Each creates and owns the windows of its mode, runs them and
// returns the exit code once they are deleted. A termination request ends every
// mode's event loop as the Close button would.

int runSaver();
// Into the host window the command line names; an effect, interval or resolution it
// gives holds for this run, the stored one otherwise.
int runPreview(const CommandLine& commandLine);
int runSettings();

// Prints the usage or the version on standard output and returns exit code 0; needs
// no application object and no display.
int printInfo(InfoRequest request);

// Runs the mode the command line asks for.
int launch(const CommandLine& commandLine);
