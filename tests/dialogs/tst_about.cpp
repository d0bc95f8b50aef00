// The About dialog on its own: its credits, tabs, rows and buttons, the memory
// refresh that runs only while the Memory tab is current, and the shared widgets.

#include "DialogTestMain.h"

#include "Links.h"
#include "dialogs/QtDialogAbout.h"
#include "dialogs/QtFrameSeparator.h"
#include "dialogs/QtLabelHttp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QSet>
#include <QTimerEvent>

namespace {

// Searches the whole child tree and returns the first QTabWidget found. The helpers below use the
// result unchecked, so they need a dialog that holds one, and a second tab widget inside it would
// make the answer depend on search order.
QTabWidget* tabsOf(QtDialogAbout& about)
{
    return about.findChild<QTabWidget*>();
}

// A tab page's rows as "caption|value" (caption empty for a spanning row).
QStringList pageRows(QtDialogAbout& about, int tab)
{
    QStringList rows;
    // The cast gives null for a page laid out in another way. The loop condition then stops at
    // once and the list comes back empty, so the caller's comparison fails instead of the test
    // crashing.
    auto* form = qobject_cast<QFormLayout*>(tabsOf(about)->widget(tab)->layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QString caption;
        // A spanning row has no label item, so its caption stays empty and its text starts with
        // the bar, as in "|Renderer: ".
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
            caption = qobject_cast<QLabel*>(item->widget())->text();
        // The spanning role answers for full-width rows alone. A captioned row gives null here and
        // its value is then found in the field role.
        QLayoutItem* value = form->itemAt(row, QFormLayout::SpanningRole);
        if (!value)
            value = form->itemAt(row, QFormLayout::FieldRole);
        rows << caption + QLatin1Char('|') + qobject_cast<QLabel*>(value->widget())->text();
    }
    return rows;
}

// Takes the part before the first bar, so "Speed:|3.00 GHz" gives "Speed:" and a bar inside a
// value does no harm.
QStringList captions(const QStringList& rows)
{
    QStringList result;
    for (const QString& row : rows)
        result << row.section(QLatin1Char('|'), 0, 0);
    return result;
}

// Hands out the labels themselves, where pageRows copies their text, so a test can write to them
// and see later what a refresh changed. The dialog owns them and they must not be used after it is
// gone. Index 2 is the Memory page, whose rows are read by their field role.
QList<QLabel*> memoryLabels(QtDialogAbout& about)
{
    QList<QLabel*> labels;
    auto* form = qobject_cast<QFormLayout*>(tabsOf(about)->widget(2)->layout());
    for (int row = 0; row < form->rowCount(); ++row)
        labels << qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    return labels;
}

// A grid answers for every cell a widget covers, so one that spans both columns is returned for
// column 0 and for column 1. An empty cell, or a dialog without a grid, gives null.
QWidget* gridCell(QtDialogAbout& about, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(about.layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// Anchor target and anchor text of a label holding one link.
QStringList linkOf(QWidget* widget)
{
    // Anchored at both ends: text before or after the link leaves no match and linkOf returns an
    // empty list. A null widget or another kind of label ends the same way, so one comparison with
    // the expected pair covers type, address and text.
    static const QRegularExpression anchor(QStringLiteral("^<a href=\"([^\"]*)\">(.*)</a>$"));
    auto* label = qobject_cast<QtLabelHttp*>(widget);
    if (!label)
        return {};
    const QRegularExpressionMatch match = anchor.match(label->text());
    return match.hasMatch() ? QStringList{match.captured(1), match.captured(2)} : QStringList();
}

// Delivers a timer event directly, so the dialog's handler has finished when this returns, without
// showing the dialog or waiting for an interval. The id is 0, which no running timer has; the
// refresh test therefore relies on the handler acting without regard to the id.
void tick(QtDialogAbout& about)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&about, &event);
}

} // namespace

// Each slot that needs the dialog builds its own on the stack, so no tab choice, label text or
// timer passes from one test to the next. A slot ending in _data fills the table for the slot it
// is named after, which then runs once per row.
class AboutTest : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void credits_data();
    void credits();
    void tabs();
    void noContextLeavesTheOpenGLRowsEmpty();
    void aphorismAndButtons();
    void refreshOnlyWhileMemoryTabIsCurrent_data();
    void refreshOnlyWhileMemoryTabIsCurrent();
    void showingStartsTheRefresh();
    void showingAgainKeepsOneTimer();
    void separatorAndLinkLabel();
};

