#pragma once

#include <QFrame>

// A thin sunken horizontal rule between groups of controls.
class QtFrameSeparator : public QFrame
{
    Q_OBJECT
public:
    explicit QtFrameSeparator(QWidget* parent = nullptr);
    ~QtFrameSeparator() override;
};
