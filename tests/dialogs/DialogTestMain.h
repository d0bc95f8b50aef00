#pragma once

// A Qt Test main for the dialog tests: the settings store lives in a temporary
// folder, chosen before the application object exists, never the user's own.

#include "app/QtApplication.h"

#include <QDialog>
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

// Both dialogs: a title bar without system menu or buttons, no title or icon of
// their own, and a size that cannot change.
inline void verifyFixedPlainDialog(const QDialog& dialog)
{
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button :
         {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY2(!flags.testFlag(button), qPrintable(QString::number(button, 16)));
    QVERIFY(dialog.windowTitle().isEmpty());
    QVERIFY(!dialog.testAttribute(Qt::WA_SetWindowIcon));
    QCOMPARE(dialog.minimumSize(), dialog.size());
    QCOMPARE(dialog.maximumSize(), dialog.size());
}
