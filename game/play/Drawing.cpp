// Repainting BackBuffer from the backdrop and the tiles, and copying it to the window.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/play/MainUnit.h"

namespace vorpa {
namespace {

// Start shows the standing player; codes without a picture (30-254) give an index the image
// list does not hold, so they draw nothing.
constexpr int ImageOf(std::uint8_t code) { return code == Start ? 0 : code + 8; }

}  // namespace

void TForm1::CheckPaintedCells() {
  if (BackBuffer.bitmap.Version() != PaintedBackVersion) WindowUnknown = true;
  if (BackBuffer.bitmap.Version() != PaintedBackVersion ||
      bImg.bitmap.Version() != PaintedBackdropVersion) {
    PaintedCode.fill(kUnknownCell);
    PaintedBackdropVersion = bImg.bitmap.Version();
  }
}

void TForm1::RedrawCell(int col, int row) {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return;
  RedrawCellAs(col, row, Grid[static_cast<std::size_t>(CellIndex(col, row))]);
}

void TForm1::RedrawCellAs(int col, int row, std::uint8_t code) {
  CheckPaintedCells();
  const std::size_t cell = static_cast<std::size_t>(CellIndex(col, row));
  // Neighbouring enemies repaint the cell between them one after the other.
  if (PaintedCode[cell] == code) return;
  const int x = col * kCellSize, y = row * kCellSize;
  BackBuffer.canvas.CopyRect({x, y, x + kCellSize, y + kCellSize}, bImg.canvas,
                             {x, y, x + kCellSize, y + kCellSize});
  if (code != Empty) Img.Draw(BackBuffer.canvas, x, y, ImageOf(code));
  MarkStale(x, y, x + kCellSize, y + kCellSize);
  PaintedCode[cell] = code;
  PaintedBackVersion = BackBuffer.bitmap.Version();
}

void TForm1::DrawImage(int index, int x, int y) {
  CheckPaintedCells();
  Img.Draw(BackBuffer.canvas, x, y, index);
  MarkStale(x, y, x + Img.Width(), y + Img.Height());
  // The cells the image's box reaches; floor division, as the box may start left of or above
  // the grid.
  const auto cellOf = [](int v) {
    return v >= 0 ? v / kCellSize : -((-v + kCellSize - 1) / kCellSize);
  };
  const int col0 = std::max(0, cellOf(x)), col1 = std::min(kCols - 1, cellOf(x + Img.Width() - 1));
  const int row0 = std::max(0, cellOf(y)), row1 = std::min(kRows - 1, cellOf(y + Img.Height() - 1));
  for (int row = row0; row <= row1; ++row) {
    for (int col = col0; col <= col1; ++col) {
      PaintedCode[static_cast<std::size_t>(CellIndex(col, row))] = kUnknownCell;
    }
  }
  PaintedBackVersion = BackBuffer.bitmap.Version();
}

void TForm1::MarkStale(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  right = std::min(right, kClientWidth);
  top = std::max(top, 0);
  bottom = std::min(bottom, kClientHeight);
  if (left >= right || top >= bottom) return;
  for (int band = top / kCellSize; band <= (bottom - 1) / kCellSize; ++band) {
    RowSpan& r = StaleBands[static_cast<std::size_t>(band)];
    if (r.lo >= r.hi) {
      r = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)};
    } else {
      r.lo = std::min(r.lo, static_cast<std::int16_t>(left));
      r.hi = std::max(r.hi, static_cast<std::int16_t>(right));
    }
  }
}

