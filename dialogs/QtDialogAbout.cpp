/*
 * Builds the About dialog in its constructor: the author's line, the credits, four tabs of system
 * figures and the buttons, in one grid of fixed size. The System, Processor and OpenGL pages are
 * filled once, while they are created, so a context has to be current by then for the driver's
 * strings. The Memory page starts empty and keeps its labels as members. The first show starts a
 * timer, and each tick goes through timerEvent() to refreshMemory(), which writes those labels
 * only while their tab is in front.
 */
#include "dialogs/QtDialogAbout.h"

#include "Links.h"
#include "app/Effects.h"
#include "dialogs/QtFrameSeparator.h"
#include "dialogs/QtLabelHttp.h"
#include "dialogs/SystemFigures.h"
#include "platform/ProcessorSpeed.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <qopengl.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Has to match the order of the addTab() calls in the constructor: System 0, Processor 1, Memory
// 2, OpenGL 3. With a wrong index the memory labels would be refreshed behind another tab and
// stand still in their own.
constexpr int memoryTabIndex = 2;
constexpr int memoryRefreshMsecs = 1000;

const char* const authorName = "the vorlan developers";
const char* const aphorism = "\"An army goes no farther than its leader dares to look.\n"
                             "A leader stands no taller than the army behind them.\"\n"
                             "(A saying of the vorlan workshop)";

// The credits stand two to a row below the author's line, in the order of the effects.
constexpr int creditColumns = 2;
// Rounded up, so that an odd last credit gets a row: 7 effects in 2 columns give (7 + 1) / 2 = 4.
constexpr int creditRows = (effectCount + creditColumns - 1) / creditColumns;

// From whatever context is current, through the system library's own entry point.
QString driverString(GLenum name)
{
    // The pointer goes on just as glGetString() gives it, which can be null when no context is
    // current.
    return driverStringText(glGetString(name));
}

// A tab page of label/value rows, the values created first.
QWidget* createRowsPage(QWidget* parent, const std::vector<std::pair<QString, QString>>& rows)
{
    auto* page = new QGroupBox(parent);
    // Holds the value labels in the order of the rows, so the second loop can pair them by index.
    // The page is their parent and deletes them.
    std::vector<QLabel*> values;
    for (const auto& row : rows)
        values.push_back(new QLabel(row.second, page));
    auto* layout = new QFormLayout(page);
    for (std::size_t i = 0; i < rows.size(); ++i)
        layout->addRow(rows[i].first, values[i]);
    return page;
}

} // namespace