void AboutTest::window()
{
    QtDialogAbout about;
    QCOMPARE(about.objectName(), QStringLiteral("QtDialogAbout"));
    verifyFixedPlainDialog(about);
    // A failed check inside the helper returns from the helper alone. Without this test the slot
    // would carry on after the failure.
    if (QTest::currentTestFailed())
        return;

    // Full-width rows below the credits: separator, tabs, separator, aphorism, buttons.
    auto* grid = qobject_cast<QGridLayout*>(about.layout());
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 2);
    // Indexed by grid row. The null entries, rows 1 to 4, hold two credits side by side and are
    // checked by credits().
    const char* const fullRows[] = {
        "QtLabelHttp",      nullptr,  nullptr,           nullptr, nullptr, "QtFrameSeparator", "QTabWidget",
        "QtFrameSeparator", "QLabel", "QDialogButtonBox"};
    for (int row = 0; row < 10; ++row) {
        if (!fullRows[row])
            continue;
        QWidget* widget = gridCell(about, row, 0);
        QVERIFY2(widget && widget->inherits(fullRows[row]), fullRows[row]);
        // Finding the same widget in the second column is what shows that it spans the full width.
        QCOMPARE(gridCell(about, row, 1), widget);
    }
    QCOMPARE(linkOf(gridCell(about, 0, 0)),
             (QStringList{QLatin1String(links::author), QStringLiteral("Written by the vorlan developers")}));
    QCOMPARE(qobject_cast<QLabel*>(gridCell(about, 0, 0))->font().weight(), int(QFont::Bold));
}

void AboutTest::credits_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // The numbers in the credit texts have gaps, so they are listed by effect index instead of
    // being calculated.
    const int numbers[] = {1, 2, 3, 6, 8, 13, 14, 15};
    for (int effect = 0; effect < 8; ++effect) {
        const QString text = QStringLiteral("Based in vorlan shader %1").arg(numbers[effect]);
        // Two effects share a grid row, starting below the author's line: effect 5 lands in row 1
        // + 5 / 2 = 3, column 5 % 2 = 1, with the text for shader 13.
        QTest::addRow("effect %d in row %d, column %d", effect, 1 + effect / 2, effect % 2)
            << effect << 1 + effect / 2 << effect % 2 << text;
    }
}

void AboutTest::credits()
{
    QFETCH(int, effect);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QtDialogAbout about;
    QWidget* cell = gridCell(about, row, column);
    // Ties position, address and text together, so two swapped credits fail. Once it passes, the
    // cell is known to be a label and the cast below cannot give null.
    QCOMPARE(linkOf(cell), (QStringList{QLatin1String(links::shaders[effect]), text}));
    auto* label = qobject_cast<QLabel*>(cell);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->font().weight(), int(QFont::Normal));
}

void AboutTest::tabs()
{
    QtDialogAbout about;
    QTabWidget* tabs = tabsOf(about);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->tabText(i);
        QVERIFY(qobject_cast<QGroupBox*>(tabs->widget(i)));
        QVERIFY(qobject_cast<QGroupBox*>(tabs->widget(i))->title().isEmpty());
    }
    QCOMPARE(titles, (QStringList{"System", "Processor", "Memory", "OpenGL"}));
    QCOMPARE(tabs->currentIndex(), 0);

    const QStringList system = pageRows(about, 0);
    QCOMPARE(captions(system),
             (QStringList{"Boot unique ID:", "Build Qt architecture:", "Build CPU architecture:", "Kernel:",
                          "Machine host name:", "Machine unique ID:", "Product name:"}));
    // Values that QSysInfo can supply are compared in full. The boot ID, machine ID and product
    // name are checked by caption alone.
    QCOMPARE(system[1], QStringLiteral("Build Qt architecture:|") + QSysInfo::buildAbi());
    QCOMPARE(system[2], QStringLiteral("Build CPU architecture:|%1 (Current %2)")
                            .arg(QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture()));
    QCOMPARE(system[3],
             QStringLiteral("Kernel:|%1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion()));
    QCOMPARE(system[4], QStringLiteral("Machine host name:|") + QSysInfo::machineHostName());

    const QStringList processor = pageRows(about, 1);
    QCOMPARE(captions(processor), (QStringList{"Name:", "Speed:", "Logical count:"}));
    QCOMPARE(processor[0], QStringLiteral("Name:|") + about.processorName());
    // The speed depends on the machine, so its form is checked: "3.00 GHz" passes, while a decimal
    // comma or a single decimal does not.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Speed:\\|\\d+\\.\\d\\d GHz$")).match(processor[1]).hasMatch(),
        qPrintable(processor[1]));
    QCOMPARE(processor[2], QStringLiteral("Logical count:|%1").arg(QThread::idealThreadCount()));

    // Empty until the first refresh.
    QCOMPARE(pageRows(about, 2), (QStringList{"Installed:|", "Physical:|", "Virtual:|", "Virtual extended:|",
                                              "Page file memory:|"}));
}

