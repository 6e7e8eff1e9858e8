// The play tests' game window (tests/play/Fixtures.h), with a backdrop whose every pixel tells
// where it came from and a BackBuffer whose untouched pixels show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/MainUnit.h"
#include "tests/play/Fixtures.h"
#include "toolkit/headless/HeadlessBackend.h"

namespace vorpa::testing {

// Distinct colours across the backdrop, so a pixel copied from the wrong place shows.
inline tk::Color BackdropPattern(int x, int y) {
  return tk::Rgb(x & 255, y & 255, ((x >> 8) << 4) | ((y >> 8) << 6) | ((x * 7 + y * 3) & 15));
}

// Drawn into BackBuffer beforehand, so untouched pixels show.
constexpr tk::Color kSentinel = tk::Rgb(1, 254, 3);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    backend.OnMessageBox = [this](const tk::HeadlessBackend::MessageBoxRecord& r) {
      boxes.push_back(r);
    };
    tk::Surface& backdrop = form->bImg.bitmap;
    for (int y = 0; y < backdrop.Height(); ++y)
      for (int x = 0; x < backdrop.Width(); ++x) backdrop.SetPixel(x, y, BackdropPattern(x, y));
    tk::Surface& back = form->BackBuffer.bitmap;
    back.Resize(kClientWidth, kClientHeight);
    std::fill(back.Pixels().begin(), back.Pixels().end(), kSentinel);
    form->BackBuffer.Width = kClientWidth;
    form->BackBuffer.Height = kClientHeight;
  }

  // What a cell of BackBuffer shows after a repaint: the backdrop with image `image` over it.
  tk::Color CellPixel(int image, int x, int y, int cellX, int cellY) const {
    if (!form->Img.ImageTransparent(image, x - cellX, y - cellY))
      return form->Img.ImagePixel(image, x - cellX, y - cellY);
    return form->bImg.bitmap.Pixel(x, y);
  }

  void SetCell(int col, int row, std::uint8_t code) {
    form->Grid[static_cast<std::size_t>(CellIndex(col, row))] = code;
  }
  std::uint8_t Cell(int col, int row) const {
    return form->Grid[static_cast<std::size_t>(CellIndex(col, row))];
  }

  test::HeadlessGame game;
  tk::HeadlessBackend& backend = game.backend;
  tk::Application& app = game.app;
  TForm1* const form = &game.form;
  std::vector<tk::HeadlessBackend::MessageBoxRecord> boxes;
};

// The number of pixels where two pictures of the same size differ.
inline int DifferingPixels(const tk::Surface& a, const tk::Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i) n += a.Pixels()[i] != b.Pixels()[i];
  return n;
}

}  // namespace vorpa::testing
