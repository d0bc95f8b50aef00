// The settings dialog under a display: what it shows, how the preview follows the
// choices, what it stores however it ends, and the About dialog opened from it.

#include "DialogTestMain.h"

#include "Links.h"
#include "dialogs/BuildDate.h"
#include "dialogs/QtDialogAbout.h"
#include "dialogs/QtFrameSeparator.h"
#include "dialogs/QtLabelHttp.h"
#include "dialogs/QtSettings.h"
#include "render/QtVorlan.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTimerEvent>

#include <functional>
#include <memory>

namespace {

const QStringList effectNames = {
    "R-Ezerezu vorlan 1", "R-Ezerezu vorlan 2",  "R-Ezerezu vorlan 3",  "R-Ezerezu vorlan 6",
    "R-Ezerezu vorlan 8", "R-Ezerezu vorlan 13", "R-Ezerezu vorlan 14", "R-Ezerezu vorlan 15",
};

QSettings openStore()
{
    return QSettings(QSettings::UserScope, QCoreApplication::applicationName(), QString());
}

// An invalid value leaves its key out of the store.
void writeStore(const QVariant& shader, const QVariant& manualClose,
                const QVariant& cycleMinutes = QVariant(), const QVariant& resolution = QVariant(),
                const QVariant& differentEffects = QVariant())
{
    QSettings store = openStore();
    store.clear();
    if (shader.isValid())
        store.setValue(QStringLiteral("Shader"), shader);
    if (manualClose.isValid())
        store.setValue(QStringLiteral("ManualClose"), manualClose);
    if (cycleMinutes.isValid())
        store.setValue(QStringLiteral("CycleMinutes"), cycleMinutes);
    if (resolution.isValid())
        store.setValue(QStringLiteral("Resolution"), resolution);
    if (differentEffects.isValid())
        store.setValue(QStringLiteral("DifferentEffects"), differentEffects);
}

QVariant readStore(const QString& key)
{
    return openStore().value(key);
}

QtVorlan* previewOf(QWidget& dialog)
{
    return dialog.findChild<QtVorlan*>();
}

QComboBox* resolutionListOf(QWidget& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("resolution"));
}

QComboBox* effectListOf(QWidget& dialog)
{
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
        if (list != resolutionListOf(dialog))
            return list;
    return nullptr;
}

QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

QCheckBox* differentEffectsBoxOf(QWidget& dialog)
{
    return dialog.findChild<QCheckBox*>(QStringLiteral("differentEffects"));
}

// The close policy's box.
QCheckBox* checkBoxOf(QWidget& dialog)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box != differentEffectsBoxOf(dialog))
            return box;
    return nullptr;
}

QSpinBox* cycleBoxOf(QWidget& dialog)
{
    return dialog.findChild<QSpinBox*>();
}

// A click where the style takes clicks: the box and its text. The widget's middle can lie
// past the text when the row is wider than the text, as it is with the Windows style.
void clickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect clickable = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, clickable.center());
}

QPushButton* buttonOf(QWidget& dialog, const QString& text)
{
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// The anchors of a label's rich text, and its text as shown.
struct LinkText
{
    QStringList anchors;
    QString plainText;
};

LinkText linkTextOf(const QLabel& label)
{
    QTextDocument document;
    document.setHtml(label.text());
    LinkText result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!fragment.fragment().text().trimmed().isEmpty())
                result.anchors << (format.isAnchor() ? format.anchorHref() : QString());
        }
    }
    result.anchors.removeDuplicates();
    result.plainText = document.toPlainText();
    return result;
}

// The widgets of a form layout's rows, whichever role holds them.
QList<QWidget*> rowWidgets(QLayout* layout)
{
    QList<QWidget*> widgets;
    auto* form = qobject_cast<QFormLayout*>(layout);
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::SpanningRole);
        if (!item)
            item = form->itemAt(row, QFormLayout::FieldRole);
        if (item)
            widgets << item->widget();
    }
    return widgets;
}

// Shows the dialog and waits until its preview has a context and a program.
bool showWithPreview(QtSettings& dialog)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    QtVorlan* preview = previewOf(dialog);
    return QTest::qWaitFor([preview] { return preview->isValid(); });
}