void TForm1::ShowBackBuffer() {
  CheckPaintedCells();
  tk::Canvas& window = WindowCanvas();
  tk::Surface& shown = window.Target();
  const tk::Surface& back = BackBuffer.bitmap;
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  const auto whole = [](const tk::Surface& p) {
    return p.Width() == kClientWidth && p.Height() == kClientHeight;
  };
  // What the frame changes on the window, for the backend to send only that.
  shown.BeginDamage();
  if (WindowUnknown || &shown != ShownWindow || shown.Version() != ShownWindowVersion ||
      !whole(shown) || !whole(back)) {
    window.CopyRect(client, BackBuffer.canvas, client);
    shown.AddDamage(client);
  } else {
    const tk::Color* from = back.Pixels().data();
    tk::Color* to = shown.Pixels().data();
    for (int band = 0; band < kStaleBands; ++band) {
      const RowSpan r = StaleBands[static_cast<std::size_t>(band)];
      if (r.lo >= r.hi) continue;
      const std::size_t bytes = static_cast<std::size_t>(r.hi - r.lo) * sizeof(tk::Color);
      const int bottom = std::min((band + 1) * kCellSize, kClientHeight);
      for (int y = band * kCellSize; y < bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kClientWidth + r.lo;
        std::memcpy(to + at, from + at, bytes);
      }
      shown.AddDamage({r.lo, band * kCellSize, r.hi, bottom});
    }
    const auto restore = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= kClientWidth || y >= kClientHeight) return;
      const std::size_t at = static_cast<std::size_t>(y) * kClientWidth + x;
      to[at] = from[at];
    };
    // Inside a band's copied columns a particle's pixels are back already.
    const auto copied = [&](int x, int y) {
      const RowSpan r = StaleBands[static_cast<std::size_t>(y / kCellSize)];
      return x - 1 >= r.lo && x + 1 < r.hi;
    };
    // The last frame's particles, taken away here, touched these tiles.
    if (BlendedOverCount > 0) shown.AddDamage(BlendedTiles);
    for (int i = 0; i < BlendedOverCount; ++i) {
      const BlendMark& m = BlendedOver[static_cast<std::size_t>(i)];
      if (m.cross && m.x >= 1 && m.y >= 1 && m.x < kClientWidth - 1 && m.y < kClientHeight - 1) {
        if (copied(m.x, m.y - 1) && copied(m.x, m.y + 1)) continue;
        const std::size_t at = static_cast<std::size_t>(m.y) * kClientWidth + m.x;
        to[at] = from[at];
        to[at - 1] = from[at - 1];
        to[at + 1] = from[at + 1];
        to[at - kClientWidth] = from[at - kClientWidth];
        to[at + kClientWidth] = from[at + kClientWidth];
        continue;
      }
      restore(m.x, m.y);
      if (!m.cross) continue;
      restore(m.x - 1, m.y);
      restore(m.x + 1, m.y);
      restore(m.x, m.y - 1);
      restore(m.x, m.y + 1);
    }
  }
  StaleBands.fill({});
  BlendedOverCount = 0;
  WindowUnknown = false;
}

void TForm1::NoteWindowShown() {
  ShownWindow = &WindowSurface();
  ShownWindowVersion = WindowSurface().Version();
  WindowSurface().SealDamage();
}

void TForm1::FormPaint() {
  // Whatever the steps left to repaint lies under the whole level.
  Repaints.Clear();
  PaintLevel(LevelPictureOf(*this));
}

void TForm1::PaintLevel(const TLevelPicture& level) {
  // The backdrop is a pixel wider and taller than the client area; that last column and row
  // are left out.
  const tk::Rect backdrop{0, 0, bImg.bitmap.Width() - 1, bImg.bitmap.Height() - 1};
  BackBuffer.canvas.CopyRect(backdrop, bImg.canvas, backdrop);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const std::uint8_t code = level.grid[static_cast<std::size_t>(CellIndex(col, row))];
      if (code != Empty) DrawImage(ImageOf(code), col * kCellSize, row * kCellSize);
    }
  }
  // Dead or alive: a death repaints the dead player's cells right after this.
  for (int p = 1; p <= (level.secondPlayer ? 2 : 1); ++p) {
    DrawImage(level.players[p].image, level.players[p].x, level.players[p].y);
  }
  const tk::Rect client{0, 0, kClientWidth, kClientHeight};
  WindowCanvas().CopyRect(client, BackBuffer.canvas, client);
  if (level.paused) DrawPaused();
}

void TForm1::ApplyRepaints() {
  if (const TLevelPicture* level = Repaints.LevelFirst()) PaintLevel(*level);
  for (const TRepaint& r : Repaints) {
    if (r.kind == TRepaint::Cell) {
      RedrawCellAs(r.x, r.y, static_cast<std::uint8_t>(r.what));
    } else {
      DrawImage(r.what, r.x, r.y);
    }
  }
  Repaints.Clear();
}

void TForm1::DrawPaused() { DrawNote("Paused"); }

void TForm1::DrawNote(std::string_view text) {
  // On the window only, in the message's font and shadow: the next tick's copy takes it away.
  tk::Canvas& window = WindowCanvas();
  window.font = Label1.font;
  window.brush.style = tk::BrushStyle::Clear;
  const int x = kClientWidth / 2 - window.TextWidth(text) / 2;
  const int y = ClientHeight() / 2 - Label1.Height() / 2;
  window.font.color = tk::kBlack;
  window.TextOut(x + 3, y + 3, text);
  window.font.color = tk::kWhite;
  window.TextOut(x, y, text);
}

}  // namespace vorpa
