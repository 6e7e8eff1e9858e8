// Placeholder until the FreeType rasteriser lands: text measures as nothing and draws nothing.
#include "toolkit/Text.h"

namespace tk {

TextMetrics MeasureText(const Font& font, std::string_view text) {
  (void)font, (void)text;
  return {};
}
void DrawText(Surface& target, int x, int y, const Font& font, std::string_view text) {
  (void)target, (void)x, (void)y, (void)font, (void)text;
}
void PreloadFont(const Font& font) { (void)font; }
std::string_view FontFileFor(const Font& font) {
  (void)font;
  return {};
}

}  // namespace tk
