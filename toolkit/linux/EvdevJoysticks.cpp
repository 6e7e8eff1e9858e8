#include "toolkit/linux/EvdevJoysticks.h"

#include "toolkit/JoystickPoll.h"

namespace tk {
namespace {

// The event devices a look considers; more than any machine has.
constexpr int kMaxDevices = 64;

}  // namespace

EvdevJoysticks::EvdevJoysticks(const char* dir) : folder_(dir), devices_(folder_) {}

EvdevJoysticks::EvdevJoysticks(EvdevDevices& devices) : folder_(nullptr), devices_(devices) {}

EvdevJoysticks::~EvdevJoysticks() {
  for (Slot& slot : slots_) Drop(slot);
}

void EvdevJoysticks::Drop(Slot& slot) {
  if (slot.fd >= 0) devices_.Close(slot.fd);
  slot = Slot{};
}

void EvdevJoysticks::Drain(Slot& slot) {
  std::array<EvdevEvent, 32> events;
  for (;;) {
    const int n = devices_.Read(slot.fd, events.data(), static_cast<int>(events.size()));
    if (n < 0) return Drop(slot);
    for (int i = 0; i < n; ++i) {
      const EvdevEvent& e = events[static_cast<std::size_t>(i)];
      slot.pad.Event(e.type, e.code, e.value);
    }
    if (slot.pad.NeedsSync()) {
      EvdevNow now;
      devices_.ReadNow(slot.fd, now);
      slot.pad.Sync(now);
    }
    if (n < static_cast<int>(events.size())) return;
  }
}

void EvdevJoysticks::Try(const EvdevDevices::Entry& entry) {
  for (const Slot& slot : slots_)
    if (slot.fd >= 0 && slot.device == entry.device) return;
  for (std::size_t i = 0; i < notStickCount_; ++i)
    if (notSticks_[i].inode == entry.inode && notSticks_[i].device == entry.device) return;
  // Not remembered when it fails: the user's access is often granted just after a plug-in.
  const int fd = devices_.Open(entry.number);
  if (fd < 0) return;
  Slot& free = slots_[0].fd < 0 ? slots_[0] : slots_[1];
  EvdevCaps caps;
  if (!devices_.ReadCaps(fd, caps) || free.pad.Open(caps) == EvdevPad::Kind::None) {
    devices_.Close(fd);
    free.pad = EvdevPad{};
    // A full list starts again rather than growing: at worst a device is opened once more.
    if (notStickCount_ == notSticks_.size()) notStickCount_ = 0;
    notSticks_[notStickCount_++] = entry;
    return;
  }
  free.fd = fd;
  free.device = entry.device;
  EvdevNow now;
  devices_.ReadNow(fd, now);
  free.pad.Sync(now);
}

void EvdevJoysticks::Look() {
  std::array<EvdevDevices::Entry, kMaxDevices> entries;
  const int count = devices_.List(entries.data(), kMaxDevices);
  // The lowest numbers first, so the same devices get the same places whatever the order.
  for (int i = 0; i < count && (slots_[0].fd < 0 || slots_[1].fd < 0); ++i)
    Try(entries[static_cast<std::size_t>(i)]);
}

void EvdevJoysticks::Poll(std::int64_t nowMs) {
  for (Slot& slot : slots_)
    if (slot.fd >= 0) Drain(slot);
  const bool placeFree = slots_[0].fd < 0 || slots_[1].fd < 0;
  if (placeFree && (!looked_ || nowMs >= nextLookMs_)) {
    looked_ = true;
    nextLookMs_ = nowMs + JoystickPoll::kRetryMs;
    Look();
  }
}

int EvdevJoysticks::JoyGetPos(int id, JoyState& state) {
  if (id < 0 || id > 1 || slots_[static_cast<std::size_t>(id)].fd < 0) return kNoStick;
  state = slots_[static_cast<std::size_t>(id)].pad.State();
  return 0;
}

}  // namespace tk
