#pragma once

#include "app/Effects.h"

#include <QString>

#include <memory>

class QSettings;
class QVariant;

// The per-user settings store with its four options: the effect index, the close
// policy, how often the effect changes and the resolution the effect is drawn at. On X11 it is the file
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
    };

    // `value` as an interval read from the store: a whole number of minutes from 0 to
    // maximumCycleMinutes, anything else (no number, a fraction, out of range) is 0.
    static int cycleMinutesFrom(const QVariant& value);
    // `value` as a resolution read from the store: 0 or a whole number from
    // lowestResolution to 100, anything else is 100.
    static int resolutionFrom(const QVariant& value);

    QtSettingsStore();
    ~QtSettingsStore();

    // The stored options; the defaults where the store cannot be read.
    Options load() const;
    // Stores the options where they differ from what the store holds, keeping every
    // other group and key; an unchanged store is not rewritten. An interval of 0 and
    // the full resolution are written only over a value stored before, so a store that
    // never had those keys keeps the keys it had.
    void save(const Options& options) const;

private:
    // Null when something other than a regular file is where the store's file belongs.
    std::unique_ptr<QSettings> open() const;

    // The store's file, empty where the store is no file (the registry).
    QString m_filePath;
};
