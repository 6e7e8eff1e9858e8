#include "game/play/NetGame.h"

#include <cstdio>
#include <string_view>

#include "game/play/MainUnit.h"
#include "game/play/StateHash.h"
#include "toolkit/FileIo.h"
#include "toolkit/Keys.h"

namespace vorpa {
namespace {

// Joystick X on the 0..65535 scale, as the players' own sticks read it.
constexpr std::uint32_t kStickLeft = 20000;
constexpr std::uint32_t kStickRight = 40000;

std::uint8_t BitOfKey(std::uint16_t key) {
  switch (key) {
    case tk::vk::Left: return kNetLeft;
    case tk::vk::Right: return kNetRight;
    case tk::vk::Up: return kNetUp;
    case tk::vk::Space: return kNetSpace;
    case 'P':
    case tk::vk::Pause: return kNetPause;
    case tk::vk::F2: return kNetNewGame;
    default: return 0;
  }
}

// Each input bit as the key a local two-player game takes for it, per player (0: none).
struct BitKeys {
  std::uint8_t bit;
  std::uint16_t player1;
  std::uint16_t player2;
};
constexpr BitKeys kBitKeys[] = {
    {kNetLeft, tk::vk::Left, 'A'},   {kNetRight, tk::vk::Right, 'D'}, {kNetUp, tk::vk::Up, 'W'},
    {kNetSpace, tk::vk::Space, 'S'}, {kNetPause, 'P', 'P'},           {kNetNewGame, tk::vk::F2, 0},
};

// FNV-1a over the level file's bytes; 0 when it cannot be read.
std::uint64_t FileHash(const std::string& path) {
  const int fd = tk::OpenPath(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint64_t h = 0xCBF29CE484222325ULL;
  unsigned char buffer[16384];
  for (;;) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) h = 0;
    if (n <= 0) break;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
      h = (h ^ buffer[i]) * 0x100000001B3ULL;
  }
  ::close(fd);
  return h;
}

const char* EndText(NetEnd end) {
  switch (end) {
    case NetEnd::OtherVersion: return "The other player has another version of the game.";
    case NetEnd::OtherLevels: return "The other player has other levels.";
    case NetEnd::Disagree: return "The two games no longer agree; the network game ends.";
    default: return "The connection to the other player was lost.";
  }
}

}  // namespace

NetGame::NetGame(std::unique_ptr<tk::DatagramSocket> socket, NetRole role,
                 const tk::NetAddress& host, std::string version)
    : socket_(std::move(socket)), role_(role), host_(host), version_(std::move(version)) {}

NetGame::~NetGame() {
  if (!session_) return;
  // The inputs given so far reach the other side before this one leaves, so that it plays
  // up to them: a second at most.
  const std::int64_t end = tk::MonotonicMs() + 1000;
  while (session_->State() == NetState::Playing && !session_->AllConfirmed() &&
         tk::MonotonicMs() < end) {
    session_->Resend(tk::MonotonicMs());
    socket_->WaitReadable(kNetTickMs);
    session_->Service(tk::MonotonicMs());
  }
  session_->Leave();
}

void NetGame::Begin(TForm1& form) {
  NetIdentity mine;
  mine.version = NetVersion(version_);
  // The level file as found at start-up, the same one every level is read from.
  mine.levelHash = FileHash(form.LevelFilePath);
  const std::int64_t now = tk::MonotonicMs();
  const auto nonce = static_cast<std::uint32_t>(now * 2654435761u) ^ socket_->LocalPort();
  session_.emplace(*socket_, role_, host_, mine, nonce, now);

  char line[64];
  if (role_ == NetRole::Host) {
    std::snprintf(line, sizeof(line), "Waiting for the other player on port %u...",
                  static_cast<unsigned>(socket_->LocalPort()));
  } else {
    std::snprintf(line, sizeof(line), "Joining the other player...");
  }
  tk::Canvas& title = form.Title.canvas;
  title.brush.style = tk::BrushStyle::Clear;
  title.font.color = tk::kWhite;
  title.TextOut(10, 320, line);
  form.Invalidate();
}

