#include "app/QtSettingsStore.h"

#include "app/Effects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char* const shaderKey = "Shader";
const char* const manualCloseKey = "ManualClose";
const char* const cycleMinutesKey = "CycleMinutes";
const char* const resolutionKey = "Resolution";
const char* const differentEffectsKey = "DifferentEffects";

// Organization and application names as the store was always opened: the whole store
// in one file named after the application.
QString organization()
{
    return QCoreApplication::applicationName();
}

// The file the toolkit's native per-user store uses, computed without opening it: the
// toolkit reads the file as soon as the store object exists, and reading a FIFO blocks.
QString nativeFilePath()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           organization() + QLatin1String(".conf");
#endif
}

// True where `key` already holds `value` as the store writes it.
bool holds(const QSettings& store, const char* key, const QVariant& value)
{
    const QString name = QLatin1String(key);
    return store.contains(name) && store.value(name).toString() == value.toString();
}

// True where the store need not be written for `key`: it holds `value` already, or
// `value` is the default that a store without the key stands for.
bool keeps(const QSettings& store, const char* key, const QVariant& value, const QVariant& absent)
{
    return holds(store, key, value) || (value == absent && !store.contains(QLatin1String(key)));
}

// A whole decimal number, as the registry (a number) or the file (a text) hands it over.
int wholeNumber(const QVariant& value, bool* ok)
{
    return value.toString().toInt(ok, 10);
}

} // namespace

int QtSettingsStore::resolutionFrom(const QVariant& value)
{
    bool ok = false;
    const int percent = wholeNumber(value, &ok);
    return ok && isResolution(percent) ? percent : fullResolution;
}

bool QtSettingsStore::flagFrom(const QVariant& value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    if (wholeNumber(value, &ok) == 1 && ok)
        return true;
    return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int QtSettingsStore::cycleMinutesFrom(const QVariant& value)
{
    bool ok = false;
    const int minutes = wholeNumber(value, &ok);
    return ok && minutes >= 0 && minutes <= maximumCycleMinutes ? minutes : 0;
}

QtSettingsStore::QtSettingsStore() : m_filePath(nativeFilePath()) {}

QtSettingsStore::~QtSettingsStore() = default;

std::unique_ptr<QSettings> QtSettingsStore::open() const
{
    // A missing file is fine: the toolkit creates it on the first save. A link to a
    // regular file is followed; a link to anything else is not.
    if (!m_filePath.isEmpty()) {
        const QFileInfo file(m_filePath);
        if ((file.exists() || file.isSymLink()) && !file.isFile())
            return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::UserScope, organization(), QString());
}

QtSettingsStore::Options QtSettingsStore::load() const
{
    Options options;
    const std::unique_ptr<QSettings> store = open();
    if (!store)
        return options;
    options.manualClose = store->value(QLatin1String(manualCloseKey), options.manualClose).toBool();
    options.shader = store->value(QLatin1String(shaderKey), options.shader).toInt();
    options.cycleMinutes = cycleMinutesFrom(store->value(QLatin1String(cycleMinutesKey)));
    options.resolution = resolutionFrom(store->value(QLatin1String(resolutionKey)));
    options.differentEffects = flagFrom(store->value(QLatin1String(differentEffectsKey)));
    return options;
}

void QtSettingsStore::save(const Options& options) const
{
    const std::unique_ptr<QSettings> store = open();
    if (!store)
        return;
    const QVariant manualClose(options.manualClose);
    const QVariant shader(options.shader);
    const QVariant cycleMinutes(options.cycleMinutes);
    const QVariant resolution(options.resolution);
    const QVariant differentEffects(options.differentEffects);
    // Never changing, every pixel and one effect everywhere are what a store without
    // those keys means already.
    const bool cycleKept = keeps(*store, cycleMinutesKey, cycleMinutes, QVariant(0));
    const bool resolutionKept = keeps(*store, resolutionKey, resolution, QVariant(fullResolution));
    const bool differentKept = keeps(*store, differentEffectsKey, differentEffects, QVariant(false));
    if (holds(*store, manualCloseKey, manualClose) && holds(*store, shaderKey, shader) && cycleKept &&
        resolutionKept && differentKept)
        return;
    store->setValue(QLatin1String(manualCloseKey), manualClose);
    store->setValue(QLatin1String(shaderKey), shader);
    if (!cycleKept)
        store->setValue(QLatin1String(cycleMinutesKey), cycleMinutes);
    if (!resolutionKept)
        store->setValue(QLatin1String(resolutionKey), resolution);
    if (!differentKept)
        store->setValue(QLatin1String(differentEffectsKey), differentEffects);
}
