// The game window as its description sets it up: settings and components.
#include "game/assets/Pictures.h"
#include "game/play/MainUnit.h"
#include "game/shell/BgndUnit.h"
#include "game/shell/DataFiles.h"
#include "game/shell/DisplayMode.h"
#include "game/shell/MusicBinding.h"
#include "game/shell/ProgramStart.h"
#include "toolkit/Text.h"

namespace vorpa {
namespace {

void LoadPicture(tk::Picture& target, const assets::Picture& source) {
  target.bitmap.LoadProgramData(source.pixels, source.width, source.height);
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
  SwitchFullScreen = SetFullScreen;
  WindowCanvas().font.SetName("MS Sans Serif");
  WindowCanvas().font.height = -11;

  LoadPicture(bImg, assets::Backdrop());
  bImg.Visible = false;

  Label1.SetCaption("Label1");
  Label1.font.SetName("Arial");
  Label1.font.bold = true;
  Label1.font.height = -21;
  Label1.font.charset = tk::Charset::Greek;
  Label1.Left = 116;
  Label1.Top = 128;
  Label1.Visible = false;

  // Covers the client area; the picture is a pixel wider and taller than the area it covers.
  LoadPicture(Title, assets::TitleScreen());
  Title.Left = 0;
  Title.Top = 0;
  Title.Width = kClientWidth;
  Title.Height = kClientHeight;
  Title.Visible = true;
  Title.canvas.font.SetName("MS Sans Serif");
  Title.canvas.font.height = -11;
  AddControl(&Title);

  {
    assets::Picture sheet = assets::SpriteSheet();
    assets::Mask mask = assets::SpriteMask();
    tk::Surface colours;
    colours.LoadProgramData(sheet.pixels, sheet.width, sheet.height);
    std::vector<std::uint8_t> transparent(
        mask.transparent, mask.transparent + static_cast<std::size_t>(mask.width) * mask.height);
    Img.Assign(colours, transparent, assets::kSpritesPerRow, assets::kSpriteCount);
  }

  {
    const assets::Picture icon = assets::WindowIcon();
    const assets::Mask mask = assets::WindowIconMask();
    tk::Surface colours(icon.width, icon.height);
    std::copy(icon.pixels, icon.pixels + static_cast<std::size_t>(icon.width) * icon.height,
              colours.Pixels().begin());
    SetIcon(colours, mask.transparent);
  }

  Timer1.SetInterval(30);
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer1.SetEnabled(true);
  Timer2.SetInterval(150);
  Timer2.OnTimer = [this] { Timer2Timer(); };
  Timer2.SetEnabled(false);

  pmEdit.Add("Savecurrentlevel1", "&Save current level", [this] { Savecurrentlevel1Click(); });
  pmEdit.Add("Restorecurrentlevel1", "&Restore current level",
             [this] { Restorecurrentlevel1Click(); });
  pmEdit.Add("Clear1", "&Clear...", [this] { Clear1Click(); });
  pmEdit.Add("NextLevel1", "Next Level", [this] { NextLevel1Click(); }, {'X', true});
  pmEdit.Add("PrevLevel1", "Prev Level", [this] { PrevLevel1Click(); }, {'Z', true});
  mSysMenuStayOnTop =
      &SysMenu.Add("mSysMenuStayOnTop", "&Stay on top", [this] { mSysMenuStayOnTopClick(); });
  SetContextMenu(&SysMenu);
}

void TForm1::FormCreate() {
  const StartMode mode = StartModeOf(Startup.firstArgument);

  // The note becomes part of the title picture, silver on no background.
  tk::Canvas& title = Title.canvas;
  title.brush.style = tk::BrushStyle::Clear;
  title.font.color = tk::kSilver;
  title.TextOut(10, 340, "!!Preview version!!");

  BindMusic(Music, App(), this);

  // The outline lies outside the buffer; only the white fill lands in it.
  BackBuffer.bitmap.Resize(ClientWidth(), ClientHeight());
  BackBuffer.canvas.pen.color = tk::kBlack;
  BackBuffer.canvas.brush.color = tk::kWhite;
  BackBuffer.canvas.brush.style = tk::BrushStyle::Solid;
  BackBuffer.canvas.Rectangle(-1, -1, Width(), Height());

  const DataFiles files = FindDataFiles(StandardDataFolders(App().GetBackend().ProgramFolder()));
  LevelFilePath = files.levelFile;
  UserLevelFile = files.userLevelFile;
  Music.SetModuleFolder(files.moduleFolder);
  if (!files.levelFound) App().MessageBox(this, MissingLevelFileText(files), App().Title());

  Level = 1;
  LoadLevel();
  SetupLevel();
  EditorTile = 0;

  if (mode == StartMode::FullScreen) SetFullScreen(*this, true);

  Music.playModule("title.mod");
  Lives = 6;
  Dead[1] = false;
  Dead[2] = false;

  // The way into the level editor, which play itself never opens.
  if (mode == StartMode::Editor) {
    EditorEnabled = true;
    TitleVisible = false;
    Title.Visible = false;
    OpenEditor(1);
  }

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
  if (FullScreen) SetFullScreen(*this, false);
  // The main window: closing it ends the application.
  if (Startup.bgnd) Startup.bgnd->Close();
  Music.shutdownTonrix();
}

void TForm1::mSysMenuStayOnTopClick() {
  mSysMenuStayOnTop->Checked = !mSysMenuStayOnTop->Checked;
  SetTopmost(mSysMenuStayOnTop->Checked);
}

}  // namespace vorpa
