// The application's loop on scripted backends: timers, menu shortcuts, the drawn popup menu
// and the message boxes, the platform's and the toolkit's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/RecordingBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/MessageBoxView.h"
#include "toolkit/Picture.h"
#include "toolkit/Timer.h"

namespace tk {
namespace {

using testing::RecordingBackend;

// Fields not set here keep their defaults; callers that need a button, a key or modifiers fill
// them in on the returned event.
Event Make(EventType type, WindowId window, int x = 0, int y = 0) {
  Event e;
  e.type = type;
  e.window = window;
  e.x = x;
  e.y = y;
  return e;
}

Event Key(WindowId window, std::uint16_t key, bool ctrl = false) {
  Event e = Make(EventType::KeyDown, window);
  e.key = key;
  e.shift.ctrl = ctrl;
  return e;
}

// Notes the keys that get through to the form's handler. The two lists grow together, so ctrl[i]
// belongs to keys[i]. The client size is the 479 x 359 that the popup tests pass when they ask
// where an item lies.
class KeyForm : public Form {
 public:
  explicit KeyForm(Application& app) : Form(app) { SetClientSize(479, 359); }
  void HandleKeyDown(std::uint16_t key, ShiftState shift) override {
    keys.push_back(key);
    ctrl.push_back(shift.ctrl);
  }
  std::vector<std::uint16_t> keys;
  std::vector<bool> ctrl;
};

// A clock that wakes late by a repeating pattern of delays, as a busy machine does.
class LateClock : public HeadlessBackend {
 public:
  LateClock(std::vector<int> lateness, std::int64_t endMs)
      : lateness_(std::move(lateness)), endMs_(endMs) {}
  std::int64_t NowMs() override { return now_; }
  // No real time passes: the clock jumps to the time asked for plus the next delay of the pattern,
  // and false reports that no event came. A wait beyond endMs_ gets a Close for the last window in
  // the map instead, which is what ends the modal loop.
  bool WaitEvent(Event& e, std::int64_t untilMs) override {
    if (untilMs > endMs_) {
      e = Make(EventType::Close, windows.empty() ? 0 : windows.rbegin()->first);
      return true;
    }
    // The maximum keeps the clock from running backwards when the time asked for has already
    // passed. The modulo starts the pattern of delays again once it is used up.
    now_ = std::max(now_, untilMs + lateness_[next_++ % lateness_.size()]);
    return false;
  }

