#include "dialogs/QtSettings.h"

#include "Links.h"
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
#include <QStyle>

#include <memory>

QtSettings::QtSettings(QWidget* parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("QtSettings"));

    auto* buildLabel = new QLabel(builtOnText(buildDate()), this);

    auto* group = new QGroupBox(this);
    m_preview = new QtVorlan(group);

    auto* effects = new QComboBox(group);
    const char* const effectNames[] = {
        "R-Ezerezu vorlan 1", "R-Ezerezu vorlan 2",  "R-Ezerezu vorlan 3",  "R-Ezerezu vorlan 6",
        "R-Ezerezu vorlan 8", "R-Ezerezu vorlan 13", "R-Ezerezu vorlan 14", "R-Ezerezu vorlan 15",
    };
    for (const char* name : effectNames)
        effects->addItem(QLatin1String(name));
    // A stored index outside the list leaves no entry current.
    effects->setCurrentIndex(m_preview->shader());
    // Connected after the preselection, so opening the dialog does not reload the program.
    connect(effects, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_preview->setShader(index); });

    auto* separator = new QtFrameSeparator(group);

    auto* manualClose = new QCheckBox(QStringLiteral("Manual close (ALT+F4)"), group);
    manualClose->setChecked(m_preview->manualClose());
    // clicked comes from the user only, so the preset above does not echo back.
    connect(manualClose, &QCheckBox::clicked, this,
            [this](bool checked) { m_preview->setManualClose(checked); });

    auto* groupLayout = new QFormLayout(group);
    groupLayout->addRow(m_preview);
    groupLayout->addRow(effects);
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
    connect(close, &QPushButton::clicked, this, [] { QCoreApplication::quit(); });

    auto* dialogLayout = new QFormLayout(this);
    dialogLayout->addRow(buildLabel);
    dialogLayout->addRow(group);
    dialogLayout->addRow(music);
    dialogLayout->addRow(buttons);

    adjustSize();
    setFixedSize(size());
}

// Runs before the children go, so the preview is still there to save.
QtSettings::~QtSettings()
{
    m_preview->saveSettings();
}

QDate QtSettings::buildDate() const
{
    return parseBuildDate(QStringLiteral(__DATE__));
}

void QtSettings::showAbout()
{
    // The About dialog reads the driver strings from the current OpenGL context;
    // make that the preview's, so they name the driver that draws it.
    m_preview->makeCurrent();
    auto about = std::make_unique<QtDialogAbout>(this);
    about->exec();
}