// Runs `dialog` modally with `script` inside its loop. Should the script stop on a
// failed check before ending the dialog, a safety timer ends it.
void runModal(QtSettings& dialog, const std::function<void()>& script)
{
    QTimer::singleShot(0, &dialog, [&dialog, script] {
        if (!QTest::qWaitForWindowExposed(&dialog) ||
            !QTest::qWaitFor([&dialog] { return previewOf(dialog)->isValid(); })) {
            dialog.reject();
            return;
        }
        script();
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &dialog, &QDialog::reject);
    safety.start(60000);
    dialog.exec();
}

// Calls `action` with the About dialog once it runs modally; gives up after a while.
void whenAboutShows(const std::function<void(QtDialogAbout*)>& action)
{
    auto* poll = new QTimer;
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, attempts, action] {
        auto* about = qobject_cast<QtDialogAbout*>(QApplication::activeModalWidget());
        if (about && about->isVisible()) {
            poll->deleteLater();
            poll->stop();
            action(about);
        } else if (++*attempts > 400) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(25);
}

QList<QLabel*> pageLabels(QtDialogAbout* about, int tab)
{
    QWidget* page = about->findChild<QTabWidget*>()->widget(tab);
    return page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QLabel*> memoryLabels(QtDialogAbout* about)
{
    QList<QLabel*> labels;
    for (QWidget* widget : rowWidgets(about->findChild<QTabWidget*>()->widget(2)->layout()))
        labels << qobject_cast<QLabel*>(widget);
    return labels;
}

QString currentDriverString(QtVorlan* preview, GLenum name)
{
    preview->makeCurrent();
    const GLubyte* text = preview->context()->functions()->glGetString(name);
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void listAndCheckBoxMirrorTheStore_data();
    void listAndCheckBoxMirrorTheStore();
    void selectingAnEntrySwitchesThePreview_data();
    void selectingAnEntrySwitchesThePreview();
    void storedIndexOutsideTheList_data();
    void storedIndexOutsideTheList();
    void togglingTwiceStoresTheOpeningValue_data();
    void togglingTwiceStoresTheOpeningValue();
    void cycleRowShowsTheStore_data();
    void cycleRowShowsTheStore();
    void resolutionRowShowsTheStore_data();
    void resolutionRowShowsTheStore();
    void aboutOpensOverTheSettingsAndClosesAlone();
    void minimisedDialogDrawsNoPreview();
    // Last: the Close button ends every event loop of the process.
    void closingStoresTheLastChoice_data();
    void closingStoresTheLastChoice();
};

void SettingsTest::construction()
{
    writeStore(QVariant(), QVariant());
    QtSettings dialog;

    QCOMPARE(dialog.objectName(), QStringLiteral("QtSettings"));
    verifyFixedPlainDialog(dialog);
    if (QTest::currentTestFailed())
        return;

    // The dialog's rows: build date, group box, music link, buttons.
    const QList<QWidget*> rows = rowWidgets(dialog.layout());
    QCOMPARE(rows.size(), 4);
    auto* buildLabel = qobject_cast<QLabel*>(rows[0]);
    QVERIFY(buildLabel);
    QVERIFY(dialog.buildDate().isValid());
    QCOMPARE(buildLabel->text(), builtOnText(dialog.buildDate()));
    auto* group = qobject_cast<QGroupBox*>(rows[1]);
    QVERIFY(group);
    QVERIFY(group->title().isEmpty());
    auto* music = qobject_cast<QtLabelHttp*>(rows[2]);
    QVERIFY(music);
    QVERIFY(qobject_cast<QDialogButtonBox*>(rows[3]));

    // The group's rows: preview, list, interval, resolution, one effect per screen,
    // separator, close policy.
    const QList<QWidget*> groupRows = rowWidgets(group->layout());
    QCOMPARE(groupRows.size(), 7);
    QCOMPARE(groupRows[0], previewOf(dialog));
    QCOMPARE(groupRows[0]->objectName(), QStringLiteral("QtVorlan"));
    QCOMPARE(groupRows[1], effectListOf(dialog));
    QCOMPARE(groupRows[2], cycleBoxOf(dialog));
    auto* cycleLabel =
        qobject_cast<QLabel*>(qobject_cast<QFormLayout*>(group->layout())->labelForField(cycleBoxOf(dialog)));
    QVERIFY(cycleLabel);
    QCOMPARE(cycleLabel->text(), QStringLiteral("Change effect every"));
    QCOMPARE(groupRows[3], resolutionListOf(dialog));
    auto* resolutionLabel = qobject_cast<QLabel*>(
        qobject_cast<QFormLayout*>(group->layout())->labelForField(resolutionListOf(dialog)));
    QVERIFY(resolutionLabel);
    QCOMPARE(resolutionLabel->text(), QStringLiteral("Resolution"));
    QCOMPARE(groupRows[4], differentEffectsBoxOf(dialog));
    QCOMPARE(differentEffectsBoxOf(dialog)->text(), QStringLiteral("A different effect on each screen"));
    QVERIFY(!differentEffectsBoxOf(dialog)->isChecked());
    QCOMPARE(groupRows[5]->objectName(), QStringLiteral("QtFrameSeparator"));
    QVERIFY(qobject_cast<QtFrameSeparator*>(groupRows[5]));
    QCOMPARE(groupRows[6], checkBoxOf(dialog));
    QCOMPARE(previewOf(dialog)->parentWidget(), group);

    QCOMPARE(cycleBoxOf(dialog)->minimum(), 0);
    QCOMPARE(cycleBoxOf(dialog)->maximum(), 60);
    QCOMPARE(cycleBoxOf(dialog)->text(), QStringLiteral("Never"));

    QCOMPARE(itemsOf(effectListOf(dialog)), effectNames);
    QCOMPARE(itemsOf(resolutionListOf(dialog)),
             QStringList({"Full", "Automatic", "Three quarters", "Half", "Quarter"}));
    QCOMPARE(resolutionListOf(dialog)->currentText(), QStringLiteral("Full"));
    QCOMPARE(checkBoxOf(dialog)->text(), QStringLiteral("Manual close (ALT+F4)"));

    // One link around the whole tune text, centred and bold.
    QCOMPARE(music->objectName(), QStringLiteral("QtLabelHttp"));
    const LinkText tune = linkTextOf(*music);
    QCOMPARE(tune.anchors, QStringList{QLatin1String(links::music)});
    QCOMPARE(tune.plainText, QString::fromUtf8("\u266A \u266B Recommended tune \u2669 \u266C"));
    QCOMPARE(music->alignment(), Qt::AlignCenter);
    QCOMPARE(music->font().weight(), int(QFont::Bold));

    QPushButton* about = buttonOf(dialog, QStringLiteral("About..."));
    QVERIFY(about);
    QVERIFY(!about->icon().isNull());
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->buttonRole(about), QDialogButtonBox::ActionRole);
    QPushButton* close = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QVERIFY(!close->icon().isNull());
}

void SettingsTest::listAndCheckBoxMirrorTheStore_data()
{
    QTest::addColumn<QVariant>("storedShader");
    QTest::addColumn<QVariant>("storedManualClose");
    QTest::addColumn<int>("expectedEntry");
    QTest::addColumn<bool>("expectedChecked");
    QTest::newRow("first run: first entry, box clear") << QVariant() << QVariant() << 0 << false;
    QTest::newRow("effect 5 with manual close") << QVariant(5) << QVariant(true) << 5 << true;
    QTest::newRow("last effect, manual close off") << QVariant(7) << QVariant(false) << 7 << false;
    QTest::newRow("text that is no number reads as the first entry")
        << QVariant(QStringLiteral("five")) << QVariant(true) << 0 << true;
}

void SettingsTest::listAndCheckBoxMirrorTheStore()
{
    QFETCH(QVariant, storedShader);
    QFETCH(QVariant, storedManualClose);
    QFETCH(int, expectedEntry);
    QFETCH(bool, expectedChecked);
    writeStore(storedShader, storedManualClose);
    QtSettings dialog;
    QCOMPARE(effectListOf(dialog)->currentIndex(), expectedEntry);
    QCOMPARE(effectListOf(dialog)->currentText(), effectNames[expectedEntry]);
    QCOMPARE(checkBoxOf(dialog)->isChecked(), expectedChecked);
    QCOMPARE(previewOf(dialog)->shader(), expectedEntry);
}

void SettingsTest::selectingAnEntrySwitchesThePreview_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("from a missing program to effect 0") << 12 << 0;
    QTest::newRow("effect 0 to effect 3") << 0 << 3;
    QTest::newRow("effect 0 to effect 7") << 0 << 7;
}