// Nothing in this process ever makes an OpenGL context current.
void AboutTest::noContextLeavesTheOpenGLRowsEmpty()
{
    QtDialogAbout about;
    // The rows exist without a context and keep their prefixes, with nothing after the space. They
    // span the form, hence the empty caption before each bar.
    QCOMPARE(pageRows(about, 3),
             (QStringList{"|Renderer: ", "|Vendor: ", "|Version: ", "|Shading language version: "}));
}

void AboutTest::aphorismAndButtons()
{
    QtDialogAbout about;
    auto* saying = qobject_cast<QLabel*>(gridCell(about, 8, 0));
    QVERIFY(saying);
    const QStringList lines = saying->text().split(QLatin1Char('\n'));
    // Checked before the lines are indexed. The quotation opens on the first line and closes on
    // the second, and the third holds the part in parentheses.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QLatin1Char('"')));
    QVERIFY(!lines[0].endsWith(QLatin1Char('"')));
    QVERIFY(lines[1].endsWith(QLatin1Char('"')));
    QVERIFY(lines[2].startsWith(QLatin1Char('(')) && lines[2].endsWith(QLatin1Char(')')));
    QCOMPARE(saying->alignment(), Qt::AlignCenter);

    auto* box = qobject_cast<QDialogButtonBox*>(gridCell(about, 9, 0));
    QVERIFY(box);
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 3);
    QPushButton* close = box->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QVERIFY(!close->icon().isNull());
    // The two picture buttons, in the order they were added.
    QList<QAbstractButton*> pictures;
    for (QAbstractButton* button : buttons) {
        if (button != close) {
            QCOMPARE(box->buttonRole(button), QDialogButtonBox::ActionRole);
            QVERIFY(button->text().isEmpty());
            pictures << button;
        }
    }
    QCOMPARE(pictures.size(), 2);
    // A picture that fails to load has no sizes, and value(0) then gives an invalid size instead
    // of reading past the list. The fixed sizes below are needed for that case: two missing
    // pictures would otherwise compare equal.
    const QSize vorlanIcon = QIcon(QStringLiteral(":/icon/vorlan.png")).availableSizes().value(0);
    const QSize qtIcon = QIcon(QStringLiteral(":/icon/qt.png")).availableSizes().value(0);
    QCOMPARE(vorlanIcon, QSize(54, 43));
    QCOMPARE(qtIcon, QSize(64, 46));
    QCOMPARE(pictures[0]->icon().availableSizes().value(0), vorlanIcon);
    QCOMPARE(pictures[1]->icon().availableSizes().value(0), qtIcon);
}

void AboutTest::refreshOnlyWhileMemoryTabIsCurrent_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("System tab: labels keep their text") << 0 << false;
    QTest::newRow("Processor tab: labels keep their text") << 1 << false;
    QTest::newRow("OpenGL tab: labels keep their text") << 3 << false;
    QTest::newRow("Memory tab: labels refreshed") << 2 << true;
}

