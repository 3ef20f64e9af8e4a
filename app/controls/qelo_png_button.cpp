/*
 * A skinned push button drawn from PNG pictures: a normal, hover, pressed and disabled picture
 * chosen by the mouse state and the Enabled flag, drawn over a patch of a shared background
 * picture, with an optional icon and a caption on top. Setters store a value and repaint only when
 * something changed. Loading the normal picture and choosing bsButtonToBitmap resize the control
 * to that picture. Mouse messages move the button between stNormal, stMouseOver and stPressed, and
 * each change repaints.
 */
#include "qelo_png_button.h"

#include "app/log/log_bridge.h"
#include "png_parts.h"

namespace qelo::controls {

using namespace vcl;

// The names the ButtonSize property is published with; they are used as they stand.
const EnumInfo kButtonSizeInfo{"TButtonSize", {"bsButtonToBitmap", "bsStrechToButton", "bszneither"}};

const ClassInfo& TQeloPngButton::StaticClass() {
  using T = TQeloPngButton;
  // Built once, on the first call, as a function-local static; each entry binds a property name to
  // its getter and setter.
  static const ClassInfo info = ClassBuilder<T>("TQeloPngButton", TCustomControl::StaticClass())
                                    .Image("ShowImage", &T::ShowImageName, &T::SetShowImageName)
                                    .Integer("ShowImgX", &T::ShowImgX, &T::SetShowImgX)
                                    .Integer("ShowImgY", &T::ShowImgY, &T::SetShowImgY)
                                    .Integer("TextX", &T::TextX, &T::SetTextX)
                                    .Integer("TextY", &T::TextY, &T::SetTextY)
                                    .String("FileNomal", &T::FileNomal, &T::SetFileNomal)
                                    .String("FileOn", &T::FileOn, &T::SetFileOn)
                                    .String("FileDown", &T::FileDown, &T::SetFileDown)
                                    .String("FileDis", &T::FileDis, &T::SetFileDis)
                                    .Boolean("Stretch", &T::Stretch, &T::SetStretch)
                                    .Enum("ButtonSize", kButtonSizeInfo, &T::ButtonSize, &T::SetButtonSize)
                                    .Done();
  return info;
}

// showImage_ is owned here and freed in the destructor.
TQeloPngButton::TQeloPngButton(TComponent* owner) : TCustomControl(owner), showImage_(new TPicture) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks, csReplicatable});
  SetDoubleBuffered(true);
  SetParentColor(false);
  SetParentFont(false);
  SetBounds(0, 0, 100, 40);
  // Any change to the icon picture, including a SetShowImage call, repaints the button through
  // this handler.
  showImage_->OnChange = [this](TObject*) { Invalidate(); };
}

TQeloPngButton::~TQeloPngButton() { delete showImage_; }

// Writing the same value again costs no repaint.
template <class T>
void TQeloPngButton::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

void TQeloPngButton::SetShowImage(const TPngImage* image) { showImage_->SetGraphic(image); }
void TQeloPngButton::SetShowImgX(int value) { Store(showImgX_, value); }
void TQeloPngButton::SetShowImgY(int value) { Store(showImgY_, value); }
void TQeloPngButton::SetTextX(int value) { Store(textX_, value); }
void TQeloPngButton::SetTextY(int value) { Store(textY_, value); }
void TQeloPngButton::SetStretch(bool value) { Store(stretch_, value); }

// Switching to bsButtonToBitmap resizes the control to the normal picture at once, unless that
// picture is empty.
void TQeloPngButton::SetButtonSize(TButtonSize value) {
  if (value == buttonSize_) return;
  buttonSize_ = value;
  SizeToNormalPicture();
  Invalidate();
}

// The path is stored even when loading fails. Only vcl::Exception is caught; in that case the
// picture is zeroed to 0 by 0, a warning is logged, and the button still repaints.
void TQeloPngButton::LoadStatePicture(std::string& field, TPngImage& picture, const std::string& path) {
  field = path;
  try {
    picture.LoadFromFile(path);
  } catch (const Exception& error) {
    picture.SetWidth(0);
    picture.SetHeight(0);
    app::WriteLog("Image button " + Name() + ": cannot load its picture \"" + path + "\" (" + error.what() +
                      "); it is drawn without it.",
                  app::kLogWarning);
  }
  Invalidate();
}