// Minimised, the dialog's live preview asks for no frames; restored, it draws again.
void SettingsTest::minimisedDialogDrawsNoPreview()
{
    writeStore(0, false);
    QtSettings dialog;
    QVERIFY(showWithPreview(dialog));
    QtVorlan* preview = previewOf(dialog);
    QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait(10000));
    QVERIFY(preview->isDrawing());

    dialog.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!preview->isDrawing(), 5000);
    // The one frame asked for before may still come, late on a busy machine; none after it.
    frames.clear();
    frames.wait(1000);
    frames.clear();
    QVERIFY(!frames.wait(1000));

    dialog.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(preview->isDrawing(), 5000);
    QVERIFY(frames.wait(10000));
}

void SettingsTest::selectingAnEntrySwitchesThePreview()
{
    QFETCH(int, stored);
    QFETCH(int, selected);
    writeStore(stored, false);
    QtSettings dialog;
    QVERIFY(showWithPreview(dialog));
    QtVorlan* preview = previewOf(dialog);
    // A stored index that names no program has the first effect that builds stand in.
    QVERIFY(preview->isProgramLinked());

    effectListOf(dialog)->setCurrentIndex(selected);
    QCOMPARE(preview->shader(), selected);
    // The program is replaced at once; it links exactly when the effect's source exists.
    QCOMPARE(preview->isProgramLinked(), QFile::exists(QtVorlan::fragmentPath(selected)));
    // Stored once the event loop is back, while the dialog is still open: a session that
    // ends without closing it keeps the choice.
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), stored);
    QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait(10000));
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), selected);
}

