/*
 * Runs the toolkit's event loop in virtual time and records what would be shown, so a program can
 * run with no display. WaitEvent serves queued events first, then lets time advance, then asks
 * OnIdle, and at last closes the windows one by one. The window calls only change maps that are
 * open to inspection, keyed by the ids CreateWindow gives out.
 */
#include "toolkit/headless/HeadlessBackend.h"

namespace tk {

// RunCall pairs work with events by order alone, so each entry in calls_ needs a Call event of its
// own.
void HeadlessBackend::PushCall(std::function<void()> work) {
  calls_.push_back(std::move(work));
  Event e;
  e.type = EventType::Call;
  events_.Push(e);
}

bool HeadlessBackend::WaitEvent(Event& e, std::int64_t untilMs) {
  for (;;) {
    if (events_.Pop(e)) return true;
    if (clock_.Advance(untilMs)) return false;
    if (OnIdle && OnIdle()) continue;
    // Nothing more to do: the user closes the newest window.
    if (windows.empty()) return false;
    e = Event{};
    e.type = EventType::Close;
    // Ids only grow and the map is sorted, so the last key is the newest: of windows 1 and 3, it
    // is 3. The window stays in the map until DestroyWindow.
    e.window = windows.rbegin()->first;
    return true;
  }
}

void HeadlessBackend::RunCall(const Event&) {
  if (calls_.empty()) return;
  // Taken off the queue before it runs, so the work may itself call PushCall.
  auto work = std::move(calls_.front());
  calls_.pop_front();
  work();
}

WindowId HeadlessBackend::CreateWindow(const WindowState& state) {
  WindowId id = nextId_++;
  windows[id] = state;
  captions[id] = std::string(state.caption);
  windows[id].caption = {};
  return id;
}

void HeadlessBackend::UpdateWindow(WindowId id, const WindowState& state) {
  windows[id] = state;
  windows[id].caption = {};
  captions[id] = std::string(state.caption);
}

void HeadlessBackend::Present(WindowId id, const Surface& client) {
  ++presents;
  if (auto w = windows.find(id); w != windows.end() && w->second.dialog) boxPixels[id] = client;
}

WindowId HeadlessBackend::NewestBox() const {
  WindowId newest = 0;
  for (const auto& [id, state] : windows) {
    // The map runs in ascending id, so the last match is the newest.
    if (state.dialog && state.visible) newest = id;
  }
  return newest;
}

void HeadlessBackend::DestroyWindow(WindowId id) {
  windows.erase(id);
  boxPixels.erase(id);
  captions.erase(id);
  icons.erase(id);
}

void HeadlessBackend::SetWindowIcon(WindowId id, const Surface& icon,
                                    const std::uint8_t* transparent) {
  Icon& kept = icons[id];
  kept.colours = icon;
  kept.transparent.assign(icon.Pixels().size(), 0);
  if (transparent) kept.transparent.assign(transparent, transparent + icon.Pixels().size());
}

MsgResult HeadlessBackend::MessageBox(WindowId, std::string_view text, std::string_view caption,
                                      MsgIcon icon, MsgButtons buttons) {
  // With no scripted answer left, an Ok box gets Ok and every other kind gets Yes.
  MsgResult r = buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
  if (!answers_.empty()) {
    r = answers_.front();
    answers_.pop_front();
  }
  if (OnMessageBox) OnMessageBox({std::string(caption), std::string(text), icon, buttons, r});
  return r;
}

int HeadlessBackend::ChangeDisplayMode(const DisplayMode& mode) {
  if (refuseDisplayModes) return -2;
  // A mode of width 0 makes CurrentDisplayMode report the desktop again.
  current_ = mode;
  return 0;
}

int HeadlessBackend::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1 || !joystickPresent[id]) return 165;
  state = joysticks[id];
  return 0;
}

void* HeadlessBackend::LoadLibrary(std::string_view name) {
  return loadLibrary ? loadLibrary(name) : Backend::LoadLibrary(name);
}

void* HeadlessBackend::GetProcAddress(void* library, const char* symbol) {
  return getProcAddress ? getProcAddress(library, symbol)
                        : Backend::GetProcAddress(library, symbol);
}

}  // namespace tk