bool NetGame::TakeKey(std::uint16_t key, bool down) {
  if (finished_ || applying_) return false;
  // The display mode stays each side's own.
  if (key == tk::vk::Escape || key == tk::vk::F8) return false;
  const std::uint8_t bit = BitOfKey(key);
  if (down) {
    held_ |= bit;
    pressed_ |= bit;
  } else {
    held_ &= static_cast<std::uint8_t>(~bit);
  }
  return true;
}

std::uint8_t NetGame::LocalInput(TForm1& form) const {
  std::uint8_t bits = held_ | pressed_;
  // This side's first stick moves this side's player.
  tk::JoyState stick;
  if (form.App().GetBackend().JoyGetPos(0, stick) == 0) {
    if (stick.x < kStickLeft) bits |= kNetLeft;
    if (stick.x > kStickRight) bits |= kNetRight;
    if (stick.buttons & 1u) bits |= kNetUp;
    if (stick.buttons & 2u) bits |= kNetSpace;
  }
  // Only the host starts a new game.
  if (role_ != NetRole::Host) bits &= static_cast<std::uint8_t>(~kNetNewGame);
  return bits;
}

void NetGame::ApplyInputs(TForm1& form) {
  // The game's own timer as the game left it: stopped at the end of the game until a new one.
  if (gameStopped_) form.Timer1.SetEnabled(false);
  const std::uint8_t one = session_->InputOf(1), two = session_->InputOf(2);
  if (onInputs && (one != previous_[1] || two != previous_[2])) {
    onInputs(session_->Tick(), one, two);
  }
  applying_ = true;
  for (int p = 1; p <= 2; ++p) {
    const std::uint8_t bits = session_->InputOf(p);
    const std::uint8_t changed = bits ^ previous_[p];
    previous_[p] = bits;
    for (const BitKeys& k : kBitKeys) {
      const std::uint16_t key = p == 1 ? k.player1 : k.player2;
      if (!(changed & k.bit) || key == 0) continue;
      if (bits & k.bit) {
        form.FormKeyDown(key);
      } else {
        form.FormKeyUp(key);
      }
    }
  }
  applying_ = false;
  KeepPumping(form);
}

void NetGame::KeepPumping(TForm1& form) {
  // The network game runs on Timer1 even where the game has stopped it, for the next game.
  gameStopped_ = !form.Timer1.Enabled();
  if (gameStopped_) form.Timer1.SetEnabled(true);
}

bool NetGame::Tick(TForm1& form) {
  if (finished_) return false;
  if (!session_) Begin(form);
  NetSession& s = *session_;
  s.Service(tk::MonotonicMs());
  if (s.State() == NetState::Playing && !started_) {
    started_ = true;
    applying_ = true;
    form.StartGame(tk::vk::F2, 1);
    applying_ = false;
  }
  if (s.State() == NetState::Playing) {
    // A press counts once a tick has taken it, however short it was.
    if (s.SendInput(LocalInput(form), tk::MonotonicMs())) pressed_ = 0;
    if (!s.Ready() && stallWaitMs > 0 && socket_->WaitReadable(stallWaitMs)) {
      s.Service(tk::MonotonicMs());
    }
    if (s.Ready()) {
      ApplyInputs(form);
      if (!gameStopped_) {
        form.GameStep();
        KeepPumping(form);
      }
      s.Advance(s.HashDue() ? RulesHash(form) : 0);
    } else if (s.State() == NetState::Playing) {
      form.DrawNote("Waiting for the other player...");
    }
  } else if (s.State() == NetState::Connecting && stallWaitMs > 0) {
    socket_->WaitReadable(stallWaitMs);
  }
  if (s.State() == NetState::Ended) Finish(form);
  return true;
}

void NetGame::Finish(TForm1& form) {
  finished_ = true;
  const char* text = EndText(session_->End());
  if (session_->End() == NetEnd::Disagree) {
    std::fprintf(stderr, "vorpa: %s (tick %u)\n", text, static_cast<unsigned>(session_->EndTick()));
  }
  form.App().MessageBox(&form, text, form.App().Title(), tk::MsgIcon::Error, tk::MsgButtons::Ok);
  // Back to the title, where a local game may start.
  form.Paused = false;
  form.TitleVisible = true;
  form.Title.Visible = true;
  if (gameStopped_) form.Timer1.SetEnabled(false);
  form.Music.playModule("title.mod");
  form.Invalidate();
}

}  // namespace vorpa