// CustomizeWindowHint turns the default window buttons off and WindowTitleHint brings back only
// the title bar, so the dialog is left through its Close button or the Escape key.
QtDialogAbout::QtDialogAbout(QWidget* parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("QtDialogAbout"));

    auto* author = new QtLabelHttp(anchorHtml(QLatin1String(links::author),
                                              QStringLiteral("Written by %1").arg(QLatin1String(authorName))),
                                   this);
    author->setAlignment(Qt::AlignCenter);
    // font() gives a constant reference, so the weight is changed in a copy and set back.
    QFont authorFont = author->font();
    authorFont.setWeight(QFont::Bold);
    author->setFont(authorFont);

    std::vector<QtLabelHttp*> creditLabels;
    // The credit texts and the links share the effect's number as index, so links::shaders needs
    // an entry for every effect, in the same order.
    for (std::size_t effect = 0; effect < effects.size(); ++effect) {
        auto* label = new QtLabelHttp(
            anchorHtml(QLatin1String(links::shaders[effect]), QLatin1String(effects[effect].credit)), this);
        label->setAlignment(Qt::AlignCenter);
        creditLabels.push_back(label);
    }

    auto* firstSeparator = new QtFrameSeparator(this);

    // Has to exist before the create functions run, because they make their pages as its children.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(createSystemPage(), QStringLiteral("System"));
    m_tabs->addTab(createProcessorPage(), QStringLiteral("Processor"));
    m_tabs->addTab(createMemoryPage(), QStringLiteral("Memory"));
    m_tabs->addTab(createOpenGLPage(), QStringLiteral("OpenGL"));

    auto* secondSeparator = new QtFrameSeparator(this);

    auto* saying = new QLabel(QLatin1String(aphorism), this);
    saying->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* project = new QPushButton(QIcon(QStringLiteral(":/icon/vorlan.png")), QString(), buttons);
    // ActionRole neither accepts nor rejects, so the dialog stays open after a click.
    buttons->addButton(project, QDialogButtonBox::ActionRole);
    connect(project, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QLatin1String(links::saverProject))); });
    auto* toolkit = new QPushButton(QIcon(QStringLiteral(":/icon/qt.png")), QString(), buttons);
    buttons->addButton(toolkit, QDialogButtonBox::ActionRole);
    connect(toolkit, &QPushButton::clicked, this, [] { QApplication::aboutQt(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(author, 0, 0, 1, creditColumns);
    // Fills row by row below the author's line: effect 5 goes to row 1 + 5 / 2 = 3, column 5 % 2 =
    // 1.
    for (int effect = 0; effect < effectCount; ++effect)
        layout->addWidget(creditLabels[effect], 1 + effect / creditColumns, effect % creditColumns);
    // The first row below the credits. With 4 credit rows, which are rows 1 to 4, it is 5.
    int row = 1 + creditRows;
    // The element type is spelled out because the five pointers have different types, from which
    // no common one can be deduced.
    for (QWidget* wide : std::initializer_list<QWidget*>{firstSeparator, m_tabs, secondSeparator, saying, buttons})
        layout->addWidget(wide, row++, 0, 1, creditColumns);

    // The size is fitted to the finished layout first and then frozen; the other way round the
    // dialog would keep a size from before the layout.
    adjustSize();
    setFixedSize(size());
}

QtDialogAbout::~QtDialogAbout() = default;

QString QtDialogAbout::processorName() const
{
    return processorNameText(platform::processorBrand());
}

// Asked for once, when the Processor page is created, so the figure shown stays as it was then.
double QtDialogAbout::processorSpeed() const
{
    return platform::measureProcessorSpeedGHz();
}

platform::MemoryStatus QtDialogAbout::memoryStatus() const
{
    return platform::memoryStatus();
}

// The first show starts the refresh timer; it runs until the dialog ends, and a later
// show (after a hide) does not start a second one.
void QtDialogAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // 0 stands for no timer. startTimer() also returns 0 when it fails, so the next show then
    // tries again.
    if (m_memoryTimer == 0)
        m_memoryTimer = startTimer(memoryRefreshMsecs, Qt::CoarseTimer);
}

void QtDialogAbout::timerEvent(QTimerEvent* event)
{
    QDialog::timerEvent(event);
    // The event's timer id is not compared, so a second timer started on this dialog would refresh
    // the memory figures as well.
    refreshMemory();
}

QWidget* QtDialogAbout::createSystemPage()
{
    // Both place markers at once, so a first value holding "%2" stays as it is.
    return createRowsPage(
        m_tabs, {
                    {QStringLiteral("Boot unique ID:"), identifierText(QSysInfo::bootUniqueId())},
                    {QStringLiteral("Build Qt architecture:"), QSysInfo::buildAbi()},
                    {QStringLiteral("Build CPU architecture:"),
                     QStringLiteral("%1 (Current %2)")
                         .arg(QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture())},
                    {QStringLiteral("Kernel:"),
                     QStringLiteral("%1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion())},
                    {QStringLiteral("Machine host name:"), QSysInfo::machineHostName()},
                    {QStringLiteral("Machine unique ID:"), identifierText(QSysInfo::machineUniqueId())},
                    {QStringLiteral("Product name:"), QSysInfo::prettyProductName()},
                });
}

QWidget* QtDialogAbout::createProcessorPage()
{
    return createRowsPage(
        m_tabs, {
                    {QStringLiteral("Name:"), processorName()},
                    {QStringLiteral("Speed:"), processorSpeedText(processorSpeed())},
                    {QStringLiteral("Logical count:"), QStringLiteral("%1").arg(QThread::idealThreadCount())},
                });
}

// Empty until the first refresh tick with this tab current.
QWidget* QtDialogAbout::createMemoryPage()
{
    // Does not go through createRowsPage(), because refreshMemory() has to reach these labels
    // again later and so needs them as members.
    auto* page = new QGroupBox(m_tabs);
    m_installed = new QLabel(page);
    m_physical = new QLabel(page);
    m_virtual = new QLabel(page);
    m_virtualExtended = new QLabel(page);
    m_pageFile = new QLabel(page);
    auto* layout = new QFormLayout(page);
    layout->addRow(QStringLiteral("Installed:"), m_installed);
    layout->addRow(QStringLiteral("Physical:"), m_physical);
    layout->addRow(QStringLiteral("Virtual:"), m_virtual);
    layout->addRow(QStringLiteral("Virtual extended:"), m_virtualExtended);
    layout->addRow(QStringLiteral("Page file memory:"), m_pageFile);
    return page;
}

QWidget* QtDialogAbout::createOpenGLPage()
{
    auto* page = new QGroupBox(m_tabs);
    // The order here is the order on the page.
    const std::pair<const char*, GLenum> strings[] = {
        {"Renderer: %1", GL_RENDERER},
        {"Vendor: %1", GL_VENDOR},
        {"Version: %1", GL_VERSION},
        {"Shading language version: %1", GL_SHADING_LANGUAGE_VERSION},
    };
    std::vector<QLabel*> labels;
    for (const auto& string : strings)
        labels.push_back(
            new QLabel(QString::fromLatin1(string.first).arg(driverString(string.second)), page));
    auto* layout = new QFormLayout(page);
    // A single widget spans both columns, as the name and the value are already one text.
    for (QLabel* label : labels)
        layout->addRow(label);
    return page;
}

// Only while the Memory tab is current; otherwise the labels keep what they showed.
void QtDialogAbout::refreshMemory()
{
    // Spares the system queries while nobody can see the result. After a switch to the tab, the
    // figures follow with the next tick, up to about a second later.
    if (m_tabs->currentIndex() != memoryTabIndex)
        return;
    m_installed->setText(installedMemoryText(platform::installedMemoryKiB()));
    // Read once for the four labels below, so that they show the same moment.
    const platform::MemoryStatus status = memoryStatus();
    m_physical->setText(memoryUsageText(status.availPhys, status.totalPhys));
    m_virtual->setText(memoryUsageText(status.availVirtual, status.totalVirtual));
    // Only the available amount is shown here; the other three lines set it against a total.
    m_virtualExtended->setText(memoryAmountText(status.availExtendedVirtual));
    m_pageFile->setText(memoryUsageText(status.availPageFile, status.totalPageFile));
}
