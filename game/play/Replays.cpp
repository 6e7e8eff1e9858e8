// The game window's replays: each game recorded from its start, and a replay watched with the
// keys and sticks it recorded.
#include <cstdio>
#include <vector>

#include "game/play/Fnv.h"
#include "game/play/MainUnit.h"
#include "game/play/StateHash.h"
#include "game/play/UserFile.h"

namespace vorpa {
namespace {

// The replay in the file at path as this game reads it; Missing when it cannot be read.
ReplayContents ReadReplayFile(const std::string& path, std::string_view version,
                              const std::string& levelFile) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path.c_str(), bytes)) {
    ReplayContents none;
    none.status = ReplayStatus::Missing;
    return none;
  }
  return ReadReplay(bytes.data(), bytes.size(), version, HashFile(levelFile.c_str()));
}

}  // namespace

void TForm1::KeepReplaysIn(const std::string& folder) {
  std::int64_t best = -1;
  if (!folder.empty()) {
    const ReplayContents kept =
        ReadReplayFile(folder + kBestReplayName, Startup.version, LevelFilePath);
    // A best of other levels or another version is beaten by the next game.
    if (kept.status == ReplayStatus::Ok && kept.end.reached) best = kept.end.score;
  }
  Recorder.SetFolder(folder, best);
}

void TForm1::BeginRecording(std::uint16_t key, std::uint8_t level) {
  FinishRecording();
  ReplayHeader h;
  h.SetVersion(Startup.version);
  h.levelHash = HashFile(LevelFilePath.c_str());
  h.startKey = key;
  h.startLevel = level;
  h.keys = Settings.keys;
  h.randSeed = RandSeed;
  h.stickKeys = StickKeys;
  h.arrowKeys = ArrowKeys;
  h.joystickSteering = JoystickSteering;
  h.startStick = inStep_ ? stickRead_ : 0;
  Recorder.Begin(h);
}

void TForm1::FinishRecording() {
  if (!Recorder.Recording()) return;
  // Inside a tick (a pad's button after "Game Over") the state is half a tick's.
  if (inStep_) {
    Recorder.Finish(ReplayScore(), false, 0, 0);
  } else {
    Recorder.Finish(ReplayScore(), true, RulesHash(*this), FrameHash());
  }
}

std::uint64_t TForm1::FrameHash() {
  std::uint64_t h = kFnvStart;
  const tk::Surface& window = WindowSurface();
  for (const tk::Color c : window.Pixels()) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16),
                                   static_cast<std::uint8_t>(c >> 24)};
    h = FnvAdd(h, bytes, sizeof bytes);
  }
  return h;
}

std::uint32_t TForm1::ReplayScore() const {
  return static_cast<std::uint32_t>(Score[1]) + static_cast<std::uint32_t>(Score[2]);
}

bool TForm1::MayWatch() const {
  const bool over = Finished || (Lives <= kGameOver && AllPlayersDead());
  return !Watch && !EditorMode && !TrialGrid && (TitleVisible || over);
}

void TForm1::WatchReplay(const std::string& path) {
  if (Watch) return;
  // The game over is over for its recording too, which may be the file watched.
  FinishRecording();
  ReplayContents replay = ReadReplayFile(path, Startup.version, LevelFilePath);
  if (const char* refusal = ReplayRefusal(replay.status)) {
    App().MessageBox(this, refusal, App().Title(), tk::MsgIcon::Error, tk::MsgButtons::Ok);
    return;
  }
  const ReplayHeader& h = replay.header;
  // The game as it was: the keys of the player who recorded it, and what it took over from
  // before its start. A door reached in a replay is no progress of this player's.
  keysAside_ = Settings.keys;
  Settings.keys = h.keys;
  progressAside_ = ProgressFile;
  ProgressFile.clear();
  RandSeed = h.randSeed;
  StickKeys = h.stickKeys;
  ArrowKeys = h.arrowKeys;
  JoystickSteering = h.joystickSteering;
  LastWatch = {};
  Watch.emplace(std::move(replay));
  if (const std::uint8_t p = Watch->Header().startStick; p != 0) {
    // Begun at a pad's button after "Game Over", inside a tick: the replay's first tick is
    // that tick again, from a game over with the button held, and starts the game as it did.
    TitleVisible = false;
    Paused = false;
    EditorMode = false;
    TwoPlayers = p == 2;
    Lives = kGameOver;
    Dead[1] = true;
    Dead[2] = true;
    ParticleCount = 0;
    Watch->HoldStartButton(p);
    Timer1.SetEnabled(true);
    return;
  }
  StartGame(Watch->Header().startKey, Watch->Header().startLevel);
  if (TitleVisible) EndWatch();  // the game did not start
}

void TForm1::EndWatch() {
  if (!Watch) return;
  LastWatch = Watch->Outcome();
  Watch.reset();
  // Said where a test or a bug report finds it: the end of a replay is checked.
  if (LastWatch.checked) {
    std::fprintf(stderr, "vorpa: replay of %u ticks: state %s, last frame %s\n",
                 static_cast<unsigned>(LastWatch.ticks),
                 LastWatch.rulesAgree ? "agrees" : "differs",
                 LastWatch.frameAgrees ? "agrees" : "differs");
  }
  Settings.keys = keysAside_;
  ProgressFile = progressAside_;
  // The viewer's keys were never the game's; a finish watched leaves the title's timer running
  // for the pads.
  StickKeys = 0;
  ArrowKeys = 0;
  StickTaps = 0;
  Finished = false;
  BackToTitle();
  Timer1.SetEnabled(true);
}

void TForm1::BackToTitle() {
  FinishRecording();
  Paused = false;
  TitleVisible = true;
  if (Title.bitmap.Width() == 0) {
    LoadTitlePicture();
    DrawPreviewNote();
  }
  Title.Visible = true;
  Music.playModule("title.mod");
  Invalidate();
}

}  // namespace vorpa
