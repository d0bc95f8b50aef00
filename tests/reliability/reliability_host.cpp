// A stand-in for a screensaver host: a window of its own in a process of its own, so a
// test can kill the process. Prints the window id, then serves events until killed;
// with --resize it also changes its window's size every 20 ms.
//
//     reliability-host WIDTH HEIGHT [--resize]

#include <X11/Xlib.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const unsigned width = unsigned(std::atoi(argv[1]));
    const unsigned height = unsigned(std::atoi(argv[2]));
    const bool resize = argc > 3 && std::strcmp(argv[3], "--resize") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, width, height, 0, 0, 0x446688);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);

    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (unsigned step = 0;; ++step) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (resize) {
            XResizeWindow(display, window, width + step % 40, height + step % 30);
            XFlush(display);
        }
        poll(&connection, 1, 20);
    }
}
