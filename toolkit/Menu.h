// Popup menus: items with "&" accelerators, check marks and Ctrl shortcuts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Surface.h"

namespace tk {

struct ShortCut {
  std::uint16_t key = 0;  // virtual key; 0 for none
  bool ctrl = false;
  bool Matches(std::uint16_t k, bool withCtrl) const { return key != 0 && k == key && ctrl == withCtrl; }
};

class PopupMenu;

class MenuItem {
 public:
  MenuItem(std::string name, std::string caption, std::function<void()> onClick, ShortCut sc);

  const std::string& Name() const { return name_; }
  // As written, "&" included.
  const std::string& Caption() const { return caption_; }
  bool Checked = false;
  bool Enabled = true;
  ShortCut shortcut;
  std::function<void()> OnClick;
  // Opened beside the item when it is chosen, in place of OnClick.
  std::shared_ptr<PopupMenu> Submenu;

  void Click() {
    if (Enabled && OnClick) OnClick();
  }

 private:
  std::string name_;
  std::string caption_;
};

class PopupMenu {
 public:
  explicit PopupMenu(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  MenuItem& Add(std::string name, std::string caption, std::function<void()> onClick,
                ShortCut sc = {});
  std::size_t Count() const { return items_.size(); }
  MenuItem& Item(std::size_t i) { return *items_[i]; }
  const MenuItem& Item(std::size_t i) const { return *items_[i]; }
  MenuItem* FindByCaption(std::string_view caption);
  // Runs the item whose shortcut matches; true when one did.
  bool HandleShortCut(std::uint16_t key, bool ctrl);

 private:
  std::string name_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// Where item index shows when the menu is opened at client pixel (x, y) of a client area of
// this size (the menu is moved to stay inside it).
Rect PopupItemRect(const PopupMenu& menu, int x, int y, int clientWidth, int clientHeight,
                   int index);

}  // namespace tk
