#pragma once

#include "platform/Platform.h"
#include "render/QtVorlan.h"

#include <QBasicTimer>

// The effect drawn inside a window of another process: the preview pane of the
// display settings, or the window a screensaver host hands over. The preview's native
// window becomes a child of that host window, covers the host's client area as that
// changes size, ignores input, and ends the application once it is no longer inside
// the host (the host destroyed it, or took it out).
class QtPreview : public QtVorlan
{
    Q_OBJECT
public:
    explicit QtPreview(platform::NativeWindow parentWindow, QWidget* parent = nullptr);

    platform::NativeWindow parentWindow() const { return m_parentWindow; }
    // False when the host refused to take the preview in (for one, a handle that
    // names no window); the preview must then not be shown, or it would appear as
    // a stray window of its own on the desktop.
    bool isEmbedded() const { return m_embedded; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void followParentWindow();
    void fitParentWindow();

    platform::NativeWindow m_parentWindow = 0;
    platform::NativeWindow m_window = 0;
    QBasicTimer m_followTimer;
    bool m_embedded = false;
};
