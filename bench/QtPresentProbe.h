#pragma once

#include "render/QtVorlan.h"

#include <QElapsedTimer>
#include <QVector>

// An effect widget on screen whose program never loads, so that a frame is only the
// clear: from the start of its paint to the toolkit's frameSwapped is what putting a
// frame on screen costs at that size (multisample resolve, composition, buffer swap).
class QtPresentProbe : public QtVorlan
{
    Q_OBJECT
public:
    QtPresentProbe(const QSize& size, int samples);

    // Milliseconds from paint to swap of each of `frames` frames; empty on timeout.
    QVector<double> measure(int frames);

protected:
    void paintGL() override;

private:
    QElapsedTimer m_clock;
    qint64 m_paintNs = -1;
};
