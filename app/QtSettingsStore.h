#pragma once

#include "app/Effects.h"

#include <QString>

#include <memory>

class QSettings;
class QVariant;

// The per-user settings store with its five options: the effect index, the close
// policy, how often the effect changes, the resolution the effect is drawn at and
// whether each screen shows an effect of its own. On X11 it is the file
// $XDG_CONFIG_HOME/vorlan.conf; anything else found at that path (a folder, a FIFO, a
// device, a link to one) reads as the defaults and is never written. On Windows it is
// the registry.
class QtSettingsStore
{
public:
    struct Options
    {
        bool manualClose = false;
        int shader = 0;
        // Minutes between changes of effect; 0 never changes it.
        int cycleMinutes = 0;
        // The share of the window's width and height drawn, in percent: 100 every
        // pixel, 25 to 99 a fixed share, 0 chosen automatically.
        int resolution = fullResolution;
        // A different effect on each screen of the saver; the same everywhere when false.
        bool differentEffects = false;
    };

    // `value` as an interval read from the store: a whole number of minutes from 0 to
    // maximumCycleMinutes, anything else (no number, a fraction, out of range) is 0.
    static int cycleMinutesFrom(const QVariant& value);
    // `value` as a resolution read from the store: 0 or a whole number from
    // lowestResolution to 100, anything else is 100.
    static int resolutionFrom(const QVariant& value);
    // `value` as a yes or no read from the store, the reading of every flag: the texts
    // true, yes, on and 1 (in any case, blanks around them ignored), a true boolean or the
    // number 1 (a registry DWORD) are true; false, no, off, 0, an empty text, a false
    // boolean or the number 0 are false; anything else, a missing key included, is
    // `absent`, the option's default.
    static bool flagFrom(const QVariant& value, bool absent);

    QtSettingsStore();
    ~QtSettingsStore();

    // The stored options; the defaults where the store cannot be read.
    Options load() const;
    // Stores the options where they differ from what the store holds, keeping every
    // other group and key; an unchanged store is not rewritten. An interval of 0, the
    // full resolution and the same effect everywhere are written only over a value
    // stored before, so a store that never had those keys keeps the keys it had.
    void save(const Options& options) const;

private:
    // Null when something other than a regular file is where the store's file belongs.
    std::unique_ptr<QSettings> open() const;

    // The store's file, empty where the store is no file (the registry).
    QString m_filePath;
};
