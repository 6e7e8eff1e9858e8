#include "toolkit/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/EventQueue.h"
#include "toolkit/Utf8.h"
#include "toolkit/sdl/X11Icons.h"
#include "toolkit/sdl/X11Keys.h"

namespace tk {
namespace {

constexpr int kJoyErrParms = 165;  // what the platform's joystick service answers for no stick

// SDL's keys as the platform's virtual-key codes; 0 for keys the game cannot see.
std::uint16_t VirtualKey(const SDL_Keysym& k) {
  switch (k.scancode) {
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_KP_0: return 96;
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_KP_1 && k.scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<std::uint16_t>(97 + (k.scancode - SDL_SCANCODE_KP_1));
  }
  const SDL_Keycode s = k.sym;
  if (s >= SDLK_a && s <= SDLK_z) return static_cast<std::uint16_t>('A' + (s - SDLK_a));
  if (s >= SDLK_0 && s <= SDLK_9) return static_cast<std::uint16_t>('0' + (s - SDLK_0));
  if (s >= SDLK_F1 && s <= SDLK_F12) return static_cast<std::uint16_t>(vk::F1 + (s - SDLK_F1));
  switch (s) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN: return vk::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
  }
}

ShiftState ShiftOf(Uint16 mod) {
  ShiftState s;
  s.shift = (mod & KMOD_SHIFT) != 0;
  s.ctrl = (mod & KMOD_CTRL) != 0;
  s.alt = (mod & KMOD_ALT) != 0;
  return s;
}

// Rows fromRow..toRow-1 of our picture at factor k with its top-left corner at (ox, oy) of an
// SDL surface.
void BlitScaled(const Surface& src, SDL_Surface* dst, int k, int ox, int oy, int fromRow = 0,
                int toRow = INT_MAX) {
  if (!dst || src.Width() == 0 || src.Height() == 0) return;
  const SDL_PixelFormat* f = dst->format;
  if (f->BytesPerPixel != 4) {
    SDL_Surface* wrap = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color*>(src.Pixels().data()), src.Width(), src.Height(), 32,
        src.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!wrap) return;
    SDL_Rect to{ox, oy, src.Width() * k, src.Height() * k};
    SDL_BlitScaled(wrap, nullptr, dst, &to);
    SDL_FreeSurface(wrap);
    return;
  }
  if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return;
  const int w = std::min(src.Width(), (dst->w - ox) / k);
  const int h = std::min({src.Height(), (dst->h - oy) / k, toRow});
  // Our 0x00RRGGBB is the X server's usual 24-bit layout: then a row is one plain copy.
  const bool same = f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0 && f->Rloss == 0 &&
                    f->Gloss == 0 && f->Bloss == 0;
  for (int y = std::max(0, fromRow); y < h; ++y) {
    const Color* in = src.Row(y);
    auto* first = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) +
                                            static_cast<std::ptrdiff_t>(y * k + oy) * dst->pitch) +
                  ox;
    Uint32* out = first;
    if (same && k == 1) {
      for (int x = 0; x < w; ++x) out[x] = in[x] | f->Amask;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const Color c = in[x];
      const Uint32 p = (static_cast<Uint32>(RedOf(c) >> f->Rloss) << f->Rshift) |
                       (static_cast<Uint32>(GreenOf(c) >> f->Gloss) << f->Gshift) |
                       (static_cast<Uint32>(BlueOf(c) >> f->Bloss) << f->Bshift) | f->Amask;
      for (int i = 0; i < k; ++i) *out++ = p;
    }
    for (int r = 1; r < k; ++r) {
      auto* row = reinterpret_cast<Uint8*>(first) + static_cast<std::ptrdiff_t>(r) * dst->pitch;
      std::memcpy(row, first, static_cast<std::size_t>(w) * k * 4);
    }
  }
  if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
}

}  // namespace

struct SdlBackend::Impl : Platform {
  struct SdlWin : Win {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    bool onSurface = false;  // the last frame lives only in the window's own surface
  };
  static SdlWin& S(Win& w) { return static_cast<SdlWin&>(w); }
  static const SdlWin& S(const Win& w) { return static_cast<const SdlWin&>(w); }

  explicit Impl(SdlBackend& backend) : b(backend) {}
  SdlBackend& b;