// The normal picture sets the control's size, so the size is checked again after each load.
void TQeloPngButton::SetFileNomal(const std::string& path) {
  LoadStatePicture(fileNormal_, normal_, path);
  SizeToNormalPicture();
}
void TQeloPngButton::SetFileOn(const std::string& path) { LoadStatePicture(fileOn_, on_, path); }
void TQeloPngButton::SetFileDown(const std::string& path) { LoadStatePicture(fileDown_, down_, path); }
void TQeloPngButton::SetFileDis(const std::string& path) { LoadStatePicture(fileDis_, disabled_, path); }

// Keeps Left and Top and changes only the size; the other two modes leave the bounds alone.
void TQeloPngButton::SizeToNormalPicture() {
  if (buttonSize_ == bsButtonToBitmap && !normal_.Empty()) SetBounds(Left(), Top(), normal_.Width(), normal_.Height());
}

// A null image is ignored and any earlier background stays. The picture is not owned: the
// destructor frees only showImage_.
void TQeloPngButton::SetBackgroundImage(TPngImage* image) {
  if (!image) return;
  background_ = image;
  Invalidate();
}

// Disabled wins over hover, and hover over pressed. A chosen picture that is empty falls back to
// the normal one, so a pressed button with no down picture shows the normal picture.
TPngImage* TQeloPngButton::CurrentPicture() {
  TPngImage* pick = &normal_;
  if (!Enabled()) pick = &disabled_;
  else if (state_ == stMouseOver) pick = &on_;
  else if (state_ == stPressed) pick = &down_;
  return pick->Empty() ? &normal_ : pick;
}

void TQeloPngButton::Paint() {
  TCanvas& canvas = *Canvas();
  canvas.Brush()->SetStyle(bsClear);
  canvas.Pen()->SetStyle(psClear);
  // The background origin is the control's position at its first paint; later moves keep that
  // origin.
  if (!painted_) {
    backgroundOrigin_ = Point(Left(), Top());
    painted_ = true;
  }
  if (background_) {
    // A patch of the background the size of the control, taken at the origin: a 100 by 40 button
    // first painted at (30, 10) takes (30, 10) to (130, 50).
    const TRect source = Rect(backgroundOrigin_.x, backgroundOrigin_.y, backgroundOrigin_.x + Width(),
                              backgroundOrigin_.y + Height());
    DrawPngPart(canvas, *background_, source, Rect(0, 0, Width(), Height()));
  }
  TPngImage& pick = *CurrentPicture();
  if (!pick.Empty()) {
    if (buttonSize_ == bsStrechToButton) {
      DrawThreeSlices(canvas, pick, 0, 0, Width(), kEdgeWidth);
    } else {
      // Brings the size back to the normal picture before drawing it unscaled at (0, 0).
      SizeToNormalPicture();
      canvas.Draw(0, 0, &pick);
    }
  }
  if (TPngImage* icon = ShowImage(); !icon->Empty()) canvas.Draw(showImgX_, showImgY_, icon);
  // With no caption the font is never assigned and nothing more is drawn.
  if (Caption().empty()) return;
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetStyle(bsClear);
  if (buttonSize_ == bsStrechToButton) {
    // A caption too long for the button (a deep folder) keeps its end, and
    // a few pixels off the right slice.
    constexpr int kTextGap = 4;
    // The text box runs from (textX_, textY_) to kTextGap pixels short of the right slice, so for
    // a long caption DT_PATH_ELLIPSIS keeps its end.
    win::RECT room{textX_, textY_, Width() - kEdgeWidth - kTextGap, Height()};
    win::DrawText(canvas.Handle(), Caption(), &room, win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_PATH_ELLIPSIS);
  } else
    canvas.TextOut(textX_, textY_, Caption());
}

// Repaints even when the state is unchanged.
void TQeloPngButton::SetState(TState state) {
  state_ = state;
  Invalidate();
}

void TQeloPngButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // The click fires on the press, and only there: the framework's own
    // press and release handling (which clicks on the release) is not run.
    case win::WM_LBUTTONDOWN:
      win::SetCapture(Handle());
      SetState(stPressed);
      if (OnClick) OnClick(this);
      return;
    // Releases the capture only if this window holds it. The state becomes stNormal even while the
    // mouse is still over the button.
    case win::WM_LBUTTONUP:
      if (win::GetCapture() == WindowHandle()) win::ReleaseCapture();
      SetState(stNormal);
      return;
    // Enter and leave update the state and still reach the base handler below.
    case CM_MOUSEENTER:
      SetState(stMouseOver);
      break;
    case CM_MOUSELEAVE:
      SetState(stNormal);
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(m);
}

}  // namespace qelo::controls
