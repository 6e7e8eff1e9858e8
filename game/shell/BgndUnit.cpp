#include "game/shell/BgndUnit.h"

#include "game/shell/ProgramStart.h"
#include "toolkit/Application.h"

namespace vorpa {

TBgnd::TBgnd(tk::Application& app) : tk::Form(app) {
  Bgnd = this;
  SetCaption("Background");
  SetBorderStyle(tk::BorderStyle::None);
  color = tk::kBlack;
  // The game window's button is the program's only one.
  SetShowInTaskbar(false);
}

void TBgnd::HandlePaint() {
  tk::Canvas& c = WindowCanvas();
  c.brush.color = tk::kBlack;
  c.brush.style = tk::BrushStyle::Solid;
  c.FillRect({0, 0, ClientWidth(), ClientHeight()});
}

void TBgnd::FormCreate() {
  // One pixel above and left of the screen: out of sight while the game plays in a window.
  SetLeft(-5);
  SetTop(-5);
  SetWidth(1);
  SetHeight(1);
  // Visible from creation.
  Show();
}

}  // namespace vorpa
