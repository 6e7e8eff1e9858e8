/*
 * Holds a caption in a fixed buffer and measures it anew on each size query, so font changes count
 * at once.
 */
#include "toolkit/Label.h"

#include <cstring>

#include "toolkit/Text.h"

namespace tk {

Label::Label() { caption_[0] = '\0'; }

void Label::SetCaption(std::string_view text) {
  // Text past 255 bytes is cut.
  length_ = text.size() < sizeof(caption_) - 1 ? text.size() : sizeof(caption_) - 1;
  std::memcpy(caption_, text.data(), length_);
  caption_[length_] = '\0';
}

int Label::Width() const { return MeasureText(font, Caption()).width; }

int Label::Height() const { return MeasureText(font, Caption()).height; }

}  // namespace tk
