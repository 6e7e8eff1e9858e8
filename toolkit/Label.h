// A hidden text label that sizes itself to its caption in its font.
#pragma once

#include <string_view>

#include "toolkit/Font.h"

namespace tk {

class Label {
 public:
  Label();

  Font font;
  int Left = 0;
  int Top = 0;
  bool Visible = false;

  // Fixed storage: captions change while the game runs and must not allocate.
  void SetCaption(std::string_view text);
  std::string_view Caption() const { return {caption_, length_}; }
  // The caption's pixel width and the font's line height.
  int Width() const;
  int Height() const;

 private:
  char caption_[256];
  std::size_t length_ = 0;
};

}  // namespace tk