 private:
  std::vector<int> lateness_;
  std::int64_t endMs_;
  std::size_t next_ = 0;
  std::int64_t now_ = 0;
};

// Runs one timer in a modal loop until the clock closes the form, and returns the clock's time at
// each tick. The clock belongs to the caller and keeps its time and its place in the pattern, so
// each test needs a new one.
std::vector<std::int64_t> TickTimes(LateClock& clock, int interval) {
  Application app(clock);
  KeyForm form(app);
  Timer timer(app);
  std::vector<std::int64_t> ticks;
  timer.SetInterval(interval);
  timer.OnTimer = [&] { ticks.push_back(clock.NowMs()); };
  timer.SetEnabled(true);
  app.RunModal(form);
  return ticks;
}

TEST(Timer, PeriodHoldsOnAverageWhenTicksComeLate) {
  // Each tick comes up to 29 ms late; the next is still due one period after the last was due.
  LateClock clock({0, 5, 12, 3, 29, 17}, 3000);
  const std::vector<std::int64_t> ticks = TickTimes(clock, 30);
  // Ticks are due at 30, 60 and so on up to 3000, which makes 100; one fewer is accepted. The
  // lower bound also keeps the loop below from passing on an empty list.
  ASSERT_GE(ticks.size(), 99u);
  EXPECT_LE(ticks.size(), 100u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const std::int64_t due = 30 * static_cast<std::int64_t>(i + 1);
    EXPECT_GE(ticks[i], due);
    // The fifth tick is due at 150 and comes at 179, still under 180. If each period were counted
    // from the last arrival, the delays 0, 5, 12, 3 and 29 would add up and it would come at 199.
    EXPECT_LT(ticks[i], due + 30) << "tick " << i << " drifted";
  }
}

TEST(Timer, LateTickIsNotMadeUp) {
  // One stall of 100 ms: the ticks it swallowed are dropped, not fired in a burst.
  LateClock clock({0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 400);
  // The run uses ten of the twelve delays, for the ticks at 30, 60, 190, 220 and on to 400, so the
  // pattern does not wrap and the stall happens once.
  const std::vector<std::int64_t> ticks = TickTimes(clock, 30);
  ASSERT_GE(ticks.size(), 4u);
  EXPECT_EQ(ticks[0], 30);
  EXPECT_EQ(ticks[1], 60);
  EXPECT_EQ(ticks[2], 190) << "due at 90, came at 190";
  for (std::size_t i = 3; i < ticks.size(); ++i) {
    // After the stall the tick at 190 is followed by one at 220. Keeping to the old multiples of
    // 30 would give 210, and making up lost ticks would give several at 190.
    EXPECT_EQ(ticks[i] - ticks[i - 1], 30) << "a new period starts from the late tick";
  }
}

TEST(Timer, DisabledTimerDoesNotFireAndEnablingStartsAFullPeriod) {
  HeadlessBackend b;
  Application app(b);
  KeyForm form(app);
  Timer timer(app);
  std::vector<std::int64_t> ticks;
  timer.SetInterval(150);
  timer.OnTimer = [&] {
    ticks.push_back(b.NowMs());
    // Switches the timer off from inside its own handler. The third tick finds three entries, so
    // the timer then stays on.
    if (ticks.size() == 2) timer.SetEnabled(false);
  };
  b.AllowTimeUntil(1000);
  b.OnIdle = [&] {
    // Acts only at 1000 with the timer off. At 1200 it returns false, so nothing more is queued
    // and the run comes to its end.
    if (b.NowMs() != 1000 || timer.Enabled()) return false;
    // Enabling goes through the queue so that it happens inside the loop. The full period then
    // runs from 1000, giving 1150; the next tick would be due at 1300, beyond the 1200 allowed.
    b.PushCall([&] {
      timer.SetEnabled(true);
      b.AllowTimeUntil(1200);
    });
    return true;
  };
  timer.SetEnabled(true);
  app.RunModal(form);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{150, 300, 1150}));
}

// The loop presents a window only when what it shows may have changed: the client area's
// pixels, or a visible control's pixels or place.
TEST(Present, OnlyChangedFramesAreComposedAndPresented) {
  struct Counting : LateClock {
    // The clock is never late and ends at 270, which allows nine ticks: one for each of the eight
    // steps and one more after them.
    Counting() : LateClock({0}, 30 * 9) {}
    void Present(WindowId id, const Surface& client) override {
      LateClock::Present(id, client);
      // The timer's handler raises tick after running its step, so a frame presented because of
      // step n is noted as n, and one from before the first tick as 0.
      presentedAtTick.push_back(tick);
      last = client;
    }
    int tick = 0;
    std::vector<int> presentedAtTick;
    Surface last;
  } clock;
  Application app(clock);
  KeyForm form(app);
  Picture title;
  title.bitmap.Resize(10, 10, Rgb(1, 1, 1));
  title.Width = title.Height = 10;
  form.AddControl(&title);
  Timer timer(app);
  const std::function<void()> steps[] = {
      [] {},                                                 // 1: nothing
      [&] { form.WindowSurface().SetPixel(3, 3, kWhite); },  // 2: the client area
      [&] { title.bitmap.SetPixel(0, 0, Rgb(9, 9, 9)); },    // 3: a hidden control
      [&] { title.Visible = true; },                         // 4: shown
      [] {},                                                 // 5: nothing
      [&] { title.bitmap.SetPixel(1, 0, Rgb(8, 8, 8)); },    // 6: its pixels
      [&] { title.Left = 20; },                              // 7: its place
      [] {},                                                 // 8: nothing
  };
  timer.SetInterval(30);
  timer.OnTimer = [&] {
    // The step labelled 1 is steps[0]. The ninth tick has no step and changes nothing, so it must
    // not cause a frame either.
    if (clock.tick < 8) steps[clock.tick]();
    ++clock.tick;
  };
  timer.SetEnabled(true);
  app.RunModal(form);
  // Presented before the first tick, then after ticks 2, 4, 6 and 7 only.
  EXPECT_EQ(clock.presentedAtTick, (std::vector<int>{0, 2, 4, 6, 7}));
  // The picture moved to x = 20, so its pixels 0 and 1 are now at 20 and 21. The first was changed
  // while the picture was hidden: that caused no frame of its own, but it must be there once the
  // picture shows.
  EXPECT_EQ(clock.last.Pixel(20, 0), Rgb(9, 9, 9));
  EXPECT_EQ(clock.last.Pixel(21, 0), Rgb(8, 8, 8));
  EXPECT_EQ(clock.last.Pixel(0, 0), kButtonFace) << "the control left its old place";
  EXPECT_EQ(clock.last.Pixel(3, 3), kWhite);
}

// The editor's menu: Ctrl+X and Ctrl+Z run their items instead of reaching the key handler.
TEST(MenuShortCut, CtrlKeysRunTheContextMenusItems) {
  HeadlessBackend b;
  Application app(b);
  KeyForm form(app);
  PopupMenu menu("pmEdit");
  std::vector<std::string> clicked;
  menu.Add("Save", "&Save current level", [&] { clicked.push_back("save"); });
  menu.Add("Next", "Next Level", [&] { clicked.push_back("next"); }, {'X', true});
  menu.Add("Prev", "Prev Level", [&] { clicked.push_back("prev"); }, {'Z', true});
  form.SetContextMenu(&menu);
  form.Show();
  b.Push(Key(form.Id(), 'X', true));
  b.Push(Key(form.Id(), 'X'));      // no Ctrl: an ordinary key
  b.Push(Key(form.Id(), 'S', true)); // no shortcut of that name
  b.Push(Key(form.Id(), 'Z', true));
  // Queued like the keys, so the menu is taken away after Ctrl+Z has run its item and before the
  // last Ctrl+X arrives. A direct call here would take effect before any key was handled.
  b.PushCall([&] { form.SetContextMenu(nullptr); });
  b.Push(Key(form.Id(), 'X', true)); // the menu is no longer the window's
  app.RunModal(form);
  EXPECT_EQ(clicked, (std::vector<std::string>{"next", "prev"}));
  // Plain X, Ctrl+S and the last Ctrl+X reach the form. The first Ctrl+X and Ctrl+Z are missing
  // because a key that ran an item is not passed on as well.
  EXPECT_EQ(form.keys, (std::vector<std::uint16_t>{'X', 'S', 'X'}));
  EXPECT_EQ(form.ctrl, (std::vector<bool>{false, true, true}));
}

// The editor's menu in a game-sized window, opened by a right click at (100, 80) and driven by
// queued events.
struct PopupRig {
  static constexpr int kX = 100, kY = 80;