void SettingsTest::storedIndexOutsideTheList_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("picked");
    QTest::newRow("past the list, an entry picked") << 12 << 1;
    QTest::newRow("past the list, none picked") << 99 << -1;
    QTest::newRow("below the list, none picked") << -1 << -1;
}

// No entry is current; the live preview draws the first effect that builds in its
// place; the store keeps the index unless an entry is picked, which then works and is
// stored.
void SettingsTest::storedIndexOutsideTheList()
{
    QFETCH(int, stored);
    QFETCH(int, picked);
    writeStore(stored, false);
    auto dialog = std::make_unique<QtSettings>();
    QCOMPARE(effectListOf(*dialog)->currentIndex(), -1);
    QVERIFY(effectListOf(*dialog)->currentText().isEmpty());
    QVERIFY(showWithPreview(*dialog));
    QtVorlan* preview = previewOf(*dialog);
    QCOMPARE(preview->shader(), stored);
    QVERIFY(preview->isProgramLinked());
    QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
    QVERIFY(frames.wait(10000));

    if (picked >= 0) {
        effectListOf(*dialog)->setCurrentIndex(picked);
        QCOMPARE(preview->shader(), picked);
    }
    dialog.reset();
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), picked >= 0 ? picked : stored);
}

void SettingsTest::togglingTwiceStoresTheOpeningValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("absent key is written as off") << QVariant() << false;
    QTest::newRow("on stays on") << QVariant(true) << true;
    QTest::newRow("off stays off") << QVariant(false) << false;
}

