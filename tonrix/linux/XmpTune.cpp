// The mixer of the Linux library: libxmp, one context a tune, so that the next tune loads on the
// caller's thread while the audio thread plays on.
#include <xmp.h>

#include <algorithm>
#include <memory>

#include "tonrix/Mixer.h"
#include "tonrix/Output.h"

namespace tonrix {
namespace {

class XmpTune : public Tune {
 public:
  explicit XmpTune(xmp_context context) : context_(context) {}
  ~XmpTune() override {
    xmp_end_player(context_);
    xmp_release_module(context_);
    xmp_free_context(context_);
  }
  XmpTune(const XmpTune&) = delete;
  XmpTune& operator=(const XmpTune&) = delete;

  void Mix(std::int16_t* frames, int count) override {
    const int bytes = count * 2 * static_cast<int>(sizeof(std::int16_t));
    if (xmp_play_buffer(context_, frames, bytes, 0) != 0) std::fill_n(frames, count * 2, 0);
  }

 private:
  xmp_context context_;
};

}  // namespace

std::unique_ptr<Tune> LoadTune(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  xmp_context context = xmp_create_context();
  if (context == nullptr) return nullptr;
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return nullptr;
  }
  if (xmp_start_player(context, kRate, 0) != 0) {
    xmp_release_module(context);
    xmp_free_context(context);
    return nullptr;
  }
  xmp_set_player(context, XMP_PLAYER_MIX, kStereoMix);
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
  return std::make_unique<XmpTune>(context);
}

}  // namespace tonrix
