/*
 * Gathers what the game window needs into one TStartup: pictures, editor, command-line choices and
 * plain functions that the window calls back with itself as argument. Finding the files and
 * binding the music therefore wait until a form exists to receive the results.
 */
#include "game/shell/GameParts.h"

#include "game/editor/LevelEditor.h"
#include "game/play/MainUnit.h"
#include "game/shell/DataFiles.h"
#include "game/shell/DisplayMode.h"
#include "game/shell/GameArt.h"
#include "game/shell/MusicBinding.h"
#include "game/shell/ProgramStart.h"

namespace vorpa {
namespace {

void BindGameMusic(TForm1& form) { BindMusic(form.Music, form.App(), &form); }

void FindGameFiles(TForm1& form) {
  tk::Application& app = form.App();
  DataFiles files = FindDataFiles(StandardDataFolders(app.GetBackend().ProgramFolder()));
  const char* named = form.Startup.levelFile;
  // Replaces the level file and whether it was found; the module, progress, settings and replay
  // paths still come from the search.
  if (named) files = WithLevelFile(files, named);
  form.LevelFilePath = files.levelFile;
  form.UserLevelFile = files.userLevelFile;
  form.InstalledLevelFile = files.installedLevelFile;
  form.ProgressFile = files.progressFile;
  form.SettingsFile = files.settingsFile;
  form.KeepReplaysIn(files.replayFolder);
  form.Music.SetModuleFolder(files.moduleFolder);
  if (!files.levelFound) {
    app.MessageBox(&form, named ? UnreadableLevelFileText(named) : MissingLevelFileText(files),
                   app.Title());
  }
}

}  // namespace

TStartup GameStartup(const char* firstArgument, tk::Form* background, const char* levelFile) {
  // One argument gives one mode, so fullScreen and openEditor are never both set.
  const StartMode mode = StartModeOf(firstArgument);
  TStartup startup;
  startup.fullScreen = mode == StartMode::FullScreen;
  startup.openEditor = mode == StartMode::Editor;
  startup.background = background;
  // Kept as a pointer and read again in FindGameFiles, so the text must live at least until then.
  startup.levelFile = levelFile;
  startup.version = VORPA_VERSION;
  startup.art = GameArt();
  startup.editor = &LevelEditor();
  startup.bindMusic = BindGameMusic;
  startup.findFiles = FindGameFiles;
  startup.switchFullScreen = SetFullScreen;
  return startup;
}

}  // namespace vorpa