  // Keys held, and when each was last released. SDL's own repeat flag is lost whenever the
  // window with the keyboard goes (full screen on and off): SDL then releases every key by
  // itself, and the auto-repeat comes back as fresh presses, or as a release and a press that
  // arrive together. Releases SDL makes while our windows change, and a press so soon after
  // a release, are the key still held.
  bool keyHeld[SDL_NUM_SCANCODES] = {};
  Uint32 keyReleasedAt[SDL_NUM_SCANCODES] = {};
  static constexpr Uint32 kRepeatGapMs = 20;
  Uint32 changeStart = 0;  // the last change of our windows, in SDL's ticks
  Uint32 changeEnd = 0;

  // Marks the span of a change of windows or display mode; the calls of one switch, close
  // together, make one span.
  struct WindowChange {
    explicit WindowChange(Impl& impl) : impl_(impl) {
      const Uint32 now = SDL_GetTicks();
      if (now - impl_.changeEnd > 50) impl_.changeStart = now;
    }
    ~WindowChange() { impl_.changeEnd = SDL_GetTicks(); }
    Impl& impl_;
  };

  // Keys whose release SDL dropped, to be told once the key is up.
  struct Unreleased {
    bool waiting = false;
    Event up;
    SDL_Keycode sym = 0;
  };
  Unreleased unreleased[SDL_NUM_SCANCODES];
  int waitingReleases = 0;  // entries with waiting set, counted by CheckReleases

