// The game window as its description sets it up: settings and components, start-up and
// shut-down, with what the program passed in.
#include <utility>
#include <vector>

#include "game/play/MainUnit.h"
#include "toolkit/Text.h"

namespace vorpa {

TForm1* Form1 = nullptr;

namespace {

void Unpack(tk::Surface& target, const TPixels& source, const std::uint32_t* backdrop) {
  target.Resize(source.width, source.height);
  source.unpack(target.Pixels().data(), backdrop);
}

void LoadPicture(tk::Picture& target, const TPixels& source, const std::uint32_t* backdrop) {
  if (source.unpack) Unpack(target.bitmap, source, backdrop);
  target.Width = source.width;
  target.Height = source.height;
}

}  // namespace

TForm1::TForm1(tk::Application& app, TStartup startup)
    : tk::Form(app), Timer1(app), Timer2(app), Startup(startup) {
  Form1 = this;
  SetCaption("Murel Vorpa (preview version)");
  SetBorderStyle(tk::BorderStyle::Single);
  color = tk::kButtonFace;
  SetClientSize(kClientWidth, kClientHeight);
  CenterOnFirstShow = true;
  Tag = 1;
  SwitchFullScreen = startup.switchFullScreen;
  WindowCanvas().font.SetName("MS Sans Serif");
  WindowCanvas().font.height = -11;

  const TWindowArt& art = startup.art;
  LoadPicture(bImg, art.backdrop, nullptr);
  bImg.Visible = false;

  Label1.SetCaption("Label1");
  Label1.font.SetName("Arial");
  Label1.font.bold = true;
  Label1.font.height = -21;
  Label1.font.charset = tk::Charset::Greek;
  Label1.Left = 116;
  Label1.Top = 128;
  Label1.Visible = false;

  LoadTitlePicture();
  Title.Left = 0;
  Title.Top = 0;
  Title.Width = kClientWidth;
  Title.Height = kClientHeight;
  Title.Visible = true;
  Title.canvas.font.SetName("MS Sans Serif");
  Title.canvas.font.height = -11;
  AddControl(&Title);

  if (art.sprites.unpack && art.spriteTransparent) {
    const TPixels& sheet = art.sprites;
    tk::Surface colours;
    Unpack(colours, sheet, nullptr);
    std::vector<std::uint8_t> transparent(
        art.spriteTransparent,
        art.spriteTransparent + static_cast<std::size_t>(sheet.width) * sheet.height);
    Img.Assign(colours, transparent, art.spritesPerRow, art.spriteCount);
  }

  if (art.icon.unpack && art.iconTransparent) {
    tk::Surface colours;
    Unpack(colours, art.icon, nullptr);
    SetIcon(colours, art.iconTransparent);
  }

  Timer1.SetInterval(30);
  Timer1.OnTimer = [this] {
    Timer1Timer();
    if (TrialGrid) EditorTrialTicked();
  };
  Timer1.SetEnabled(true);
  Timer2.SetInterval(150);
  Timer2.OnTimer = [this] { Timer2Timer(); };
  Timer2.SetEnabled(false);

  if (startup.editor) startup.editor->AddCommands(*this);
  mSysMenuStayOnTop =
      &SysMenu.Add("mSysMenuStayOnTop", "&Stay on top", [this] { mSysMenuStayOnTopClick(); });
  mSysMenuOptions = &SysMenu.Add("mSysMenuOptions", "&Options...", [this] { OpenOptions(); });
  SetContextMenu(&SysMenu);
}

void TForm1::LoadTitlePicture() {
  const TPixels& title = Startup.art.title;
  if (!title.unpack) return;
  // A pixel wider and taller than the client area it covers: kept at the area's size, which lets
  // the window show the picture itself.
  Unpack(Title.bitmap, title, std::as_const(bImg.bitmap).Pixels().data());
  Title.bitmap.KeepTopLeft(kClientWidth, kClientHeight);
}

void TForm1::DrawPreviewNote() {
  // The note becomes part of the title picture, silver on no background.
  tk::Canvas& title = Title.canvas;
  title.brush.style = tk::BrushStyle::Clear;
  title.font.color = tk::kSilver;
  title.TextOut(10, 340, "!!Preview version!!");
}

void TForm1::FormCreate() {
  DrawPreviewNote();

  if (Startup.bindMusic) Startup.bindMusic(*this);

  // The outline lies outside the buffer; only the white fill lands in it.
  BackBuffer.bitmap.Resize(ClientWidth(), ClientHeight());
  BackBuffer.canvas.pen.color = tk::kBlack;
  BackBuffer.canvas.brush.color = tk::kWhite;
  BackBuffer.canvas.brush.style = tk::BrushStyle::Solid;
  BackBuffer.canvas.Rectangle(-1, -1, Width(), Height());

  if (Startup.findFiles) Startup.findFiles(*this);
  Settings = ReadSettings(SettingsFile);
  ApplySettings();

  Level = 1;
  LoadLevel();
  SetupLevel();
  EditorTile = 0;
  KeepProgressIn(ProgressFile);

  if (Startup.fullScreen && SwitchFullScreen) SwitchFullScreen(*this, true);

  Music.playModule("title.mod");
  Lives = 6;
  Dead[1] = false;
  Dead[2] = false;

  // The way into the level editor, which play itself never opens.
  if (Startup.openEditor) {
    EditorEnabled = true;
    TitleVisible = false;
    Title.Visible = false;
    OpenEditor(1);
  }

  if (Startup.replayFile && !Startup.openEditor) WatchReplay(Startup.replayFile);

  // The whole game runs in here; this returns when the window has closed.
  ShowModal();
}

// Every font drawn in play, rendered before the loop takes its first event so that nothing
// allocates later: the message, the scores and the window's own. The title needs none of them.
void TForm1::PreloadPlayFonts() {
  tk::PreloadFont(Label1.font);
  tk::Font scores;
  scores.SetName("Courier");
  scores.SetSize(9);
  tk::PreloadFont(scores);
  tk::PreloadFont(WindowCanvas().font);
}

void TForm1::FormClose() {
  FinishRecording();
  if (FullScreen && SwitchFullScreen) SwitchFullScreen(*this, false);
  // The main window: closing it ends the application.
  if (Startup.background) Startup.background->Close();
  Music.shutdownTonrix();
}

void TForm1::mSysMenuStayOnTopClick() {
  mSysMenuStayOnTop->Checked = !mSysMenuStayOnTop->Checked;
  SetTopmost(mSysMenuStayOnTop->Checked);
}

void TForm1::OpenEditor(int p) {
  FinishRecording();
  if (Startup.editor) Startup.editor->Open(*this, p);
}

void TForm1::EditorKeyDown(std::uint16_t key) {
  if (Startup.editor) Startup.editor->KeyDown(*this, key);
}

bool TForm1::EditorMayLeaveLevel() {
  return !Startup.editor || Startup.editor->MayLeaveLevel(*this);
}

bool TForm1::EditorTrialKey(std::uint16_t key) {
  return TrialGrid && Startup.editor && Startup.editor->TrialKey(*this, key);
}

void TForm1::EditorTrialTicked() {
  if (Startup.editor) Startup.editor->TrialTicked(*this);
}

void TForm1::FormMouseMove(tk::ShiftState shift, int x, int y) {
  if (Startup.editor) Startup.editor->MouseMove(*this, shift, x, y);
}

void TForm1::FormMouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y) {
  if (Startup.editor) Startup.editor->MouseDown(*this, button, shift, x, y);
}

void TForm1::Timer2Timer() {
  if (Startup.editor) Startup.editor->Blink(*this);
}

}  // namespace vorpa
