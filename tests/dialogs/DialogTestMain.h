#pragma once

// A Qt Test main for the dialog tests: the settings store lives in a temporary
// folder, chosen before the application object exists, never the user's own.

#include "app/QtApplication.h"

#include <QTemporaryDir>
#include <QTest>

#define VORLAN_DIALOG_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QTemporaryDir config;                                                                                \
        if (!config.isValid())                                                                               \
            return 1;                                                                                        \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));                                        \
        QtApplication application(argc, argv);                                                               \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
