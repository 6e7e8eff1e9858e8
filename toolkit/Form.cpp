/*
 * Keeps a window's settings, its client picture and its list of controls, and passes the settings
 * to the backend as one WindowState. Setters store a value first and then call SyncWindow, which
 * does nothing until Show has created the platform window, so a form can be set up fully
 * beforehand. Frame lays the visible controls over the client picture, and FrameChanged compares
 * versions and places with what MarkPresented last recorded. Close is final: Show returns at once
 * afterwards.
 */
#include "toolkit/Form.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Application.h"
#include "toolkit/Picture.h"

namespace tk {

Form::Form(Application& app) : app_(app) { app_.FormCreated(this); }

Form::~Form() {
  // Close sets id_ to 0 after destroying the window, so a closed form does not destroy it twice.
  if (id_ != 0) app_.GetBackend().DestroyWindow(id_);
  app_.FormDestroyed(this);
}

void Form::SetCaption(std::string_view caption) {
  // Cut to 127 bytes, which leaves room for the terminator: a 200-byte caption keeps its first
  // 127.
  captionLength_ = std::min(caption.size(), sizeof(caption_) - 1);
  std::memcpy(caption_, caption.data(), captionLength_);
  caption_[captionLength_] = '\0';
  SyncWindow();
}

void Form::SetBorderStyle(BorderStyle style) {
  border_ = style;
  SyncWindow();
}

void Form::SetClientSize(int width, int height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
  surface_.Resize(clientWidth_, clientHeight_, color);
  SyncWindow();
}

int Form::Width() const {
  return clientWidth_ + (border_ == BorderStyle::Single ? app_.GetBackend().FrameWidth() : 0);
}

int Form::Height() const {
  return clientHeight_ + (border_ == BorderStyle::Single ? app_.GetBackend().FrameHeight() : 0);
}

void Form::SetLeft(int left) {
  if (!shownOnce_) CenterOnFirstShow = false;
  left_ = left;
  SyncWindow();
}

void Form::SetTop(int top) {
  if (!shownOnce_) CenterOnFirstShow = false;
  top_ = top;
  SyncWindow();
}

void Form::SetWidth(int width) {
  // Width() - clientWidth_ is the border's share, 0 without a border. With a frame 6 wide,
  // SetWidth(306) gives a client width of 300; a width below 6 ends at 0 in SetClientSize.
  SetClientSize(width - (Width() - clientWidth_), clientHeight_);
}

void Form::SetHeight(int height) {
  SetClientSize(clientWidth_, height - (Height() - clientHeight_));
}

void Form::SetTopmost(bool on) {
  topmost_ = on;
  SyncWindow();
}

void Form::SetScale(int scale) {
  scale_ = scale;
  SyncWindow();
}

void Form::SetIcon(const Surface& icon, const std::uint8_t* transparent) {
  icon_ = icon;
  iconMask_.assign(icon.Pixels().size(), 0);
  // Reads one byte for each icon pixel, so transparent must hold that many; null leaves the mask
  // all zero.
  if (transparent) iconMask_.assign(transparent, transparent + icon.Pixels().size());
  if (id_ != 0) app_.GetBackend().SetWindowIcon(id_, icon_, iconMask_.data());
}

void Form::AddControl(Picture* control) {
  // A control past the eighth is ignored. presented_ has eight entries too, so this bound also
  // keeps MarkPresented inside its array.
  if (controlCount_ < static_cast<int>(sizeof(controls_) / sizeof(controls_[0]))) {
    controls_[controlCount_++] = control;
  }
}

void Form::ComposeFrame(Surface& out) const {
  out.Resize(clientWidth_, clientHeight_);
  Canvas dst(out);
  Canvas src(const_cast<Surface&>(surface_));
  dst.CopyRect({0, 0, clientWidth_, clientHeight_}, src, {0, 0, clientWidth_, clientHeight_});
  for (int i = 0; i < controlCount_; ++i) {
    const Picture& c = *controls_[i];
    if (!c.Visible) continue;
    // Pixels are copied unscaled, up to the smaller of the control and its bitmap: a control 100
    // wide with a bitmap 80 wide shows 80 columns.
    int w = std::min(c.Width, c.bitmap.Width()), h = std::min(c.Height, c.bitmap.Height());
    dst.CopyRect({c.Left, c.Top, c.Left + w, c.Top + h}, c.canvas, {0, 0, w, h});
  }
}

const Surface& Form::Frame() {
  const Picture* top = nullptr;
  for (int i = 0; i < controlCount_; ++i) {
    // No break, because later controls are drawn over earlier ones: the last visible one is the
    // top.
    if (controls_[i]->Visible) top = controls_[i];
  }
  if (!top) return surface_;
  // A control on top of the others whose picture is the client area's size and place shows
  // alone: its picture is the frame, and none is composed.
  const Surface& own = top->bitmap;
  if (top->Left == 0 && top->Top == 0 && top->Width >= clientWidth_ &&
      top->Height >= clientHeight_ && own.Width() == clientWidth_ &&
      own.Height() == clientHeight_) {
    return own;
  }
  ComposeFrame(frame_);
  return frame_;
}

Form::Shown Form::ShownOf(const Picture& c) {
  return {c.bitmap.Version(), c.Left, c.Top, c.Width, c.Height, c.Visible};
}

bool Form::FrameChanged() const {
  // The window id counts too, so a newly created window needs its frame even when no pixel
  // differs. Equal counts let the loop below compare controls with presented_ index by index.
  if (id_ != presentedId_ || surface_.Version() != presentedVersion_ ||
      controlCount_ != presentedCount_) {
    return true;
  }
  for (int i = 0; i < controlCount_; ++i) {
    const Shown now = ShownOf(*controls_[i]);
    const Shown& was = presented_[i];
    if (now.visible != was.visible) return true;
    // A hidden control's pixels and place do not show.
    if (now.visible && (now.version != was.version || now.left != was.left ||
                        now.top != was.top || now.width != was.width || now.height != was.height)) {
      return true;
    }
  }
  return false;
}

void Form::MarkPresented() {
  presentedId_ = id_;
  presentedVersion_ = surface_.Version();
  presentedCount_ = controlCount_;
  for (int i = 0; i < controlCount_; ++i) presented_[i] = ShownOf(*controls_[i]);
}

void Form::Show() {
  if (closed_) return;
  if (!shownOnce_ && CenterOnFirstShow) {
    DisplayMode screen = app_.GetBackend().CurrentDisplayMode();
    // Centres the outer size, before State() is read for CreateWindow: on a screen 800 wide, a
    // form 306 wide gets left 400 - 153 = 247.
    left_ = screen.width / 2 - Width() / 2;
    top_ = screen.height / 2 - Height() / 2;
  }
  shownOnce_ = true;
  visible_ = true;
  if (id_ == 0) {
    id_ = app_.GetBackend().CreateWindow(State());
    if (icon_.Width() > 0) app_.GetBackend().SetWindowIcon(id_, icon_, iconMask_.data());
  } else {
    SyncWindow();
  }
  app_.SetActiveForm(this);
  Invalidate();
}

void Form::Hide() {
  // The platform window and id_ stay, so a later Show updates that window instead of creating
  // another.
  visible_ = false;
  SyncWindow();
  if (app_.ActiveForm() == this) app_.SetActiveForm(nullptr);
}

void Form::ShowModal() { app_.RunModal(*this); }

void Form::Close() {
  if (closed_) return;
  // Runs while the platform window still exists and closed_ is still false.
  HandleClose();
  closed_ = true;
  visible_ = false;
  if (app_.ActiveForm() == this) app_.SetActiveForm(nullptr);
  if (id_ != 0) {
    app_.GetBackend().DestroyWindow(id_);
    id_ = 0;
  }
  if (app_.MainForm() == this) app_.Terminate();
}

bool Form::Active() const { return app_.ActiveForm() == this; }

void Form::DispatchPaint() {
  // Cleared before the handler runs, so an Invalidate made inside HandlePaint stays pending for
  // another paint.
  paintPending_ = false;
  HandlePaint();
}

WindowState Form::State() const {
  WindowState state;
  // A view into caption_, not a copy: it follows later SetCaption calls and must not outlive the
  // form.
  state.caption = std::string_view(caption_, captionLength_);
  state.left = left_;
  state.top = top_;
  state.clientWidth = clientWidth_;
  state.clientHeight = clientHeight_;
  state.bordered = border_ == BorderStyle::Single;
  state.topmost = topmost_;
  state.visible = visible_;
  state.taskbar = taskbar_;
  state.scale = scale_;
  return state;
}

void Form::SyncWindow() {
  if (id_ == 0) return;
  app_.GetBackend().UpdateWindow(id_, State());
}

}  // namespace tk