  PopupRig() : app(b), form(app), menu("pmEdit") {
    // The blue part is 90 everywhere, so no pixel of the picture can equal the menu's grey face,
    // 0xC0C0C0, whose parts are all 192. That lets the tests tell menu from picture by colour.
    for (int y = 0; y < 359; ++y) {
      for (int x = 0; x < 479; ++x) form.WindowCanvas().SetPixel(x, y, Rgb(x % 200, y % 150, 90));
    }
    menu.Add("Save", "&Save current level", [this] { Chosen(0); });
    menu.Add("Restore", "&Restore current level", [this] { Chosen(1); });
    // One item is checked and one disabled, so that the cases cover both: the checked one can
    // still be chosen, the disabled one cannot.
    menu.Add("Next", "Next Level", [this] { Chosen(2); }, {'X', true}).Checked = true;
    menu.Add("Prev", "&Prev Level", [this] { Chosen(3); }, {'Z', true}).Enabled = false;
    form.SetContextMenu(&menu);
    form.Show();
    // A copy, taken before any menu has opened, to compare the window's own pixels with later.
    before = form.WindowSurface();
  }

  void Chosen(int i) {
    chosen.push_back(i);
    // Noted at the moment the handler runs, since whether the menu had closed by then cannot be
    // told afterwards.
    menuShownInHandler = MenuShows();
  }
  // Compares what the backend was last given with what the form shows by itself. They differ while
  // the menu is drawn on top, because the menu goes into the presented picture and not into the
  // form's surface.
  bool MenuShows() { return b.shown[form.Id()].Pixels() != form.Frame().Pixels(); }