void AboutTest::refreshOnlyWhileMemoryTabIsCurrent()
{
    QFETCH(int, tab);
    QFETCH(bool, refreshed);
    QtDialogAbout about;
    const QList<QLabel*> labels = memoryLabels(about);
    QCOMPARE(labels.size(), 5);
    // A marker that is neither empty nor a figure, so a label that was cleared is told apart from
    // one left alone.
    for (QLabel* label : labels)
        label->setText(QStringLiteral("old"));
    tabsOf(about)->setCurrentIndex(tab);
    tick(about);

    if (!refreshed) {
        for (QLabel* label : labels)
            QCOMPARE(label->text(), QStringLiteral("old"));
        return;
    }
    const QRegularExpression amount(QStringLiteral("^\\d+\\.\\d\\d Gb$"));
    const QRegularExpression usage(
        QStringLiteral("^(\\d+\\.\\d\\d)/(\\d+\\.\\d\\d) Gb \\(Using \\d+\\.\\d\\d Gb\\)$"));
    // Installed, physical, virtual, virtual extended, page file.
    const bool usageRow[] = {false, true, true, false, true};
    for (int row = 0; row < 5; ++row) {
        const QString text = labels[row]->text();
        QVERIFY2((usageRow[row] ? usage : amount).match(text).hasMatch(), qPrintable(text));
    }
    // The first capture is the available amount and the second the total, so the order of the two
    // figures is checked on live values.
    const QRegularExpressionMatch physical = usage.match(labels[1]->text());
    QVERIFY(physical.captured(1).toDouble() <= physical.captured(2).toDouble());
}

void AboutTest::showingStartsTheRefresh()
{
    QtDialogAbout about;
    tabsOf(about)->setCurrentIndex(2);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The macro runs the event loop between its checks, which lets the dialog's own timer fire. No
    // event is sent by hand here, so text can appear only if showing the dialog started the
    // refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!memoryLabels(about).first()->text().isEmpty(), 10000);
}

// An About dialog that notes the timers it hears from.
class TimerNotingAbout : public QtDialogAbout
{
public:
    // One entry per event in order of arrival, with repeats kept and nothing cleared between
    // showings.
    QList<int> timerIds;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        QtDialogAbout::timerEvent(event);
        timerIds.append(event->timerId());
    }
};

void AboutTest::showingAgainKeepsOneTimer()
{
    TimerNotingAbout about;
    for (int show = 0; show < 3; ++show) {
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        about.hide();
    }
    about.show();
    // Four events match the four showings. Had each showing added a timer of the same interval,
    // the ids gathered here would differ, and the set below would hold more than one.
    QTRY_VERIFY_WITH_TIMEOUT(about.timerIds.size() >= 4, 15000);
    const QSet<int> timers(about.timerIds.begin(), about.timerIds.end());
    QCOMPARE(timers.size(), 1);
}

void AboutTest::separatorAndLinkLabel()
{
    QtFrameSeparator separator;
    QCOMPARE(separator.objectName(), QStringLiteral("QtFrameSeparator"));
    QCOMPARE(separator.frameShape(), QFrame::HLine);
    QCOMPARE(separator.frameShadow(), QFrame::Sunken);

    QtLabelHttp link(QStringLiteral("<a href=\"https://example.org\">x</a>"));
    QtLabelHttp empty;
    for (QtLabelHttp* label : {&link, &empty}) {
        QCOMPARE(label->objectName(), QStringLiteral("QtLabelHttp"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        // 13 is 1 + 4 + 8: text selectable by mouse, links usable by mouse and links usable by
        // keyboard.
        QCOMPARE(int(label->textInteractionFlags()), 13);
        QVERIFY(label->openExternalLinks());
    }
    QVERIFY(empty.text().isEmpty());

    // A separator in a row of its own spans the whole row.
    QWidget form;
    auto* layout = new QFormLayout(&form);
    layout->addRow(QStringLiteral("A long caption:"), new QLabel(QStringLiteral("value")));
    auto* rule = new QtFrameSeparator;
    layout->addRow(rule);
    // The layout sets the final widths when the form is shown. The long caption makes the label
    // column wide, so a separator confined to the field column would fall clearly short of the
    // full width.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(rule->width(), layout->contentsRect().width());
}

VORLAN_TEST_MAIN(AboutTest)
#include "tst_about.moc"