  // Queues the releases that have happened since; true while some key is still waited for.
  bool CheckReleases() {
    if (waitingReleases == 0) return false;
    int waiting = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
      Unreleased& u = unreleased[sc];
      if (!u.waiting) continue;
      if (X11KeyDown(AnyWindow(), u.sym) != 0) {
        ++waiting;
        continue;
      }
      u.waiting = false;
      keyHeld[sc] = false;
      keyReleasedAt[sc] = SDL_GetTicks() ? SDL_GetTicks() : 1;
      if (!b.Find(u.up.window)) u.up.window = b.focus_;
      if (u.up.key != 0 && u.up.window != 0) pending.Push(u.up);
    }
    waitingReleases = waiting;
    return waiting > 0;
  }

  // Some window of ours, for questions to the window system.
  SDL_Window* AnyWindow() const {
    if (screen) return screen;
    for (const auto& [id, w] : b.windows_) {
      if (S(*w).sdl) return S(*w).sdl;
    }
    return nullptr;
  }

  // A press of this key waits in SDL's queue.
  static bool PressQueued(SDL_Scancode sc) {
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < n; ++i) {
      if (queued[i].key.keysym.scancode == sc) return true;
    }
    return false;
  }
  // The full-screen window, which shows every window in the mode's space.
  SDL_Window* screen = nullptr;
  Uint32 screenId = 0;
  bool screenDirty = true;

  // The game controller behind a stick when SDL knows its layout; the stick is then its own.
  SDL_GameController* pads[2] = {nullptr, nullptr};
  SDL_Joystick* sticks[2] = {nullptr, nullptr};
  EventQueue pending;
  std::vector<SDL_Window*> spareDialogs;
  SDL_Rect rects_[TileDamage::kRects] = {};  // a frame's damage, as SDL takes it

  DisplayMode Desktop() const override {
    SDL_DisplayMode dm;
    if (!b.ok_ || SDL_GetDesktopDisplayMode(0, &dm) != 0) return {1024, 768, 32};
    int bpp = static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    // A 24-bit depth is kept in 32-bit pixels, as the platform reports it.
    if (bpp == 24 && SDL_BYTESPERPIXEL(dm.format) == 4) bpp = 32;
    return {dm.w, dm.h, bpp};
  }

  std::unique_ptr<Win> NewWin() const override { return std::make_unique<SdlWin>(); }
  bool HasNative(const Win& w) const override { return S(w).sdl != nullptr; }

  SDL_Window* OwnerSdl(const Win& w) const {
    const Win* owner = w.state.owner != 0 ? b.Find(w.state.owner) : nullptr;
    return owner ? S(*owner).sdl : nullptr;
  }

  void OpenNative(WindowId, Win& frame) override {
    SdlWin& w = S(frame);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!w.state.bordered) flags |= SDL_WINDOW_BORDERLESS;
    if (w.state.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    int x = 0, y = 0, width = 0, height = 0;
    b.WindowRect(w, x, y, width, height);
    if (w.state.dialog && !spareDialogs.empty()) {
      w.sdl = spareDialogs.back();
      spareDialogs.pop_back();
      SDL_SetWindowTitle(w.sdl, Utf8FromLatin1(w.caption).c_str());
      SDL_SetWindowSize(w.sdl, width, height);
      SDL_SetWindowPosition(w.sdl, x, y);
    } else {
      w.sdl = SDL_CreateWindow(Utf8FromLatin1(w.caption).c_str(), x, y, width, height, flags);
    }
    if (!w.sdl) {
      std::fprintf(stderr, "vorpa: cannot open a window: %s\n", SDL_GetError());
      return;
    }
    w.sdlId = SDL_GetWindowID(w.sdl);
    NativeIcon(w);
    // A window manager keeps a box above its owner.
    if (SDL_Window* owner = w.state.dialog ? OwnerSdl(w) : nullptr) {
      SDL_SetWindowModalFor(w.sdl, owner);
    }
    SDL_ShowWindow(w.sdl);
    if (w.state.topmost) SDL_SetWindowAlwaysOnTop(w.sdl, SDL_TRUE);
    if (w.hasPixels) Show(w);
    b.RaiseNearerThan(w);
    // A box takes the keys itself: there may be no window manager to give them to it.
    if (w.state.dialog) GiveFocus(w.sdl);
  }

  static void GiveFocus(SDL_Window* window) {
    if (!window) return;
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
  }

  bool NativeHasFocus(const Win& w) const override {
    return (SDL_GetWindowFlags(S(w).sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  void FocusNative(Win& w) override { GiveFocus(S(w).sdl); }
  void RaiseNative(const Win& w) override { SDL_RaiseWindow(S(w).sdl); }

  void NativeCaption(Win& w) override {
    SDL_SetWindowTitle(S(w).sdl, Utf8FromLatin1(w.caption).c_str());
  }

  void NativeTopmost(Win& w) override {
    SDL_SetWindowAlwaysOnTop(S(w).sdl, w.state.topmost ? SDL_TRUE : SDL_FALSE);
  }

  void NativePlace(Win& w, bool resized) override {
    int x = 0, y = 0, width = 0, height = 0;
    b.WindowRect(w, x, y, width, height);
    if (resized) {
      SDL_SetWindowSize(S(w).sdl, width, height);
      // SDL raises a fixed-size window it resizes.
      b.RaiseNearerThan(w);
    }
    SDL_SetWindowPosition(S(w).sdl, x, y);
  }

  void NativeIcon(Win& frame) override {
    SdlWin& w = S(frame);
    if (!w.sdl || w.icon.Width() == 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w.icon.Width(), w.icon.Height(), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    for (int y = 0; y < w.icon.Height(); ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < w.icon.Width(); ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * w.icon.Width() + x;
        const bool clear = at < w.iconMask.size() && w.iconMask[at] != 0;
        row[x] = (clear ? 0u : 0xFF000000u) | (w.icon.Pixel(x, y) & 0xFFFFFFu);
      }
    }
    SDL_SetWindowIcon(w.sdl, s);
    // Task switchers and docks want a large icon as well: whole factors keep the pixels crisp.
    if (w.icon.Width() == w.icon.Height() && s->pitch == w.icon.Width() * 4) {
      constexpr int kFactors[] = {1, 2, 3, 4};
      SetX11WindowIcons(w.sdl, static_cast<const std::uint32_t*>(s->pixels), w.icon.Width(),
                        kFactors, 4);
    }
    SDL_FreeSurface(s);
  }

  void DestroySdl(SdlWin& w) {
    if (!w.sdl) return;
    Keep(w);
    if (w.state.dialog) {
      // Boxes' windows are hidden and kept for the next box. SDL wakes its own event wait with
      // a message to the focused window over a second X connection; destroying that window
      // at once lets the message arrive after it, and Xlib ends the program on the error.
      SDL_HideWindow(w.sdl);
      SDL_SetWindowTitle(w.sdl, "");  // a spare is nobody's box
      spareDialogs.push_back(w.sdl);
    } else {
      SDL_DestroyWindow(w.sdl);
    }
    w.sdl = nullptr;
    w.sdlId = 0;
  }

  void CloseNative(Win& w, bool keep) override {
    if (!keep) S(w).onSurface = false;
    DestroySdl(S(w));
  }

  // The window's surface, when it holds our pixels as they are: then a frame goes straight
  // into it, and the surface itself is the last frame.
  static SDL_Surface* DirectSurface(SdlWin& w, const Surface& client) {
    SDL_Surface* s = SDL_GetWindowSurface(w.sdl);
    if (!s || SDL_MUSTLOCK(s) || s->w != client.Width() || s->h != client.Height()) return nullptr;
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel != 4 || f->Rshift != 16 || f->Gshift != 8 || f->Bshift != 0 ||
        f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0 || f->Amask != 0) {
      return nullptr;
    }
    return s;
  }

  // Copies and sends the parts the drawing says changed; where it does not say, compares the
  // frame with what the surface shows and sends the band of rows that differ.
  bool PresentDirect(Win& frame, const Surface& client, const Rect* damage, int count) override {
    SdlWin& w = S(frame);
    SDL_Surface* s = DirectSurface(w, client);
    if (!s) return false;
    if (damage && w.onSurface) {
      for (int i = 0; i < count; ++i) {
        const Rect& r = damage[i];
        for (int y = r.top; y < r.bottom; ++y) {
          std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch + r.left * 4,
                      client.Row(y) + r.left, static_cast<std::size_t>(r.Width()) * 4);
        }
        rects_[i] = {r.left, r.top, r.Width(), r.Height()};
      }
      if (count > 0) SDL_UpdateWindowSurfaceRects(w.sdl, rects_, count);
      return true;
    }
    int first = 0, last = 0;
    CopyToPlatform(client, s->pixels, s->pitch, w.onSurface, first, last);
    w.onSurface = true;
    w.hasPixels = true;
    if (first < 0) return true;
    const SDL_Rect band{0, first, s->w, last - first};
    SDL_UpdateWindowSurfaceRects(w.sdl, &band, 1);
    return true;
  }

  // Takes the last frame back out of the window's surface, before the surface goes or another
  // way of showing needs it.
  void Keep(Win& frame) override {
    SdlWin& w = S(frame);
    if (!w.onSurface) return;
    w.onSurface = false;
    SDL_Surface* s = w.sdl ? SDL_GetWindowSurface(w.sdl) : nullptr;
    if (!s || s->format->BytesPerPixel != 4) {
      w.hasPixels = false;
      return;
    }
    CopyFromPlatform(s->pixels, s->pitch, s->w, s->h, w.pixels);
  }

  void ShowNative(WindowId, Win& w, int first, int last) override { Show(S(w), first, last); }

  // Shows a window's last frame on its platform window; rows first..last-1 when only they
  // changed.
  void Show(SdlWin& w, int first = 0, int last = INT_MAX) {
    if (w.onSurface && w.sdl) {
      // The surface already holds it.
      SDL_UpdateWindowSurface(w.sdl);
      return;
    }
    if (!w.sdl || !w.hasPixels) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w.sdl);
    if (!surface) return;
    const int k = b.ScaleOf(w);
    BlitScaled(w.pixels, surface, k, 0, 0, first, last);
    if (first <= 0 && last >= w.pixels.Height()) {
      SDL_UpdateWindowSurface(w.sdl);
      return;
    }
    const SDL_Rect band{0, first * k, surface->w, (last - first) * k};
    SDL_UpdateWindowSurfaceRects(w.sdl, &band, 1);
  }

  // A mode the display really has; otherwise the picture is scaled up on a window the size of
  // the desktop.
  bool OpenScreen(const DisplayMode& m, const std::string& caption, bool& real) override {
    SDL_DisplayMode found{};
    bool haveReal = false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count && !haveReal; ++i) {
      SDL_DisplayMode dm;
      if (SDL_GetDisplayMode(0, i, &dm) != 0) continue;
      if (dm.w == m.width && dm.h == m.height &&
          static_cast<int>(SDL_BITSPERPIXEL(dm.format)) == m.bitsPerPixel) {
        found = dm;
        haveReal = true;
      }
    }
    const std::string title = Utf8FromLatin1(caption);
    if (haveReal) {
      screen = SDL_CreateWindow(title.c_str(), 0, 0, m.width, m.height, SDL_WINDOW_FULLSCREEN);
      if (screen && SDL_SetWindowDisplayMode(screen, &found) != 0) {
        SDL_DestroyWindow(screen);
        screen = nullptr;
      }
    }
    real = screen != nullptr;
    if (!screen) {
      // Made the desktop's size from the start: without a window manager nobody resizes it.
      SDL_Rect bounds{0, 0, m.width, m.height};
      SDL_GetDisplayBounds(0, &bounds);
      screen = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    }
    if (!screen) return false;
    screenId = SDL_GetWindowID(screen);
    screenDirty = true;
    SDL_RaiseWindow(screen);
    return true;
  }

  void CloseScreen() override {
    if (screen) SDL_DestroyWindow(screen);
    screen = nullptr;
    screenId = 0;
  }

  void TitleScreen(const std::string& caption) override {
    if (screen) SDL_SetWindowTitle(screen, Utf8FromLatin1(caption).c_str());
  }

  DisplayMode ScreenArea() const override {
    SDL_Surface* surface = screen ? SDL_GetWindowSurface(screen) : nullptr;
    if (!surface) return Desktop();
    return {surface->w, surface->h, 32};
  }

  bool ScreenFresh() const override { return screenDirty; }

  void ShowComposed(const Surface& composed, int k, int left, int top, int y0, int y1) override {
    SDL_Surface* surface = screen ? SDL_GetWindowSurface(screen) : nullptr;
    if (!surface) return;
    if (screenDirty) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      screenDirty = false;
    }
    BlitScaled(composed, surface, k, left, top, y0, y1);
    SDL_UpdateWindowSurface(screen);
  }

  void ApplyCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  WindowId FromSdl(Uint32 sdlId) const {
    if (sdlId == 0) return 0;
    return b.WindowOf(sdlId == screenId, [sdlId](const Win& w) { return S(w).sdlId == sdlId; });
  }

  // A pointer position on an SDL window as a window and its client pixel.
  bool MapPointer(Uint32 sdlId, int px, int py, Event& e) const {
    return b.MapPointer(FromSdl(sdlId), b.full_ && sdlId == screenId, px, py, e);
  }

  // A pad SDL has a mapping for (built in, or from SDL_GAMECONTROLLERCONFIG_FILE) is read by
  // its named controls, whatever order its driver reports them in.
  bool OpenPad(int slot, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return false;
    pads[slot] = SDL_GameControllerOpen(deviceIndex);
    if (!pads[slot]) return false;
    sticks[slot] = SDL_GameControllerGetJoystick(pads[slot]);
    return true;
  }

  bool ClosePad(int slot) {
    if (!pads[slot]) return false;
    SDL_GameControllerClose(pads[slot]);
    pads[slot] = nullptr;
    return true;
  }

  // The left stick, overruled by the D-pad, as the 0..65535 of a joystick's X axis; A is
  // button 1 and B button 2; Start where the pad's mapping has one.
  static void ReadPad(SDL_GameController* pad, JoyState& state) {
    const bool left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const bool right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const int stick = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.x = left && !right   ? 0u
              : right && !left ? 65535u
                               : static_cast<std::uint32_t>(stick + 32768);
    state.buttons = 0;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) state.buttons |= 1;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B)) state.buttons |= 2;
    state.hasStart = SDL_GameControllerHasButton(pad, SDL_CONTROLLER_BUTTON_START) == SDL_TRUE;
    state.start = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0;
  }

  void OpenStick(int deviceIndex) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_Joystick* s : sticks) {
      if (s && SDL_JoystickInstanceID(s) == instance) return;
    }
    for (int slot = 0; slot < 2; ++slot) {
      if (!sticks[slot]) {
        if (!OpenPad(slot, deviceIndex)) sticks[slot] = SDL_JoystickOpen(deviceIndex);
        return;
      }
    }
  }

  void CloseStick(SDL_JoystickID instance) {
    for (int slot = 0; slot < 2; ++slot) {
      SDL_Joystick*& s = sticks[slot];
      if (s && SDL_JoystickInstanceID(s) == instance) {
        if (!ClosePad(slot)) SDL_JoystickClose(s);
        s = nullptr;
      }
    }
    // A third stick plugged in earlier takes the free place.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) != instance) OpenStick(i);
    }
  }

  // A window's event: closing, the focus, or a picture to show again.
  bool TranslateWindow(const SDL_Event& ev, Event& e) {
    e.window = FromSdl(ev.window.windowID);
    if (e.window == 0) return false;
    const bool isScreen = b.full_ && ev.window.windowID == screenId;
    switch (ev.window.event) {
      case SDL_WINDOWEVENT_CLOSE: e.type = EventType::Close; return true;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!isScreen) b.focus_ = e.window;
        e.type = EventType::Activate;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST: e.type = EventType::Deactivate; return true;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        // Shown again at once from the last frame; the form paints afresh as well.
        if (isScreen) {
          screenDirty = true;
          b.ShowScreen();
        } else if (Win* w = b.Find(e.window)) {
          Show(S(*w));
        }
        e.type = EventType::Expose;
        return true;
      default: return false;
    }
  }

  // A key pressed or let go, with its auto-repeat told apart.
  bool TranslateKey(const SDL_Event& ev, Event& e) {
    const int sc = ev.key.keysym.scancode;
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return false;
    e.key = VirtualKey(ev.key.keysym);
    e.window = b.full_ ? b.focus_ : FromSdl(ev.key.windowID);
    e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    e.shift = ShiftOf(ev.key.keysym.mod);
    // Kept up to date also for keys that reach no window of ours.
    if (ev.type == SDL_KEYDOWN) {
      const bool soon =
          keyReleasedAt[sc] != 0 && ev.key.timestamp - keyReleasedAt[sc] < kRepeatGapMs;
      e.shift.repeat = ev.key.repeat != 0 || keyHeld[sc] || soon;
      keyHeld[sc] = true;
      // SDL has the key down again and tells of its release itself.
      unreleased[sc].waiting = false;
    } else if (ev.key.timestamp >= changeStart && ev.key.timestamp <= changeEnd &&
               X11KeyDown(AnyWindow(), ev.key.keysym.sym) != 0) {
      // SDL's own release, while the key is still down: the real one is ours to notice.
      if (!unreleased[sc].waiting) ++waitingReleases;
      unreleased[sc] = {true, e, ev.key.keysym.sym};
      return false;
    } else if (PressQueued(ev.key.keysym.scancode)) {
      return false;  // the auto-repeat's release and press
    } else {
      keyHeld[sc] = false;
      keyReleasedAt[sc] = ev.key.timestamp ? ev.key.timestamp : 1;
    }
    if (e.key == 0 || e.window == 0) return false;
    return true;
  }

  // One SDL event as ours; false for those the windows do not see.
  bool Translate(const SDL_Event& ev, Event& e) {
    e = Event{};
    switch (ev.type) {
      case SDL_QUIT:
        e.type = EventType::Quit;
        return true;
      case SDL_WINDOWEVENT: return TranslateWindow(ev, e);
      case SDL_KEYDOWN:
      case SDL_KEYUP: return TranslateKey(ev, e);
      case SDL_MOUSEMOTION:
        if (!MapPointer(ev.motion.windowID, ev.motion.x, ev.motion.y, e)) return false;
        e.type = EventType::MouseMove;
        e.shift = ShiftOf(static_cast<Uint16>(SDL_GetModState()));
        e.shift.left = (ev.motion.state & SDL_BUTTON_LMASK) != 0;
        e.shift.right = (ev.motion.state & SDL_BUTTON_RMASK) != 0;
        e.shift.middle = (ev.motion.state & SDL_BUTTON_MMASK) != 0;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!MapPointer(ev.button.windowID, ev.button.x, ev.button.y, e)) return false;
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        e.shift = ShiftOf(static_cast<Uint16>(SDL_GetModState()));
        switch (ev.button.button) {
          case SDL_BUTTON_LEFT: e.button = MouseButton::Left; break;
          case SDL_BUTTON_RIGHT: e.button = MouseButton::Right; break;
          case SDL_BUTTON_MIDDLE: e.button = MouseButton::Middle; break;
          default: return false;
        }
        return true;
      case SDL_JOYDEVICEADDED:
        OpenStick(ev.jdevice.which);
        return false;
      case SDL_JOYDEVICEREMOVED:
        CloseStick(ev.jdevice.which);
        return false;
      default:
        return false;
    }
  }
};

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>(*this)) {
  platform_ = impl_.get();
  // Software frames only: a GL context would cost far more memory than the game.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the last window is the game's own business (its close handler must run).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A message box over the full-screen picture must not minimise it.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The game polls its sticks itself and decides whether it is active.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The game reads keys, never text: X's input method need not parse the locale's compose
  // table (thousands of lines, a third of SDL's start-up) unless the user names one.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  IgnoreWakeUpsToGoneWindows();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  // Without a display SDL quietly picks a driver that shows nothing; a game nobody can see
  // must not run on. A driver asked for by name is taken as it is.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error_ = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    SDL_Quit();
    return;
  }
  ok_ = true;
  // Game controllers bring the joysticks with them, and read SDL_GAMECONTROLLERCONFIG_FILE.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "vorpa: joysticks are not available: %s\n", SDL_GetError());
  }
}

