#include "dialogs/QtSettings.h"

#include "Links.h"
#include "app/Effects.h"
#include "dialogs/BuildDate.h"
#include "dialogs/QtDialogAbout.h"
#include "dialogs/QtFrameSeparator.h"
#include "dialogs/QtLabelHttp.h"
#include "dialogs/SystemFigures.h"
#include "render/QtVorlan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <cstdio>
#include <memory>

namespace {
// The fewest bits per pixel the toolkit draws widgets with on X11.
constexpr int minimumPaintableDepth = 15;

// The resolutions the dialog offers, with their names.
struct ResolutionChoice
{
    int percent;
    const char* name;
};
constexpr ResolutionChoice resolutionChoices[] = {
    {fullResolution, "Full"},      {automaticResolution, "Automatic"}, {75, "Three quarters"}, {50, "Half"},
    {lowestResolution, "Quarter"},
};

// The resolution list, the `current` one chosen. A share stored by other means than
// this list (a hand-edited store) gets an entry of its own among the shares.
QComboBox* resolutionList(int current, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("resolution"));
    for (const ResolutionChoice& choice : resolutionChoices)
        list->addItem(QLatin1String(choice.name), choice.percent);
    if (list->findData(current) < 0) {
        int position = list->count();
        for (int i = 0; i < list->count(); ++i) {
            const int percent = list->itemData(i).toInt();
            if (percent != automaticResolution && percent < current) {
                position = i;
                break;
            }
        }
        list->insertItem(position, QStringLiteral("%1 %").arg(current), current);
    }
    list->setCurrentIndex(list->findData(current));
    return list;
}
} // namespace

QtSettings::QtSettings(QWidget* parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("QtSettings"));

    auto* buildLabel = new QLabel(builtOnText(buildDate()), this);

    auto* group = new QGroupBox(this);
    // An effect widget has the toolkit compose the whole window through OpenGL; where no
    // context can be had, nothing of the window would show. The widget then stays out of
    // the window, never shown, and keeps only the choices.
    QWidget* picture = nullptr;
    if (QtVorlan::canCreateContext()) {
        m_preview = new QtVorlan(group);
        picture = m_preview;
    } else {
        m_unshownPreview = std::make_unique<QtVorlan>();
        m_preview = m_unshownPreview.get();
        auto* noPicture =
            new QLabel(QStringLiteral("No live preview: this display offers no OpenGL."), group);
        noPicture->setAlignment(Qt::AlignCenter);
        noPicture->setWordWrap(true);
        noPicture->setMinimumSize(m_preview->minimumSizeHint());
        picture = noPicture;
    }

    auto* effects = new QComboBox(group);
    for (const Effect& effect : ::effects)
        effects->addItem(QLatin1String(effect.title));
    // A stored index outside the list leaves no entry current.
    effects->setCurrentIndex(m_preview->shader());
    // Connected after the preselection, so opening the dialog does not reload the program.
    connect(effects, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_preview->setShader(index); });

    // Created between the list and the check box: the tab order follows.
    auto* cycle = new QSpinBox(group);
    cycle->setObjectName(QStringLiteral("cycleMinutes"));
    cycle->setRange(0, maximumCycleMinutes);
    cycle->setSpecialValueText(QStringLiteral("Never"));
    cycle->setSuffix(QStringLiteral(" min"));
    // A stored interval outside the range has been read as 0 already.
    cycle->setValue(m_preview->cycleMinutes());
    // The preview keeps the chosen effect: the interval is only stored.
    connect(cycle, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int minutes) { m_preview->setCycleMinutes(minutes); });

    // Created in the order of the rows: the tab order follows.
    QComboBox* resolution = resolutionList(m_preview->resolution(), group);
    // The live preview draws at the resolution chosen, as it draws the effect chosen.
    connect(resolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, resolution](int index) { m_preview->setResolution(resolution->itemData(index).toInt()); });

    // The saver's choice alone: the live preview is one window.
    auto* differentEffects = new QCheckBox(QStringLiteral("A different effect on each screen"), group);
    differentEffects->setObjectName(QStringLiteral("differentEffects"));
    differentEffects->setChecked(m_preview->differentEffects());
    connect(differentEffects, &QCheckBox::clicked, this,
            [this](bool checked) { m_preview->setDifferentEffects(checked); });

    auto* separator = new QtFrameSeparator(group);

    auto* manualClose = new QCheckBox(QStringLiteral("Manual close (ALT+F4)"), group);
    manualClose->setChecked(m_preview->manualClose());
    // clicked comes from the user only, so the preset above does not echo back.
    connect(manualClose, &QCheckBox::clicked, this,
            [this](bool checked) { m_preview->setManualClose(checked); });

    auto* groupLayout = new QFormLayout(group);
    groupLayout->addRow(picture);
    groupLayout->addRow(effects);
    groupLayout->addRow(QStringLiteral("Change effect every"), cycle);
    groupLayout->addRow(QStringLiteral("Resolution"), resolution);
    groupLayout->addRow(differentEffects);
    groupLayout->addRow(separator);
    groupLayout->addRow(manualClose);

    auto* music = new QtLabelHttp(
        anchorHtml(
            QLatin1String(links::music),
            QStringLiteral("<html>&#9834; &#9835;</html> Recommended tune <html>&#9833; &#9836;</html>")),
        this);
    music->setAlignment(Qt::AlignCenter);
    QFont musicFont = music->font();
    musicFont.setWeight(QFont::Bold);
    music->setFont(musicFont);

    auto* buttons = new QDialogButtonBox(this);
    auto* about = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogInfoView),
                                  QStringLiteral("About..."), buttons);
    buttons->addButton(about, QDialogButtonBox::ActionRole);
    connect(about, &QPushButton::clicked, this, &QtSettings::showAbout);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Ends every event loop, the modal one of this dialog included; the owner then
    // deletes the dialog, which stores the choices.
    // Ends the dialog's own loop too (Qt 6's quit() would not, outside the application's).
    connect(close, &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });

    auto* dialogLayout = new QFormLayout(this);
    dialogLayout->addRow(buildLabel);
    dialogLayout->addRow(group);
    dialogLayout->addRow(music);
    dialogLayout->addRow(buttons);

    adjustSize();
    setFixedSize(size());

    // The toolkit has no image format for the visuals of a display of fewer than 15
    // bits (8-bit palettes among them): every widget's painting fails there, and the
    // frame of a group box then crashes. The dialog stays unpainted but keeps working
    // from the keyboard, Escape included.
    const int depth = screen() ? screen()->depth() : 0;
    if (depth > 0 && depth < minimumPaintableDepth) {
        setUpdatesEnabled(false);
        std::fprintf(stderr, "vorlan: the settings dialog cannot be drawn on this %d-bit display\n", depth);
    }
}

// Runs before the children go, so the preview is still there to save.
QtSettings::~QtSettings()
{
    m_preview->saveSettings();
}

QDate QtSettings::buildDate() const
{
#ifdef VORLAN_BUILD_DATE
    return parseBuildDate(QStringLiteral(VORLAN_BUILD_DATE));
#else
    return parseBuildDate(QStringLiteral(__DATE__));
#endif
}

void QtSettings::showAbout()
{
    // The About dialog reads the driver strings from the current OpenGL context;
    // make that the preview's, so they name the driver that draws it.
    m_preview->makeCurrent();
    auto about = std::make_unique<QtDialogAbout>(this);
    about->exec();
}