void SettingsTest::togglingTwiceStoresTheOpeningValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    writeStore(QVariant(), stored);
    auto dialog = std::make_unique<QtSettings>();
    bool checkedBetween = expected;
    runModal(*dialog, [&] {
        QCheckBox* box = checkBoxOf(*dialog);
        clickCheckBox(box);
        checkedBetween = box->isChecked();
        clickCheckBox(box);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    QCOMPARE(checkedBetween, !expected);
    dialog.reset();
    QVERIFY(openStore().contains(QStringLiteral("ManualClose")));
    QCOMPARE(readStore(QStringLiteral("ManualClose")).toBool(), expected);
}

void SettingsTest::cycleRowShowsTheStore_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no key") << QVariant() << "Never";
    QTest::newRow("never") << QVariant(0) << "Never";
    QTest::newRow("one minute") << QVariant(1) << "1 min";
    QTest::newRow("an hour") << QVariant(60) << "60 min";
    QTest::newRow("past an hour reads as never") << QVariant(90) << "Never";
}

// The interval shows what is stored and changes nothing else: the preview keeps its
// effect, and the new interval is stored once the event loop is back, not before.
void SettingsTest::cycleRowShowsTheStore()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    writeStore(4, false, stored);
    QtSettings dialog;
    QCOMPARE(cycleBoxOf(dialog)->text(), shown);
    QVERIFY(showWithPreview(dialog));
    cycleBoxOf(dialog)->setValue(7);
    QVERIFY(!previewOf(dialog)->isChanging());
    QCOMPARE(previewOf(dialog)->shader(), 4);
    QCOMPARE(readStore(QStringLiteral("CycleMinutes")).toString(), stored.toString());
    QTRY_COMPARE_WITH_TIMEOUT(readStore(QStringLiteral("CycleMinutes")).toInt(), 7, 5000);
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), 4);
}

void SettingsTest::resolutionRowShowsTheStore_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("entries");
    QTest::newRow("no key") << QVariant() << "Full" << 5;
    QTest::newRow("automatic") << QVariant(0) << "Automatic" << 5;
    QTest::newRow("half") << QVariant(50) << "Half" << 5;
    QTest::newRow("under a quarter reads as full") << QVariant(10) << "Full" << 5;
    // A share the list does not name, stored by hand, shows among the shares.
    QTest::newRow("a share of its own") << QVariant(60) << "60 %" << 6;
}

