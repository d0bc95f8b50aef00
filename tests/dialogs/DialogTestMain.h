#pragma once

// The dialog tests' main and a check both dialogs share.

#include "tests/TestMain.h"

#include <QDialog>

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
