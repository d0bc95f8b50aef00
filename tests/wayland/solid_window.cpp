// A full-screen window of one plain colour on the first screen, or on the screen whose
// index is the argument, for the Wayland end-to-end test: what vorlan's overlay must
// cover and its background must stay under.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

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
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int screen = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (screen > 0 && screen < screens.size()) {
        // Qt 6 takes the full-screen output from where the window lies, not from its
        // screen alone.
        window.setScreen(screens[screen]);
        window.setGeometry(screens[screen]->geometry());
    }
    window.showFullScreen();
    return application.exec();
}
