#pragma once

#include "platform/Platform.h"
#include "render/QtVorlan.h"

#include <memory>

class QTimer;

// The effect drawn inside a window of another process: the preview pane of the
// display settings, or the window a screensaver host hands over. The preview's native
// window becomes a child of that host window at the host's client size, keeps that
// size, ignores input, and ends the application once the host window is gone.
class QtPreview : public QtVorlan
{
    Q_OBJECT
public:
    explicit QtPreview(platform::NativeWindow parentWindow, QWidget* parent = nullptr);
    ~QtPreview() override;

    platform::NativeWindow parentWindow() const { return m_parentWindow; }
    // False when the host refused to take the preview in (for one, a handle that
    // names no window); the preview must then not be shown, or it would appear as
    // a stray window of its own on the desktop.
    bool isEmbedded() const { return m_embedded; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkParentWindow();

    platform::NativeWindow m_parentWindow = 0;
    std::unique_ptr<QTimer> m_checkTimer;
    bool m_embedded = false;
};
