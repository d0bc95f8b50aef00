#pragma once

// A Qt Test main for the tests that run inside the application object: the settings
// store lives in a temporary folder, chosen before the application exists, never the
// user's own.

#include "app/QtApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#define VORLAN_TEST_MAIN(TestClass)                                                                          \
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
