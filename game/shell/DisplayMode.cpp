/*
 * Switches the display between the desktop's mode and 480 x 360 at 16 bits, and fits the game
 * window and the background window to the result. The way in stores the desktop's mode in the form
 * and the way back reads it from there, so a switch off relies on an earlier switch on. A refused
 * change shows a message box and leaves FullScreen as it was.
 */
#include "game/shell/DisplayMode.h"

#include "game/play/MainUnit.h"

namespace vorpa {
namespace {

constexpr const char* kRefused = "Cannot switch to 480x360 resolution in 16 bits";

void Refused(TForm1& form) {
  tk::Application& app = form.App();
  app.MessageBox(&form, kRefused, app.Title());
}

}  // namespace

void SetFullScreen(TForm1& form, bool on) {
  tk::Backend& platform = form.App().GetBackend();
  tk::Form* bgnd = form.Startup.background;
  if (on) {
    platform.ShowCursor(false);
    // Read before the change: afterwards the platform would report 480 x 360, and the way back
    // would have no desktop mode to restore.
    const tk::DisplayMode desktop = platform.CurrentDisplayMode();
    form.SavedWidth = desktop.width;
    form.SavedHeight = desktop.height;
    form.SavedBitsPerPixel = desktop.bitsPerPixel;
    if (platform.ChangeDisplayMode({480, 360, 16}) != 0) {
      // The cursor stays hidden: the step down is not undone.
      Refused(form);
    } else {
      form.FullScreen = true;
      form.SetLeft(0);
      form.SetTop(0);
      form.SetBorderStyle(tk::BorderStyle::None);
      // Placed now: a first showing must not centre it again.
      form.CenterOnFirstShow = false;
      if (bgnd) {
        bgnd->SetTop(0);
        bgnd->SetLeft(0);
        bgnd->SetWidth(480);
        bgnd->SetHeight(360);
        bgnd->Invalidate();
      }
    }
  } else {
    platform.ShowCursor(true);
    if (platform.ChangeDisplayMode({form.SavedWidth, form.SavedHeight, form.SavedBitsPerPixel}) !=
        0) {
      Refused(form);
    } else {
      if (bgnd) {
        // Its left stays 0: it lies just above the screen.
        bgnd->SetTop(-5);
        bgnd->SetWidth(1);
        bgnd->SetHeight(1);
      }
      form.FullScreen = false;
      form.SetBorderStyle(tk::BorderStyle::Single);
      // Asked again now that the mode has changed, so the window is centred on the restored
      // desktop: on a screen 1920 wide, a window 500 wide gets left 960 - 250 = 710.
      const tk::DisplayMode screen = platform.CurrentDisplayMode();
      form.SetLeft(screen.width / 2 - form.Width() / 2);
      form.SetTop(screen.height / 2 - form.Height() / 2);
    }
  }
  form.SetClientSize(kClientWidth, kClientHeight);
  form.Invalidate();
}

}  // namespace vorpa
