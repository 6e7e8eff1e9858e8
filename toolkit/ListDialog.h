// A list of settings as a box the toolkit draws, in the message boxes' look: a label and a
// value a row, and Defaults, OK and Cancel below. A key row takes the next key pressed once it
// is chosen (Return, Space or a click); a number row steps with Left and Right (or a click on
// either half of its value), and round with Return or Space. Up, Down and Tab move between the rows
// and the buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/BoxLook.h"
#include "toolkit/DrawnBox.h"

namespace tk {

// What the list shows and changes: the program's own settings.
class ListDialogModel {
 public:
  virtual int Rows() const = 0;
  virtual std::string Label(int row) const = 0;
  virtual std::string Value(int row) const = 0;
  // Whether the row's value is a key, which choosing the row waits for.
  virtual bool TakesKey(int row) const = 0;
  // false when the row cannot take key: it then goes on waiting.
  virtual bool SetKey(int row, std::uint16_t key) = 0;
  virtual void Step(int row, int delta) = 0;
  // One step up, going round from the last value to the first (Return, a pad's A).
  virtual void StepRound(int row) = 0;
  virtual void Defaults() = 0;

 protected:
  ListDialogModel() = default;
  ListDialogModel(const ListDialogModel&) = default;
  ListDialogModel& operator=(const ListDialogModel&) = default;
  ~ListDialogModel() = default;
};

class ListDialogView final : public DrawnBox {
 public:
  static constexpr int kMaxRows = 20;
  enum Button { kDefaults, kOk, kCancel, kButtons };

  ListDialogView(std::string_view caption, ListDialogModel& model);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Draw(Surface& s) const override;
  bool KeyDown(std::uint16_t key, ShiftState shift, bool& changed) override;
  bool MouseMove(int x, int y, bool& changed) override;
  bool MouseDown(int x, int y, bool& changed) override;
  bool MouseUp(int x, int y, bool& changed) override;

  // The row with the focus (0 .. Rows() - 1), or Rows() + a Button.
  int Focus() const { return focus_; }
  // The focused key row waits for its key.
  bool Waiting() const { return waiting_; }
  // Answered with OK.
  bool Accepted() const { return accepted_; }
  Rect RowRect(int row) const;
  Rect ButtonRect(int button) const;

 private:
  int rows() const;
  bool Press(int button);
  int ButtonAt(int x, int y) const;
  int RowAt(int x, int y) const;
  int HitAt(int x, int y) const;

  char caption_[64] = {};
  int captionLength_ = 0;
  ListDialogModel& model_;
  // The layout: the whole box, the list's top, the value column, the row of buttons.
  int width_ = 0;
  int height_ = 0;
  int listTop_ = 0;
  int valueLeft_ = 0;
  Rect buttons_;
  int focus_ = 0;
  bool waiting_ = false;
  bool accepted_ = false;
  box::Press press_;
};

}  // namespace tk