SdlBackend::~SdlBackend() {
  if (!ok_) return;
  for (int slot = 0; slot < 2; ++slot) {
    if (!impl_->ClosePad(slot) && impl_->sticks[slot]) SDL_JoystickClose(impl_->sticks[slot]);
    impl_->sticks[slot] = nullptr;
  }
  for (auto& [id, w] : windows_) impl_->DestroySdl(Impl::S(*w));
  for (SDL_Window* spare : impl_->spareDialogs) SDL_DestroyWindow(spare);
  if (impl_->screen) SDL_DestroyWindow(impl_->screen);
  SDL_Quit();
}

std::int64_t SdlBackend::NowMs() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

bool SdlBackend::WaitEvent(Event& e, std::int64_t untilMs) {
  if (!ok_) {
    // Nothing can be shown or asked: the program ends.
    e = Event{};
    e.type = EventType::Quit;
    return true;
  }
  for (;;) {
    // A key whose release SDL will not report is looked at every 10 ms.
    const bool watching = impl_->CheckReleases();
    if (impl_->pending.Pop(e)) return true;
    const std::int64_t now = NowMs();
    SDL_Event ev;
    int got = 0;
    if (untilMs <= now) {
      got = SDL_PollEvent(&ev);
    } else {
      const std::int64_t wait = std::min<std::int64_t>(untilMs - now, watching ? 10 : INT_MAX);
      got = SDL_WaitEventTimeout(&ev, static_cast<int>(wait));
    }
    if (!got) {
      if (NowMs() >= untilMs) return false;
      continue;
    }
    if (impl_->Translate(ev, e)) return true;
  }
}

