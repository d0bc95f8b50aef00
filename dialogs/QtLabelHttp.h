#pragma once

#include <QLabel>

// A rich-text label whose links open in the desktop's default handler, by mouse or
// by keyboard (Tab to a link, Enter to open it).
class QtLabelHttp : public QLabel
{
    Q_OBJECT
public:
    explicit QtLabelHttp(QWidget* parent = nullptr);
    explicit QtLabelHttp(const QString& text, QWidget* parent = nullptr);
    ~QtLabelHttp() override;
};
