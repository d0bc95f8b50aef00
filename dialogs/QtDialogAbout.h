#pragma once

#include "platform/Platform.h"

#include <QDialog>

class QLabel;
class QTabWidget;

// Credits and a summary of the machine: operating system, processor, memory and the
// OpenGL driver. The memory figures refresh once a second while their tab is showing.
class QtDialogAbout : public QDialog
{
    Q_OBJECT
public:
    explicit QtDialogAbout(QWidget* parent = nullptr);
    ~QtDialogAbout() override;

    // The processor's brand text, trimmed; empty where the processor gives none.
    QString processorName() const;
    // Cycles counted over a busy-wait of 1/32 s, in GHz (whole megahertz).
    double processorSpeed() const;
    // The memory figures, in bytes; zeros where they cannot be read.
    platform::MemoryStatus memoryStatus() const;

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createSystemPage();
    QWidget* createProcessorPage();
    QWidget* createMemoryPage();
    QWidget* createOpenGLPage();
    void refreshMemory();

    // The memory refresh timer's id, 0 before the first show.
    int m_memoryTimer = 0;
    // All owned by the dialog through the parent chain.
    QTabWidget* m_tabs = nullptr;
    QLabel* m_installed = nullptr;
    QLabel* m_physical = nullptr;
    QLabel* m_virtual = nullptr;
    QLabel* m_virtualExtended = nullptr;
    QLabel* m_pageFile = nullptr;
};
