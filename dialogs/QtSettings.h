#pragma once

#include <QBasicTimer>
#include <QDate>
#include <QDialog>

#include <memory>

class QtVorlan;

// The settings dialog: the effect list, how often the saver changes the effect and the
// close policy, with a live preview of the chosen effect. Every change shows at once and
// is stored when the event loop next turns; the choices are stored again when the dialog
// is destroyed, however it was closed.
class QtSettings : public QDialog
{
    Q_OBJECT
public:
    explicit QtSettings(QWidget* parent = nullptr);
    ~QtSettings() override;

    // The day this program was compiled; invalid if the compiler's date text is not understood.
    QDate buildDate() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void showAbout();
    // Stores the choices when the event loop next turns, once however often it is asked.
    void storeSoon();

    // Owned by the group box, or by m_unshownPreview where no OpenGL context can be had.
    QtVorlan* m_preview = nullptr;
    std::unique_ptr<QtVorlan> m_unshownPreview;
    QBasicTimer m_store;
};
