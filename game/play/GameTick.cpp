// One step of the game and one frame, every 30 ms.
#include <charconv>
#include <cstring>
#include <string_view>

#include "game/play/MainUnit.h"
#include "game/play/NetGame.h"
#include "game/play/Particles.h"

namespace vorpa {
namespace {

// By MessageCode.
constexpr std::string_view kMessageTexts[] = {"", "Oops! Take care...", "...and press SPACE",
                                              "Game Over", "Press F1 to play again"};

// "Score: " and the number, into the caller's buffer.
std::string_view ScoreText(std::int32_t score, char (&buffer)[24]) {
  constexpr std::string_view prefix = "Score: ";
  std::memcpy(buffer, prefix.data(), prefix.size());
  char* end = std::to_chars(buffer + prefix.size(), buffer + sizeof(buffer), score).ptr;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

void TForm1::Timer1Timer() {
  PadStartButtons();
  // The game stands still on the title screen and while any other window (a message box
  // included) has the focus.
  // A network game runs on both machines whatever has the focus.
  if (Startup.net && Startup.net->Tick(*this)) return;
  if (!Active()) return;
  if (Watch) {
    if (!Watch->Tick(*this)) EndWatch();
    return;
  }
  GameStep();
}

bool TForm1::ReadStick(int index, tk::JoyState& stick) {
  stickRead_ = static_cast<std::uint8_t>(index + 1);
  if (Watch) return Watch->Stick(index, stick);
  bool present =
      !(Startup.net && Startup.net->Running()) && App().GetBackend().JoyGetPos(index, stick) == 0;
  if (present) stick.buttons = Settings.PadActions(stick.buttons);
  Recorder.Stick(index, present, stick.x, stick.buttons);
  return present;
}

void TForm1::GameStep() {
  if (!TitleVisible && !Paused) {
    inStep_ = true;
    PlayStep();
    inStep_ = false;
    DrawFrame();
  }
  Recorder.Ticked();
}

void TForm1::ShowState() {
  ApplyRepaints();
  Title.Visible = TitleVisible;
  // A network game goes back to the title often, a local one only by a replay: there it is
  // loaded again.
  if (!TitleVisible && !Startup.net && Title.bitmap.Width() != 0) Title.bitmap.Release();
  // The label is the message's view: its caption sets the text and size drawn.
  if (MessageText != NoMessage && Label1.Caption() != kMessageTexts[MessageText]) {
    Label1.SetCaption(kMessageTexts[MessageText]);
  }
  if (Finished && Timer1.Enabled()) Timer1.SetEnabled(false);
  for (; FinishMessagesOwed > 0; --FinishMessagesOwed) ShowGameFinished();
}

void TPlay::PlayStep() {
  // A tick records its own repaints; the window drew the keys' before it.
  Repaints.Clear();
  MoveParticles(*this);
  UpdatePlayer(1);
  if (TwoPlayers) UpdatePlayer(2);
  if (BulletX > kNoBullet) BulletStep();
  EnemiesStep();
  if (PivotX > -1) FireballStep();
}

void TForm1::ShowGameFinished() {
  SetCaption("Game finished!");
  App().MessageBox(this, "Congratulations! You've finished the game!", App().Title(),
                   tk::MsgIcon::Information, tk::MsgButtons::Ok);
  App().MessageBox(this, "Press F1 in order to play it again", App().Title(), tk::MsgIcon::None,
                   tk::MsgButtons::Ok);
}

void TForm1::DrawFrame() {
  ShowState();
  DrawHazardsAgain();

  // One overlapping icon per life.
  const int iconY = ClientHeight() - 27;
  for (int i = 1; i <= Lives; ++i) DrawImage(0, i * 10, iconY);
  if (!Dead[1]) DrawImage(AnimStep[1] + Facing[1], PlayerX[1], PlayerY[1]);
  if (TwoPlayers && !Dead[2]) DrawImage(AnimStep[2] + Facing[2], PlayerX[2], PlayerY[2]);

  ShowBackBuffer();
  tk::Canvas& window = WindowCanvas();
  // Text is taken away by the next copy in whole rows, with room for what its glyphs reach
  // beyond their line.
  const auto textRows = [&](int y, std::string_view text) {
    const int h = window.TextHeight(text);
    MarkStale(0, y - h, kClientWidth, y + 2 * h);
    WindowSurface().AddDamage({0, y - h, kClientWidth, y + 2 * h});
  };

  if (TwoPlayers) {
    char first[24], second[24];
    const std::string_view score1 = ScoreText(Score[1], first);
    const std::string_view score2 = ScoreText(Score[2], second);
    window.font.SetName("Courier");
    window.font.SetSize(9);
    window.font.bold = false;
    window.font.italic = false;
    window.brush.style = tk::BrushStyle::Clear;
    window.font.color = tk::kBlack;
    textRows(5, score1);
    textRows(5, score2);
    window.TextOut(6, 6, score1);
    window.TextOut(371, 6, score2);
    window.font.color = tk::kWhite;
    window.TextOut(5, 5, score1);
    window.TextOut(370, 5, score2);
  }

  DrawParticles(*this, window, BlendedOver.data());
  BlendedOverCount = ParticleCount;
  BlendedTiles.Clear();
  for (int i = 0; i < BlendedOverCount; ++i) {
    const BlendMark& m = BlendedOver[static_cast<std::size_t>(i)];
    BlendedTiles.AddAround(m.x, m.y, m.cross ? 1 : 0);
  }
  WindowSurface().AddDamage(BlendedTiles);

  if (AllPlayersDead()) {
    const int width = Label1.Width();
    if (MessageX > -width) {
      window.font = Label1.font;
      window.brush.style = tk::BrushStyle::Clear;
      const std::string_view caption = Label1.Caption();
      const int y = ClientHeight() / 2 - Label1.Height() / 2;
      textRows(y, caption);
      textRows(y + 3, caption);
      window.font.color = tk::kBlack;
      window.TextOut(MessageX + 3, y + 3, caption);
      window.font.color = tk::kWhite;
      window.TextOut(MessageX, y, caption);
      MessageX -= 5;
    } else {
      // Gone past the left edge, and no longer drawn: its shadow, 3 pixels to the right, would
      // otherwise stay in sight at the edge. The first text of a sequence hands over to the
      // second, which then stays out of sight.
      if (MessageText == OopsMessage || MessageText == GameOverMessage) {
        MessageText = MessageText == OopsMessage ? PressSpaceMessage : PressF1Message;
        Label1.SetCaption(kMessageTexts[MessageText]);
        MessageX = ClientWidth();
      }
    }
  }
  NoteWindowShown();
}

}  // namespace vorpa