  Event At(EventType type, int item) const {
    // Asks for the item's place with the same opening point and client size that Run uses, so the
    // centre computed here is where the item is really drawn.
    const Rect r = PopupItemRect(menu, kX, kY, 479, 359, item);
    return Make(type, form.Id(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // Opens the menu, then the events; afterwards notes whether the menu still shows.
  void Run(const std::vector<Event>& events, const std::function<void()>& whileOpen = {}) {
    // The right button goes down and up at the same point, as in a real click, before any of the
    // scripted events. The release must neither choose an item nor close the menu.
    Event open = Make(EventType::MouseDown, form.Id(), kX, kY);
    open.button = MouseButton::Right;
    b.Push(open);
    Event release = Make(EventType::MouseUp, form.Id(), kX, kY);
    release.button = MouseButton::Right;
    b.Push(release);
    if (whileOpen) b.PushCall(whileOpen);
    for (const Event& e : events) b.Push(e);
    // Queued last, so it sees the menu after all the events. The form is closed in a separate call
    // after it, which ends the loop even when the menu is still open.
    b.PushCall([this] { menuOpenAtEnd = MenuShows(); });
    b.PushCall([this] { form.Close(); });
    app.RunModal(form);
  }

  // The order of these members counts: app is built on b and form on app, and they are destroyed
  // in reverse.
  RecordingBackend b;
  Application app;
  KeyForm form;
  PopupMenu menu;
  Surface before;
  std::vector<int> chosen;
  // Starts as true so that only a handler that has really run with the menu gone can make it
  // false.
  bool menuShownInHandler = true;
  bool menuOpenAtEnd = false;
};

TEST(Popup, ChosenByMouseAndKeyboard) {
  const WindowId w = 1;  // a fresh backend's first window
  using E = EventType;
  // Mouse steps name items, since their coordinates need a menu that exists only once the rig is
  // built. The key cases show that the highlight also rests on the disabled item 3: Up goes to 3
  // and a second Up to 2, while Up and then Down goes from 3 round to 0.
  const struct {
    const char* what;
    std::vector<std::pair<E, int>> mouse;  // on items
    std::vector<Event> keys;
    int chosen;  // -1: none
    bool stillOpen;
  } cases[] = {
      {"hover, then click", {{E::MouseMove, 1}, {E::MouseDown, 1}, {E::MouseUp, 1}}, {}, 1, false},
      {"press on one item, release on another",
       {{E::MouseDown, 0}, {E::MouseMove, 2}, {E::MouseUp, 2}}, {}, 2, false},
      {"a disabled item is not chosen", {{E::MouseDown, 3}, {E::MouseUp, 3}}, {}, -1, true},
      {"Down Down Return", {}, {Key(w, vk::Down), Key(w, vk::Down), Key(w, vk::Return)}, 1, false},
      {"Up from none is the last item", {}, {Key(w, vk::Up), Key(w, vk::Up), Key(w, vk::Return)},
       2, false},
      {"Down wraps round", {}, {Key(w, vk::Up), Key(w, vk::Down), Key(w, vk::Return)}, 0, false},
      {"accelerator letter", {}, {Key(w, 'R')}, 1, false},
      {"a disabled item's letter", {}, {Key(w, 'P')}, -1, true},
      {"a letter no item has", {}, {Key(w, 'Q')}, -1, true},
      {"Return with nothing highlighted", {}, {Key(w, vk::Return)}, -1, true},
      {"Escape", {}, {Key(w, vk::Escape)}, -1, false},
      {"click outside", {}, {Make(E::MouseDown, w, 400, 300)}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PopupRig rig;
    std::vector<Event> events;
    for (auto [type, item] : c.mouse) events.push_back(rig.At(type, item));
    events.insert(events.end(), c.keys.begin(), c.keys.end());
    rig.Run(events);
    if (c.chosen < 0) {
      EXPECT_TRUE(rig.chosen.empty());
    } else {
      // Comparing the whole list also catches a handler that runs twice for one choice.
      ASSERT_EQ(rig.chosen, std::vector<int>{c.chosen});
      EXPECT_FALSE(rig.menuShownInHandler) << "the handler runs after the menu has closed";
    }
    EXPECT_EQ(rig.menuOpenAtEnd, c.stillOpen);
    EXPECT_EQ(rig.form.WindowSurface().Pixels(), rig.before.Pixels())
        << "the window's own pixels are untouched";
  }
}

TEST(Popup, DrawnOverTheWindowAndGoneAfterwards) {
  PopupRig rig;
  Surface open;
  // The picture is copied while the menu is open, because by the time Run returns the backend
  // holds the frame without it.
  rig.Run({Key(1, vk::Escape)}, [&] { open = rig.b.shown[rig.form.Id()]; });
  const Rect first = PopupItemRect(rig.menu, PopupRig::kX, PopupRig::kY, 479, 359, 0);
  const Rect last = PopupItemRect(rig.menu, PopupRig::kX, PopupRig::kY, 479, 359, 3);
  ASSERT_GT(first.Width(), 50);
  // The items are of equal height and lie one directly under the other, so the fourth starts three
  // heights below the first.
  EXPECT_EQ(first.top, last.top - 3 * first.Height());
  EXPECT_GE(first.left, PopupRig::kX);
  EXPECT_GE(first.top, PopupRig::kY);
  // The grey face inside, the picture beneath everywhere else.
  EXPECT_EQ(open.Pixel(first.left + 2, first.top + 1), 0xC0C0C0u);
  EXPECT_EQ(open.Pixel(PopupRig::kX - 1, PopupRig::kY - 1), rig.before.Pixel(99, 79));
  EXPECT_EQ(open.Pixel(last.right + 3, last.bottom + 3), rig.before.Pixel(last.right + 3,
                                                                          last.bottom + 3));
  int ink = 0;
  for (int y = first.top; y < first.bottom; ++y) {
    // Counts the pixels of the first item that are not the face's grey; the comparison adds 0 or
    // 1.
    for (int x = first.left; x < first.right; ++x) ink += open.Pixel(x, y) != 0xC0C0C0u;
  }
  EXPECT_GT(ink, 40) << "the first caption is written on the face";
  EXPECT_EQ(rig.b.shown[1].Pixels(), rig.before.Pixels()) << "gone after Escape";
}

TEST(Popup, StaysInsideTheWindowNearItsCorner) {
  PopupMenu menu("m");
  menu.Add("a", "&Stay on top", [] {});
  // Only 9 pixels remain to the right of the pointer and 9 below it. No window or backend is
  // needed, as the place follows from the menu, the point and the client size.
  const Rect r = PopupItemRect(menu, 470, 350, 479, 359, 0);
  EXPECT_LE(r.right, 479);
  EXPECT_LE(r.bottom, 359);
  // A menu merely pushed back to the edge would end near 479; ending left of 470 shows that it
  // opened to the other side.
  EXPECT_LT(r.right, 470) << "opened to the left of the pointer";
}

TEST(Popup, ClosingTheWindowEndsTheMenuAndClosesIt) {
  PopupRig rig;
  // The Close comes while the menu is open, so the event has to end the menu and still reach the
  // form.
  rig.Run({Make(EventType::Close, 1)});
  EXPECT_TRUE(rig.form.Closed());
  EXPECT_TRUE(rig.chosen.empty());
}

// While a message box is open no window is active, so the game's tick stands still; the owner
// is the window that asked, and it is active and repainted afterwards.
TEST(MessageBox, OwnerAndActivation) {
  class Boxes : public HeadlessBackend {
   public:
    std::function<void(WindowId)> during;
    MsgResult MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                         MsgIcon icon, MsgButtons buttons) override {
      // The hook runs before the answer is given, that is, while the application regards the box
      // as open. It must be set before a box is asked for, since calling an empty std::function
      // throws.
      during(owner);
      return HeadlessBackend::MessageBox(owner, text, caption, icon, buttons);
    }
  } b;
  Application app(b);
  KeyForm main(app), other(app);
  main.Show();
  other.Show();
  // The form shown last is the active one, so the Activate event below is a real change.
  ASSERT_EQ(app.ActiveForm(), &other);
  b.Push(Make(EventType::Activate, main.Id()));
  b.PushCall([&] {
    EXPECT_TRUE(main.Active());
    std::vector<WindowId> owners;
    std::vector<bool> activeDuring;
    b.during = [&](WindowId owner) {
      owners.push_back(owner);
      activeDuring.push_back(app.ActiveForm() != nullptr);
    };
    // One answer is queued, for the first box. The second box has none and is expected to return
    // Ok.
    b.QueueAnswer(MsgResult::No);
    // Painting now clears any request still pending, so the check of PaintPending below can be met
    // only by a request made because of the boxes.
    main.DispatchPaint();
    EXPECT_EQ(app.MessageBox(&main, "Really?", "Murel Vorpa", MsgIcon::Question,
                             MsgButtons::YesNo),
              MsgResult::No);
    EXPECT_EQ(app.MessageBox(nullptr, "Done", "Murel Vorpa"), MsgResult::Ok);
    // A box without an owner form reaches the backend with window id 0.
    EXPECT_EQ(owners, (std::vector<WindowId>{main.Id(), 0}));
    EXPECT_EQ(activeDuring, (std::vector<bool>{false, false}));
    EXPECT_TRUE(main.Active()) << "the window that was active is active again";
    EXPECT_TRUE(main.PaintPending()) << "asked to paint where the box lay";
  });
  b.Push(Make(EventType::Deactivate, main.Id()));
  b.PushCall([&] { EXPECT_EQ(app.ActiveForm(), nullptr); });
  b.PushCall([&] { main.Close(); });
  app.RunModal(main);
  EXPECT_TRUE(main.Closed());
}

// The box the toolkit draws where the platform has none, on a scripted backend: what answers
// it, what reaches the windows beneath while it is open, and where it stands.
struct DrawnBoxRig {
  RecordingBackend b;
  Application app{b};
  KeyForm owner{app};
  WindowId box = 0;
  // A view of the same box for asking its size and where its buttons lie. The text, the buttons
  // and the width limit must match what the application uses, or clicks would miss and the
  // comparisons of sizes and pixels would fail.
  MessageBoxView view{"Really?", "Murel Vorpa", MsgIcon::Question, MsgButtons::YesNo, 440};

  DrawnBoxRig() {
    b.drawnMessageBoxes = true;
    b.desktop = {1024, 768, 32};
    owner.SetLeft(200);
    owner.SetTop(100);
    owner.Show();
  }
  // Opens the box; once it shows, the events that script makes for it are the user's.
  MsgResult Ask(const std::function<std::vector<Event>(WindowId)>& script,
                MsgButtons buttons = MsgButtons::YesNo, bool owned = true) {
    // Queued before the box is asked for, so it runs inside the box's own loop, when its window
    // exists. The window is found by its dialog flag, and the script gets its id because the
    // events have to be addressed to it.
    b.PushCall([&] {
      for (const auto& [id, state] : b.windows) {
        if (state.dialog) box = id;
      }
      // A fatal assertion returns from the enclosing function, here the queued lambda, so the
      // script is not run without a box to address.
      ASSERT_NE(box, 0) << "no box window";
      for (const Event& e : script(box)) b.Push(e);
    });
    return app.MessageBox(owned ? &owner : nullptr, "Really?", "Murel Vorpa", MsgIcon::Question,
                          buttons);
  }
};

TEST(DrawnMessageBox, AnsweredByKeysAndMouse) {
  // Returns a function, not events, because the box's id is not known until it opens. The list is
  // captured by value: it is built from a temporary in the table and would be gone by the time the
  // script runs.
  auto keys = [](const std::vector<std::uint16_t>& ks, bool shift = false, bool alt = false) {
    return [=](WindowId box) {
      std::vector<Event> out;
      for (std::uint16_t k : ks) {
        Event e = Key(box, k);
        e.shift.shift = shift;
        e.shift.alt = alt;
        out.push_back(e);
      }
      return out;
    };
  };
  // Used only for the places of the buttons. Button 0 is Yes and button 1 is No, in the order they
  // stand.
  DrawnBoxRig probe;
  const Rect no = probe.view.ButtonRect(1), yes = probe.view.ButtonRect(0);
  const Rect close = probe.view.CloseRect();
  auto mouse = [](const std::vector<std::pair<EventType, Rect>>& steps) {
    return [=](WindowId box) {
      std::vector<Event> out;
      for (const auto& [type, r] : steps) {
        // Each step is aimed at the centre of its rectangle.
        Event e = Make(type, box, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        out.push_back(e);
      }
      return out;
    };
  };
  // Its centre is (1, 1), in the box's corner and away from all the buttons.
  const Rect off{0, 0, 2, 2};
  // Escape and closing the window give the answer that declines: No for Yes/No, Cancel once there
  // is a Cancel, and Ok where that is the only button. Moves go round at the ends, so Left from
  // Yes reaches Cancel among three, and one Shift+Tab reaches No between two.
  const struct {
    const char* what;
    std::function<std::vector<Event>(WindowId)> script;
    MsgButtons buttons;
    MsgResult answer;
  } cases[] = {
      {"Return takes Yes", keys({vk::Return}), MsgButtons::YesNo, MsgResult::Yes},
      {"Escape takes No", keys({vk::Escape}), MsgButtons::YesNo, MsgResult::No},
      {"Alt+F4 takes No", keys({vk::F4}, false, true), MsgButtons::YesNo, MsgResult::No},
      {"right arrow, Return", keys({vk::Right, vk::Return}), MsgButtons::YesNo, MsgResult::No},
      {"down and up again", keys({vk::Down, vk::Up, vk::Return}), MsgButtons::YesNo,
       MsgResult::Yes},
      {"Tab twice goes round", keys({vk::Tab, vk::Tab, vk::Space}), MsgButtons::YesNo,
       MsgResult::Yes},
      {"Shift+Tab goes back", keys({vk::Tab}, true), MsgButtons::YesNo, MsgResult::No},
      {"N", keys({'N'}), MsgButtons::YesNo, MsgResult::No},
      {"Y after the arrows", keys({vk::Right, 'Y'}), MsgButtons::YesNo, MsgResult::Yes},
      {"OK: a letter does nothing, Escape", keys({'N', 'O', vk::Escape}), MsgButtons::Ok,
       MsgResult::Ok},
      {"OK: Return", keys({vk::Return}), MsgButtons::Ok, MsgResult::Ok},
      {"Yes/No/Cancel: Escape takes Cancel", keys({vk::Escape}), MsgButtons::YesNoCancel,
       MsgResult::Cancel},
      {"Yes/No/Cancel: N", keys({'N'}), MsgButtons::YesNoCancel, MsgResult::No},
      {"Yes/No/Cancel: left from Yes goes round to Cancel", keys({vk::Left, vk::Return}),
       MsgButtons::YesNoCancel, MsgResult::Cancel},
      {"Yes/No/Cancel: the window closed",
       [](WindowId box) { return std::vector<Event>{Make(EventType::Close, box)}; },
       MsgButtons::YesNoCancel, MsgResult::Cancel},
      {"click on No", mouse({{EventType::MouseDown, no}, {EventType::MouseUp, no}}),
       MsgButtons::YesNo, MsgResult::No},
      {"pressed on Yes, let go off it: no answer; then Escape",
       [&](WindowId box) {
         // A press that is let go elsewhere answers nothing, so Escape has to follow to end the
         // box. Had the press counted, the answer would be Yes and not No.
         auto out = mouse({{EventType::MouseDown, yes},
                           {EventType::MouseMove, off},
                           {EventType::MouseUp, off}})(box);
         out.push_back(Key(box, vk::Escape));
         return out;
       },
       MsgButtons::YesNo, MsgResult::No},
      {"pressed on No, so it has the focus for Return",
       [&](WindowId box) {
         // The press moves the focus to No even though the release off the button does not choose
         // it. Return would take Yes if the focus had stayed where it was.
         auto out = mouse({{EventType::MouseDown, no}, {EventType::MouseUp, off}})(box);
         out.push_back(Key(box, vk::Return));
         return out;
       },
       MsgButtons::YesNo, MsgResult::No},
      {"the close box", mouse({{EventType::MouseDown, close}, {EventType::MouseUp, close}}),
       MsgButtons::YesNo, MsgResult::No},
      {"the window closed",
       [](WindowId box) { return std::vector<Event>{Make(EventType::Close, box)}; },
       MsgButtons::YesNo, MsgResult::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new rig, so no focus, window or queued event is carried over from the one
    // before.
    DrawnBoxRig rig;
    EXPECT_EQ(rig.Ask(c.script, c.buttons), c.answer);
    EXPECT_EQ(rig.b.windows.count(rig.box), 0u) << "the box's window is gone";
    // Closing the box, even by its window's Close event, must not be taken as a request to end the
    // program.
    EXPECT_FALSE(rig.app.Terminated());
  }
}

// A pad answers the box: its stick moves between the buttons, A chooses and B cancels; what it
// held as the box opened counts only once let go.
TEST(DrawnMessageBox, AnsweredByAPad) {
  // In these readings 32767 is the stick at rest, 60000 is right and 5000 left; in buttons, 1 is A
  // and 2 is B.
  struct Reading {
    int pad;
    std::uint32_t x, buttons;
  };
  // Left on the second pad goes round from Yes to No. In the last case A is still down in the
  // first reading and must not answer; if it did, the result would be Yes and not the No that B
  // gives later.
  const struct {
    const char* what;
    std::vector<Reading> readings;  // one a turn of the loop
    bool heldAtOpen;
    MsgResult answer;
  } cases[] = {
      {"A takes Yes", {{0, 32767, 1}}, false, MsgResult::Yes},
      {"B takes No", {{0, 32767, 2}}, false, MsgResult::No},
      {"right, back, A", {{0, 60000, 0}, {0, 32767, 0}, {0, 32767, 1}}, false, MsgResult::No},
      {"held right moves once",
       {{0, 60000, 0}, {0, 60000, 0}, {0, 60000, 1}},
       false,
       MsgResult::No},
      {"the second pad too", {{1, 5000, 0}, {1, 32767, 1}}, false, MsgResult::No},
      {"A held as it opened, let go, then B",
       {{0, 32767, 1}, {0, 32767, 0}, {0, 32767, 2}},
       true,
       MsgResult::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnBoxRig rig;
    rig.b.joystickPresent[0] = rig.b.joystickPresent[1] = true;
    // Set before the box opens, so that the box finds the button already down.
    if (c.heldAtOpen) rig.b.joysticks[0].buttons = 1;
    bool stillOpen = false;
    const MsgResult got = rig.Ask([&](WindowId) {
      for (const Reading& r : c.readings) {
        // Each reading is a queued call of its own, so the loop makes a turn and looks at the pads
        // between one reading and the next. Setting them all at once would leave only the last to
        // be seen.
        rig.b.PushCall([&rig, r] {
          rig.b.joysticks[r.pad].x = r.x;
          rig.b.joysticks[r.pad].buttons = r.buttons;
        });
      }
      // Ends the box should the pad not have.
      rig.b.PushCall([&] {
        stillOpen = rig.b.windows.count(rig.box) != 0;
        rig.b.Push(Make(EventType::Close, rig.box));
      });
      return std::vector<Event>{};
    });
    // Closing the box would also answer No, which five of the six cases expect. The answer alone
    // would therefore not show whether the pad gave it; this flag does.
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(got, c.answer);
  }
}

TEST(DrawnMessageBox, WhatItShowsFollowsTheFocusAndThePress) {
  DrawnBoxRig rig;
  // Nothing after the arrow: the backend then closes the box, and what it showed last is read.
  rig.Ask([&](WindowId box) { return std::vector<Event>{Key(box, vk::Right)}; });
  MessageBoxView expected("Really?", "Murel Vorpa", MsgIcon::Question, MsgButtons::YesNo, 440);
  bool changed = false;
  // The same key is given straight to a second view, which makes its drawing the reference for
  // what the backend was shown.
  expected.KeyDown(vk::Right, {}, changed);
  ASSERT_TRUE(changed);
  Surface drawn(expected.Width(), expected.Height());
  expected.Draw(drawn);
  ASSERT_EQ(rig.b.shown[rig.box].Width(), expected.Width());
  EXPECT_TRUE(rig.b.shown[rig.box].Pixels() == drawn.Pixels()) << "No drawn with the focus";
  // The rig's own view has had no key and still has the focus on Yes. Its drawing must differ,
  // otherwise the comparison above would hold even if the focus were not drawn at all.
  Surface first(rig.view.Width(), rig.view.Height());
  rig.view.Draw(first);
  EXPECT_FALSE(first.Pixels() == drawn.Pixels()) << "the focus shows";
}

TEST(DrawnMessageBox, TheWindowsBeneathWaitButTimersRun) {
  DrawnBoxRig rig;
  Timer timer(rig.app);
  int ticks = 0;
  bool activeDuring = false;
  timer.SetInterval(30);
  timer.OnTimer = [&] {
    ++ticks;
    // Once true it stays true, so a single tick with an active window is enough to fail the check
    // at the end.
    activeDuring = activeDuring || rig.app.ActiveForm() != nullptr;
  };
  timer.SetEnabled(true);
  // Comes first so that the owner is active when the box opens; being active again afterwards
  // would otherwise prove little.
  rig.b.Push(Make(EventType::Activate, rig.owner.Id()));
  rig.b.PushCall([&] {
    const MsgResult r = rig.Ask([&](WindowId box) {
      // Allows 300 ms in which no one answers, room for about ten ticks of 30 ms. The check at the
      // end asks for only five.
      rig.b.AllowTimeUntil(rig.b.NowMs() + 300);
      // All four events are meant for the owner and must have no effect: its keys go nowhere,
      // Activate does not make it active under the box, and Close does not close it.
      std::vector<Event> out{Key(rig.owner.Id(), vk::Return), Key(rig.owner.Id(), 'Y'),
                             Make(EventType::Activate, rig.owner.Id()),
                             Make(EventType::Close, rig.owner.Id())};
      // Once the time has run out, the user answers No.
      rig.b.OnIdle = [&rig, box] {
        rig.b.OnIdle = nullptr;
        rig.b.Push(Key(box, vk::Escape));
        return true;
      };
      return out;
    });
    EXPECT_EQ(r, MsgResult::No);
    EXPECT_TRUE(rig.owner.keys.empty()) << "the owner's keys went nowhere";
    EXPECT_FALSE(rig.owner.Closed()) << "the owner waits for the box";
    EXPECT_TRUE(rig.owner.Active()) << "active again afterwards";
    // The box has gone, so the owner can be closed now, which ends the outer loop.
    rig.owner.Close();
  });
  rig.app.RunModal(rig.owner);
  EXPECT_GE(ticks, 5) << "timers go on while the box is open";
  EXPECT_FALSE(activeDuring) << "no window is active under the box";
}

TEST(DrawnMessageBox, AQuitRequestAnswersNoAndEndsTheProgram) {
  DrawnBoxRig rig;
  // The quit request is addressed to window 0, not to the box, yet the box has to give its
  // declining answer so that the caller waiting in MessageBox can return.
  EXPECT_EQ(rig.Ask([](WindowId) { return std::vector<Event>{Make(EventType::Quit, 0)}; }),
            MsgResult::No);
  EXPECT_TRUE(rig.app.Terminated());
  // A program told to end asks nothing more.
  const std::size_t windows = rig.b.shown.size();
  EXPECT_EQ(rig.app.MessageBox(nullptr, "Done", "Murel Vorpa"), MsgResult::Ok);
  EXPECT_EQ(rig.b.shown.size(), windows) << "no box was shown";
}

TEST(DrawnMessageBox, CentredOverItsOwnerOrTheScreenAndKeptOnIt) {
  const struct {
    const char* what;
    bool owned;
    int ownerLeft, ownerTop;
  } cases[] = {
      {"over the owner", true, 200, 100},
      {"no owner: the screen's middle", false, 200, 100},
      {"owner half off the screen's left and top", true, -400, -300},
      {"owner off the right and bottom", true, 900, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnBoxRig rig;
    // The rig has already shown the owner at (200, 100); it is moved before the box is asked for,
    // so the box has to use the place the owner has now.
    rig.owner.SetLeft(c.ownerLeft);
    rig.owner.SetTop(c.ownerTop);
    WindowState shown;
    rig.Ask(
        [&](WindowId box) {
          // Copied while the box is open, as its entry is removed from the map when it closes.
          shown = rig.b.windows[box];
          return std::vector<Event>{Key(box, vk::Return)};
        },
        MsgButtons::YesNo, c.owned);
    EXPECT_EQ(shown.clientWidth, rig.view.Width());
    EXPECT_FALSE(shown.bordered) << "its frame is its own";
    EXPECT_EQ(shown.owner, c.owned ? rig.owner.Id() : 0);
    const int midX = shown.left + shown.clientWidth / 2, midY = shown.top + shown.clientHeight / 2;
    // Only the first case has an owner that leaves room for exact centring. With the owner at 900,
    // its middle lies beyond the right edge at 1024, so the two outlying cases are held only to
    // the screen's bounds below.
    if (c.ownerLeft == 200 && c.owned) {
      // Halving odd sizes can round either way, hence the tolerance of one pixel.
      EXPECT_NEAR(midX, 200 + rig.owner.Width() / 2, 1);
      EXPECT_NEAR(midY, 100 + rig.owner.Height() / 2, 1);
    } else if (!c.owned) {
      EXPECT_NEAR(midX, 512, 1);
      EXPECT_NEAR(midY, 384, 1);
    }
    EXPECT_GE(shown.left, 0);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.left + shown.clientWidth, 1024);
    EXPECT_LE(shown.top + shown.clientHeight, 768);
  }
}

TEST(DrawnMessageBox, LongTextWrapsAtSpacesAndLineBreaks) {
  const int narrow = 200;
  MessageBoxView one("Short", "Murel Vorpa", MsgIcon::None, MsgButtons::Ok, narrow);
  MessageBoxView two("Short\nlines", "Murel Vorpa", MsgIcon::None, MsgButtons::Ok, narrow);
  MessageBoxView crlf("Short\r\nlines", "Murel Vorpa", MsgIcon::None, MsgButtons::Ok, narrow);
  // The boxes differ only by one line of text, so the difference is the height of a line. The
  // checks below count lines with it and do not depend on the font's size.
  const int line = two.Height() - one.Height();
  EXPECT_GT(line, 8) << "a second line";
  EXPECT_EQ(crlf.Height(), two.Height());
  EXPECT_EQ(crlf.Width(), two.Width()) << "the \\r is not drawn";
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";
  MessageBoxView wrapped(words, "Murel Vorpa", MsgIcon::None, MsgButtons::Ok, narrow);
  // The limit applies to the text. With 3 and 11 pixels added on either side, the box may be up to
  // 200 + 6 + 22 = 228 wide.
  EXPECT_LE(wrapped.Width(), narrow + 2 * 3 + 2 * 11) << "no line wider than allowed";
  // Three line heights more than the single-line box means at least four lines.
  EXPECT_GE(wrapped.Height(), one.Height() + 3 * line) << "the words go on over several lines";
  // A word longer than a line stands alone on its own line, wider than allowed.
  const std::string longWord(80, 'm');
  MessageBoxView alone("a " + longWord + " b", "Murel Vorpa", MsgIcon::None, MsgButtons::Ok,
                       narrow);
  // A single word is not broken up, so here the box has to grow past the 228 that wrapped text
  // keeps to.
  EXPECT_GT(alone.Width(), narrow + 2 * 3 + 2 * 11);
  // The text takes three lines, "a", the long word and "b", which is two more than the single-line
  // box.
  EXPECT_EQ(alone.Height(), one.Height() + 2 * line);
}

}  // namespace
}  // namespace tk
