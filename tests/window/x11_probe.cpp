// A small X11 helper for the window tests, asking the X server what a user
// would see: whether the pointer is visible, and a window manager's polite
// request to close a window.
//   x11_probe pointer      prints "hidden" or "visible"
//   x11_probe close WID    sends WM_DELETE_WINDOW to the window
//   x11_probe window W H   makes a window of that size at the top-left
//                          corner, prints its id and keeps it until killed
//   x11_probe saver        prints "on" or "off": whether the server's screen
//                          saver is on
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "pointer") == 0) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    bool visible = false;
    for (int i = 0; image && i < image->width * image->height; ++i) {
      if ((image->pixels[i] >> 24) & 0xff) visible = true;  // any opaque pixel
    }
    std::puts(visible ? "visible" : "hidden");
    if (image) XFree(image);
  } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    const Window window = std::strtoul(argv[2], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
  } else if (argc == 4 && std::strcmp(argv[1], "window") == 0) {
    const Window window = XCreateSimpleWindow(
        display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(std::atoi(argv[2])),
        static_cast<unsigned>(std::atoi(argv[3])), 0, 0, BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
      XEvent event;
      XNextEvent(display, &event);
    }
  } else if (argc == 2 && std::strcmp(argv[1], "saver") == 0) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
      std::fprintf(stderr, "x11_probe: the server has no screen saver extension\n");
      return 1;
    }
    std::puts(info->state == ScreenSaverOn ? "on" : "off");
    XFree(info);
  } else {
    std::fprintf(stderr, "usage: x11_probe pointer | close WID | window W H | saver\n");
    return 2;
  }
  XCloseDisplay(display);
  return 0;
}