// Each change of windows or display mode is marked for the key-release watch.
WindowId SdlBackend::CreateWindow(const WindowState& state) {
  Impl::WindowChange change(*impl_);
  return WindowLayer::CreateWindow(state);
}

void SdlBackend::UpdateWindow(WindowId id, const WindowState& state) {
  Impl::WindowChange change(*impl_);
  WindowLayer::UpdateWindow(id, state);
}

void SdlBackend::DestroyWindow(WindowId id) {
  Impl::WindowChange change(*impl_);
  WindowLayer::DestroyWindow(id);
}

int SdlBackend::ChangeDisplayMode(const DisplayMode& mode) {
  Impl::WindowChange change(*impl_);
  return WindowLayer::ChangeDisplayMode(mode);
}

int SdlBackend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1 || !impl_->sticks[id]) return kJoyErrParms;
  SDL_Joystick* s = impl_->sticks[id];
  if (!SDL_JoystickGetAttached(s)) return kJoyErrParms;
  if (impl_->pads[id]) {
    Impl::ReadPad(impl_->pads[id], state);
    return 0;
  }
  state.x = static_cast<std::uint32_t>(static_cast<int>(SDL_JoystickGetAxis(s, 0)) + 32768);
  state.buttons = 0;
  if (SDL_JoystickGetButton(s, 0)) state.buttons |= 1;
  if (SDL_JoystickGetButton(s, 1)) state.buttons |= 2;
  state.hasStart = state.start = false;  // a raw stick's buttons are only numbers
  return 0;
}

}  // namespace tk
