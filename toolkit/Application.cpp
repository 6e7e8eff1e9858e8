/*
 * Runs the program's event loop and keeps the lists of forms and timers it serves. Run and
 * RunModal both hand Pump a condition to go on, PresentDirty for drawing and Dispatch for events,
 * so a modal form is served by the same code as the main loop. Forms and timers are held as plain
 * pointers and must be taken off the lists before they die.
 */
#include "toolkit/Application.h"

#include <algorithm>
#include <limits>

#include "toolkit/Menu.h"
#include "toolkit/Timer.h"

namespace tk {

Application::Application(Backend& backend) : backend_(backend) {}

Application::~Application() {
  // Forms own timers that unregister themselves; destroy the newest first.
  while (!owned_.empty()) owned_.pop_back();
}

void Application::AddTimer(Timer* t) { timers_.push_back(t); }

void Application::RemoveTimer(Timer* t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

void Application::FormCreated(Form* form) { forms_.push_back(form); }

void Application::FormDestroyed(Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  // Both pointers may name the dying form; cleared here, they never outlive it.
  if (activeForm_ == form) activeForm_ = nullptr;
  if (mainForm_ == form) mainForm_ = nullptr;
}

Form* Application::FindForm(WindowId id) const {
  for (Form* f : forms_) {
    // Id 0 matches no form, not even one whose own Id() is 0.
    if (f->Id() == id && id != 0) return f;
  }
  return nullptr;
}

void Application::Run() {
  Pump([this] { return !terminated_; }, [this] { PresentDirty(); },
       [this](const Event& e) {
         Dispatch(e);
         return true;
       });
}

void Application::RunModal(Form& form) {
  form.Show();
  PresentDirty();
  form.HandleFirstShown();
  // Closing the form ends only this loop; terminated_ also ends the one in Run.
  Pump([&] { return !form.Closed() && !terminated_; }, [this] { PresentDirty(); },
       [this](const Event& e) {
         Dispatch(e);
         return true;
       });
  PresentDirty();
}

bool Application::WaitForEvent(Event& e) {
  // Sleeps until the earliest enabled timer, at most a second: at 5000 with timers due at 5040 and
  // 7000, until is 5040; with none enabled, 6000.
  std::int64_t until = backend_.NowMs() + 1000;
  for (Timer* t : timers_) {
    if (t->Enabled()) until = std::min(until, t->DueMs());
  }
  return backend_.WaitEvent(e, until);
}

void Application::FireDueTimers() {
  const std::int64_t now = backend_.NowMs();
  // Index loop: a handler may create or destroy timers.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i];
    if (t->Enabled() && t->DueMs() <= now) t->Fire(now);
  }
}

void Application::PresentDirty() {
  // Index loops: a paint handler may open or close forms.
  for (std::size_t i = 0; i < forms_.size(); ++i) {
    Form* f = forms_[i];
    if (f->Closed() || !f->Visible()) continue;
    if (f->PaintPending()) f->DispatchPaint();
  }
  // A second pass, so what the paint handlers drew goes out in this same call; forms they closed
  // are skipped.
  for (Form* f : forms_) {
    if (f->Closed() || !f->Visible() || f->Id() == 0 || !f->FrameChanged()) continue;
    backend_.Present(f->Id(), f->Frame());
    f->MarkPresented();
  }
}

void Application::Dispatch(const Event& e) {
  // Quit and Call come before the form lookup, as neither needs a window.
  if (e.type == EventType::Quit) {
    Terminate();
    return;
  }
  if (e.type == EventType::Call) {
    backend_.RunCall(e);
    return;
  }
  Form* form = FindForm(e.window);
  if (!form) return;
  switch (e.type) {
    case EventType::Close:
      if (form->HandleCloseQuery()) form->Close();
      break;
    case EventType::KeyDown:
      // Alt+F4 asks like Close does, and the key never reaches the form, even if the query
      // refuses.
      if (e.key == vk::F4 && e.shift.alt) {
        if (form->HandleCloseQuery()) form->Close();
        break;
      }
      if (form->ContextMenu() && form->ContextMenu()->HandleShortCut(e.key, e.shift.ctrl)) break;
      form->HandleKeyDown(e.key, e.shift);
      break;
    case EventType::KeyUp:
      form->HandleKeyUp(e.key, e.shift);
      break;
    case EventType::MouseMove:
      form->HandleMouseMove(e.shift, e.x, e.y);
      break;
    case EventType::MouseDown:
      form->HandleMouseDown(e.button, e.shift, e.x, e.y);
      if (e.button == MouseButton::Right && form->ContextMenu()) {
        TrackPopup(*form, *form->ContextMenu(), e.x, e.y);
      }
      break;
    case EventType::Activate:
      activeForm_ = form;
      break;
    case EventType::Deactivate:
      if (activeForm_ == form) activeForm_ = nullptr;
      break;
    case EventType::Expose:
      form->Invalidate();
      break;
    default:
      break;
  }
}

}  // namespace tk
