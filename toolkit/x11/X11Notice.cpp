/*
 * Shows a message in a plain window using core Xlib calls, and runs its own event loop until the
 * box is dismissed. The text is wrapped before the window exists, because the number of lines sets
 * the button's place and the window's height. Text and button are drawn in answer to Expose
 * events, and the font, context and window are released once the loop ends.
 */
#include "toolkit/x11/X11Notice.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tk {

namespace {

// Words wrapped to lines of at most width pixels.
std::vector<std::string> Wrap(XFontStruct* font, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  // The end position itself is allowed, so an empty text takes one pass and gives no lines. For
  // "ab", end is 2, at becomes 3 and the loop stops.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string word(text.substr(at, end - at));
    std::string longer = line;
    if (!longer.empty()) longer += ' ';
    longer += word;
    // A line is broken only when it already holds something, so a word wider than the box gets a
    // line to itself instead of an empty one before it.
    if (!line.empty() &&
        XTextWidth(font, longer.c_str(), static_cast<int>(longer.size())) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    // Pushed even when empty, so two line breaks in a row leave a blank line.
    if (end < text.size() && text[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void ShowX11Notice(_XDisplay* display, std::string_view caption, std::string_view text) {
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  if (!font) return;
  const int screen = DefaultScreen(display);
  const unsigned long black = BlackPixel(display, screen);
  const unsigned long white = WhitePixel(display, screen);
  const int lineHeight = font->ascent + font->descent + 2;
  const int textWidth = 360;
  const std::vector<std::string> lines = Wrap(font, text, textWidth);
  const int width = textWidth + 40;
  // Three lines of 15 pixels put the button at 20 + 45 + 16 = 81 and make the window 121 high.
  const int buttonTop = 20 + static_cast<int>(lines.size()) * lineHeight + 16;
  const int height = buttonTop + 24 + 16;
  const int left = (DisplayWidth(display, screen) - width) / 2;
  const int top = (DisplayHeight(display, screen) - height) / 2;

  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), left, top, width,
                                            height, 1, black, white);
  const std::string title(caption);
  XStoreName(display, window, title.c_str());
  XSizeHints hints{};
  hints.flags = PPosition | PMinSize | PMaxSize;
  hints.x = left;
  hints.y = top;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display, window, &hints);
  Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // With this protocol the window manager sends a ClientMessage when the box is closed, instead of
  // cutting the connection.
  XSetWMProtocols(display, window, &closeAtom, 1);
  // Chosen before the window is mapped, or the first Expose could be missed and the box stay
  // blank.
  XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask);
  XMapRaised(display, window);

  XGCValues values{};
  values.foreground = black;
  values.background = white;
  values.font = font->fid;
  GC gc = XCreateGC(display, window, GCForeground | GCBackground | GCFont, &values);
  const int buttonLeft = (width - 80) / 2;
  for (bool open = true; open;) {
    XEvent e;
    XNextEvent(display, &e);
    switch (e.type) {
      case Expose:
        // count is the number of Expose events still to follow; the whole box is drawn once, at
        // the last.
        if (e.xexpose.count != 0) break;
        for (std::size_t i = 0; i < lines.size(); ++i)
          XDrawString(display, window, gc, 20, 20 + font->ascent + static_cast<int>(i) * lineHeight,
                      lines[i].c_str(), static_cast<int>(lines[i].size()));
        XDrawRectangle(display, window, gc, buttonLeft, buttonTop, 80, 24);
        XDrawString(display, window, gc, buttonLeft + (80 - XTextWidth(font, "OK", 2)) / 2,
                    buttonTop + 12 + (font->ascent - font->descent) / 2, "OK", 2);
        break;
      case KeyPress:
      case ButtonPress: open = false; break;
      case ClientMessage: open = static_cast<Atom>(e.xclient.data.l[0]) != closeAtom; break;
      default: break;
    }
  }
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XFreeFont(display, font);
  XSync(display, False);
}

}  // namespace tk