// The resolution shows what is stored; choosing one draws the live preview at it at
// once, keeping its effect, and stores it while the dialog is still open.
void SettingsTest::resolutionRowShowsTheStore()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(int, entries);
    writeStore(4, false, QVariant(), stored);
    QtSettings dialog;
    QComboBox* list = resolutionListOf(dialog);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(list->count(), entries);
    if (entries > 5)
        QCOMPARE(itemsOf(list).mid(2, 3), QStringList({"Three quarters", "60 %", "Half"}));
    QVERIFY(showWithPreview(dialog));
    list->setCurrentIndex(list->findText(QStringLiteral("Quarter")));
    QCOMPARE(previewOf(dialog)->resolution(), 25);
    QTRY_VERIFY_WITH_TIMEOUT(previewOf(dialog)->wasDrawnScaled(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(readStore(QStringLiteral("Resolution")).toInt(), 25, 5000);
    list->setCurrentIndex(list->findText(QStringLiteral("Full")));
    QCOMPARE(previewOf(dialog)->resolution(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!previewOf(dialog)->wasDrawnScaled(), 10000);
    QCOMPARE(previewOf(dialog)->shader(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(readStore(QStringLiteral("Resolution")).toInt(), 100, 5000);
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), 4);
}

void SettingsTest::aboutOpensOverTheSettingsAndClosesAlone()
{
    writeStore(0, false);
    QtSettings dialog;
    QVERIFY(showWithPreview(dialog));
    QtVorlan* preview = previewOf(dialog);
    QPushButton* aboutButton = buttonOf(dialog, QStringLiteral("About..."));
    QVERIFY(aboutButton);

    for (int opening = 1; opening <= 2; ++opening) {
        QPointer<QtDialogAbout> seen;
        bool modalOverSettings = false;
        QStringList glRows;
        QStringList memoryOnOpening;
        whenAboutShows([&](QtDialogAbout* about) {
            seen = about;
            modalOverSettings = about->isModal() && about->parentWidget() == &dialog;
            for (QLabel* label : pageLabels(about, 3))
                glRows << label->text();
            for (QLabel* label : memoryLabels(about))
                memoryOnOpening << label->text();
            // Fill the Memory tab, so that a reused dialog would show it the next time.
            about->findChild<QTabWidget*>()->setCurrentIndex(2);
            QTimerEvent tick(0);
            QCoreApplication::sendEvent(about, &tick);
            QTest::mouseClick(about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close),
                              Qt::LeftButton);
        });
        aboutButton->click();

        QVERIFY2(modalOverSettings, qPrintable(QStringLiteral("opening %1").arg(opening)));
        QVERIFY(seen.isNull());
        QCOMPARE(memoryOnOpening, QStringList({QString(), QString(), QString(), QString(), QString()}));
        QVERIFY(dialog.isVisible());
        QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
        QVERIFY(frames.wait(10000));

        // The OpenGL rows name the driver that draws the preview.
        const QStringList expectedRows = {
            QStringLiteral("Renderer: ") + currentDriverString(preview, GL_RENDERER),
            QStringLiteral("Vendor: ") + currentDriverString(preview, GL_VENDOR),
            QStringLiteral("Version: ") + currentDriverString(preview, GL_VERSION),
            QStringLiteral("Shading language version: ") +
                currentDriverString(preview, GL_SHADING_LANGUAGE_VERSION),
        };
        QVERIFY(expectedRows[0].size() > QStringLiteral("Renderer: ").size());
        QCOMPARE(glRows, expectedRows);
    }
}

void SettingsTest::closingStoresTheLastChoice_data()
{
    QTest::addColumn<bool>("byCloseButton");
    QTest::addColumn<int>("picked");
    QTest::addColumn<int>("minutes");
    // Steps down the resolution list from Full, and the share they reach.
    QTest::addColumn<int>("resolutionSteps");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("different");
    QTest::newRow("Escape") << false << 2 << 3 << 1 << 0 << true;
    QTest::newRow("Close button") << true << 6 << 60 << 3 << 50 << false;
}

// Chosen from the keyboard, as a user without a mouse would, which holds the tab order
// too: the list, Tab, the interval, Tab, the resolution, Tab, one effect per screen,
// Tab, the close policy.
void SettingsTest::closingStoresTheLastChoice()
{
    QFETCH(bool, byCloseButton);
    QFETCH(int, picked);
    QFETCH(int, minutes);
    QFETCH(int, resolutionSteps);
    QFETCH(int, percent);
    QFETCH(bool, different);
    writeStore(0, false);
    auto dialog = std::make_unique<QtSettings>();
    runModal(*dialog, [&] {
        QComboBox* list = effectListOf(*dialog);
        list->setFocus();
        for (int step = 0; step < picked; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        for (int step = 0; step < minutes; ++step)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Up);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        for (int step = 0; step < resolutionSteps; ++step)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        if (different)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        if (byCloseButton)
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close),
                              Qt::LeftButton);
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    QCOMPARE(previewOf(*dialog)->shader(), picked);
    dialog.reset();
    QCOMPARE(readStore(QStringLiteral("Shader")).toInt(), picked);
    QCOMPARE(readStore(QStringLiteral("ManualClose")).toBool(), true);
    QCOMPARE(readStore(QStringLiteral("CycleMinutes")).toInt(), minutes);
    QCOMPARE(readStore(QStringLiteral("Resolution")).toInt(), percent);
    // Left unticked, the store keeps no such key.
    QCOMPARE(openStore().contains(QStringLiteral("DifferentEffects")), different);
    QCOMPARE(readStore(QStringLiteral("DifferentEffects")).toBool(), different);

    // Reopening shows the stored choice.
    QtSettings reopened;
    QCOMPARE(effectListOf(reopened)->currentIndex(), picked);
    QVERIFY(checkBoxOf(reopened)->isChecked());
    QCOMPARE(cycleBoxOf(reopened)->value(), minutes);
    QCOMPARE(resolutionListOf(reopened)->currentData().toInt(), percent);
    QCOMPARE(differentEffectsBoxOf(reopened)->isChecked(), different);
}

VORLAN_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
