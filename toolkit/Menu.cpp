/*
 * Builds popup menus and runs their items by shortcut; each item has its own allocation, so
 * references from Add stay valid as the list grows.
 */
#include "toolkit/Menu.h"

namespace tk {

MenuItem::MenuItem(std::string name, std::string caption, std::function<void()> onClick,
                   ShortCut sc)
    : shortcut(sc), OnClick(std::move(onClick)), name_(std::move(name)), caption_(std::move(caption)) {}

MenuItem& PopupMenu::Add(std::string name, std::string caption, std::function<void()> onClick,
                         ShortCut sc) {
  items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption),
                                              std::move(onClick), sc));
  return *items_.back();
}

MenuItem* PopupMenu::FindByCaption(std::string_view caption) {
  for (auto& item : items_) {
    // Needs an exact match, "&" included; the first of equal captions wins.
    if (item->Caption() == caption) return item.get();
  }
  return nullptr;
}

bool PopupMenu::HandleShortCut(std::uint16_t key, bool ctrl) {
  for (auto& item : items_) {
    // A disabled item is passed over, letting a later one with the same shortcut run.
    if (item->Enabled && item->shortcut.Matches(key, ctrl)) {
      item->Click();
      return true;
    }
  }
  return false;
}

}  // namespace tk
