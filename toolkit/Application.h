// The application object: title, forms, the message loop, message boxes and the platform's
// services.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/Dialogs.h"
#include "toolkit/DrawnBox.h"
#include "toolkit/Form.h"

namespace tk {

class Timer;
class PopupMenu;

class Application {
 public:
  explicit Application(Backend& backend);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& GetBackend() { return backend_; }

  void SetTitle(std::string_view title) { title_ = title; }
  const std::string& Title() const { return title_; }

  // Builds a form from its description (its constructor), makes the first one the main form,
  // then runs its create handler. The create handler may show the form modally, in which case
  // this returns when that form has closed.
  template <class F, class... Args>
  F& CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
    F& ref = *form;
    owned_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = &ref;
    ref.HandleCreate();
    return ref;
  }
  Form* MainForm() const { return mainForm_; }

  // The ordinary message loop: runs until Terminate; returns at once when already terminated.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // The modal loop of one form: until it closes or the application ends.
  void RunModal(Form& form);

  // Modal box; owner nullptr for none. While it is open no form is active. The platform's own,
  // or else one the toolkit draws in a window of its own, centred over the owner or the screen,
  // answered by keyboard and mouse; a quit request ends it as No or OK would, and ends the
  // program too.
  MsgResult MessageBox(Form* owner, std::string_view text, std::string_view caption,
                       MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok);

  // A box the toolkit draws (toolkit/DrawnBox.h), shown as MessageBox shows its own, with this
  // caption for the platform; true once the box gave its answer, false when it was closed or
  // the program was told to end.
  bool RunDrawnBox(Form* owner, std::string_view caption, DrawnBox& box);

  // Opens a form's context menu at client pixel (x, y): drawn by the toolkit over the form,
  // modal, usable by mouse and keyboard; the chosen item's handler runs after it closes.
  void TrackPopup(Form& form, PopupMenu& menu, int x, int y);
  // While a popup menu is open (its form stays active beneath it).
  bool PopupOpen() const { return popupOpen_; }

  Form* ActiveForm() const { return activeForm_; }
  void SetActiveForm(Form* form) { activeForm_ = form; }

  // Used by timers and forms. Every form registers itself, whether made by CreateForm or
  // constructed directly (as tests do).
  void AddTimer(Timer* t);
  void RemoveTimer(Timer* t);
  void FormCreated(Form* form);
  void FormDestroyed(Form* form);

 private:
  // Every form but form painted where it asks and shown as it is: what lies under a menu.
  void PresentAllBut(const Form& form);
  MsgResult RunDrawnMessageBox(Form* owner, std::string_view text, std::string_view caption,
                               MsgIcon icon, MsgButtons buttons);
  // box() with no form active, and the forms painted again after it.
  template <class Box>
  auto Modally(Box box);
  bool RunBoxLoop(Form* owner, std::string_view caption, DrawnBox& box);
  // The one event loop of the toolkit, for the main loop, the modal loops and the popup menu:
  // while running(), present(), wait for an event until the next timer is due and handle(e)
  // it; the due timers fire after a wait that ran out, and after an event when handle(e)
  // returns true.
  template <class Running, class Present, class Handle>
  void Pump(Running running, Present present, Handle handle) {
    while (running()) {
      present();
      Event e;
      if (!WaitForEvent(e)) {
        FireDueTimers();
        continue;
      }
      if (handle(e)) FireDueTimers();
    }
  }
  bool WaitForEvent(Event& e);
  void Dispatch(const Event& e);
  void FireDueTimers();
  void PresentDirty();
  Form* FindForm(WindowId id) const;

  Backend& backend_;
  std::string title_;
  std::vector<std::unique_ptr<Form>> owned_;  // made by CreateForm
  std::vector<Form*> forms_;                  // every live form, oldest first
  Form* mainForm_ = nullptr;
  Form* activeForm_ = nullptr;
  std::vector<Timer*> timers_;
  bool terminated_ = false;
  bool popupOpen_ = false;
};

}  // namespace tk
