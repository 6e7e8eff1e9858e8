/*
 * Queues a pointer move, two calls and an Escape, then opens a popup menu whose loop consumes
 * them, and returns the frame caught on the way.
 */
#include "tests/toolkit/PopupPicture.h"

#include "tests/toolkit/RecordingBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Menu.h"

namespace tk::testing {

Surface OpenPopupPicture() {
  RecordingBackend backend;
  Application app(backend);
  Form form(app);
  form.SetClientSize(479, 359);
  Canvas& c = form.WindowCanvas();
  for (int y = 0; y < 359; ++y) {
    // Colours fall from (90, 60, 40) at the left to (31, 21, 11) at x = 478, so no channel goes
    // below zero.
    for (int x = 0; x < 479; ++x) c.SetPixel(x, y, Rgb(90 - x / 8, 60 - x / 12, 40 - x / 16));
  }
  form.Show();
  PopupMenu menu("pmEdit");
  menu.Add("Savecurrentlevel1", "&Save current level", [] {});
  menu.Add("Restorecurrentlevel1", "&Restore current level", [] {});
  menu.Add("Clear1", "&Clear...", [] {}).Checked = true;
  menu.Add("NextLevel1", "Next Level", [] {}, {'X', true});
  menu.Add("PrevLevel1", "Prev Level", [] {}, {'Z', true}).Enabled = false;
  Surface picture;
  Event move;
  move.type = EventType::MouseMove;
  move.window = form.Id();
  move.x = 150;
  move.y = 140;
  backend.Push(move);
  backend.PushCall([] {});  // one more round of the menu's loop: the highlight is drawn
  // Runs inside TrackPopup and copies the frame while the menu is open, so it must stay ahead of
  // Escape in the queue.
  backend.PushCall([&] { picture = backend.shown[form.Id()]; });
  Event esc;
  esc.type = EventType::KeyDown;
  esc.window = form.Id();
  esc.key = vk::Escape;
  backend.Push(esc);
  app.TrackPopup(form, menu, 100, 80);
  return picture;
}

}  // namespace tk::testing
