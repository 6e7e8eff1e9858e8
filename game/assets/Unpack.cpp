#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/assets/PictureCode.h"
#include "game/assets/Pictures.h"

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

namespace vorpa::assets {
namespace {

void UnpackHere(const Picture& picture, std::uint32_t* out, const std::uint32_t* backdrop) {
  // The data was checked when artgen packed it: a failure here is a broken build.
  if ((picture.overBackdrop && !backdrop) ||
      !code::Unpack(picture.packed, picture.size, picture.width, picture.height,
                    picture.overBackdrop ? backdrop : nullptr, out))
    std::abort();
}

std::vector<std::uint32_t> Sized(const Picture& picture) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(picture.width) * picture.height);
}

#if !defined(__EMSCRIPTEN__)
// The backdrop and the title, unpacked on a thread of their own from the start of the program,
// each handed over once.
struct Early {
  std::vector<std::thread> workers;
  std::vector<std::uint32_t> backdrop;
  std::vector<std::uint32_t> title;
  std::vector<code::Strip> under;  // the backdrop's strips
  std::vector<code::Strip> over;   // the title's
  bool backdropTaken = false;
  bool titleTaken = false;

  ~Early() { Join(); }
  void Join() {
    for (std::thread& worker : workers) worker.join();
    workers.clear();
  }
  // Copies the picture when it is one of the two, not handed over before.
  bool Take(const Picture& picture, std::uint32_t* out) {
    if (workers.empty() && backdrop.empty() && title.empty()) return false;
    std::vector<std::uint32_t>* from = nullptr;
    if (picture.packed == Backdrop().packed && !backdropTaken) {
      from = &backdrop;
      backdropTaken = true;
    } else if (picture.packed == TitleScreen().packed && !titleTaken) {
      from = &title;
      titleTaken = true;
    } else {
      return false;
    }
    Join();
    std::copy(from->begin(), from->end(), out);
    // Handed over: its memory goes back to the system at once, so that no more than one
    // picture's worth is held twice.
    std::vector<std::uint32_t>().swap(*from);
    return true;
  }
};

Early& TheEarly() {
  static Early early;
  return early;
}
#endif

}  // namespace

void StartUnpacking() {
#if !defined(__EMSCRIPTEN__)
  Early& early = TheEarly();
  if (!early.workers.empty() || !early.backdrop.empty()) return;
  const Picture backdrop = Backdrop();
  const Picture title = TitleScreen();
  early.backdrop = Sized(backdrop);
  early.title = Sized(title);
  // A thread a strip: the title's strip k lies over the backdrop's strip k alone.
  std::vector<code::Strip>& under = early.under;
  std::vector<code::Strip>& over = early.over;
  if (!code::ReadStrips(backdrop.packed, backdrop.size, backdrop.height, under) ||
      !code::ReadStrips(title.packed, title.size, title.height, over))
    std::abort();
  const bool paired = under.size() == over.size() && backdrop.width == title.width &&
                      std::equal(under.begin(), under.end(), over.begin(),
                                 [](const code::Strip& a, const code::Strip& b) {
                                   return a.firstRow == b.firstRow && a.rows == b.rows;
                                 });
  if (!paired) {
    early.workers.emplace_back([&early, backdrop, title] {
      UnpackHere(backdrop, early.backdrop.data(), nullptr);
      UnpackHere(title, early.title.data(), early.backdrop.data());
    });
    return;
  }
  for (std::size_t k = 0; k < under.size(); ++k)
    early.workers.emplace_back([&early, k, width = backdrop.width] {
      if (!code::UnpackStrip(early.under[k], width, nullptr, early.backdrop.data()) ||
          !code::UnpackStrip(early.over[k], width, early.backdrop.data(), early.title.data()))
        std::abort();
    });
#endif
}

void Unpack(const Picture& picture, std::uint32_t* out, const std::uint32_t* backdrop) {
#if !defined(__EMSCRIPTEN__)
  if (TheEarly().Take(picture, out)) return;
#endif
  UnpackHere(picture, out, backdrop);
}

std::vector<std::uint32_t> Pixels(const Picture& picture) {
  std::vector<std::uint32_t> under;
  if (picture.overBackdrop) under = Pixels(Backdrop());
  std::vector<std::uint32_t> out = Sized(picture);
  UnpackHere(picture, out.data(), under.data());
  return out;
}

}  // namespace vorpa::assets
