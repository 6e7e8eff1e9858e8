// The music library, bound by name at start-up; every call is skipped when it is not bound.
#pragma once

namespace tk {
class Application;
class Form;
}

namespace vorpa {

class TMusic {
 public:
  using InitFn = unsigned char (*)();
  using PlayFn = void (*)(const char*);
  using ShutdownFn = void (*)();

  // Loads "tonrix.dll", looks the three functions up and calls initTonrix, with the failure
  // boxes; owner is the window the boxes belong to.
  void Bind(tk::Application& app, tk::Form* owner);

  void playModule(const char* fileName) const {
    if (play_) play_(fileName);
  }
  void shutdownTonrix() const {
    if (shutdown_) shutdown_();
  }
  bool Bound() const { return library_ != nullptr; }

 private:
  void* library_ = nullptr;
  InitFn init_ = nullptr;
  PlayFn play_ = nullptr;
  ShutdownFn shutdown_ = nullptr;
};

}  // namespace vorpa
