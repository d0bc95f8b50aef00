// A full-screen window of one plain colour on the first screen, for the Wayland end-to-end
// test: what vorlan's overlay must cover and its background must stay under.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class SolidWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(255, 0, 255));
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    SolidWindow window;
    window.showFullScreen();
    return application.exec();
}
