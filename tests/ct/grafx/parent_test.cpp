// A parent's background painted under controls that let it show through.
#include <gtest/gtest.h>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "canvas.h"
#include "ct/grafx/ct_grafx_parent.h"
#include "vcl/controls/scripting.h"

namespace qelo::ct {
namespace {

using namespace vcl;

// COLORREF values of the TColor constants used below, for comparing pixels read back from windows.
constexpr win::COLORREF kRed = win::RGB(255, 0, 0), kBlue = win::RGB(0, 0, 255);
constexpr win::COLORREF kBlack = win::RGB(0, 0, 0), kYellow = win::RGB(255, 255, 0);

// Red on its left half, blue on its right half.
class Striped : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Counts calls to Paint.
  int paints = 0;

 protected:
  // Splits at r.right / 2: on a 100-wide control, columns 0 to 49 are red and 50 to 99 are blue.
  void Paint() override {
    ++paints;
    const TRect r = ClientRect();
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{0, 0, r.right / 2, r.bottom});
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(TRect{r.right / 2, 0, r.right, r.bottom});
  }
};

// Shows its parent through, with a black mark in the middle.
template <class Base>
class SeeThrough : public Base {
 public:
  using Base::Base;

 protected:
  // Paints the parent's background first, then a 2 x 2 black mark at 9 to 10; on a 20 x 20 control
  // that is the middle.
  void Paint() override {
    PaintParentBackgroundCanvas(this, *this->Canvas(), false);
    this->Canvas()->Brush()->SetColor(clBlack);
    this->Canvas()->FillRect(TRect{9, 9, 11, 11});
  }
};

class ParentBackground : public vcl::test::FormTest {
 protected:
  // Reads a pixel in the form's client coordinates.
  win::COLORREF Pixel(int x, int y) { return qelo::test::WindowPixel(form->Handle(), x, y); }

  // The striped parent sits at the form's origin, so form and parent coordinates are the same.
  Striped* AddStriped() {
    auto* parent = new Striped(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 100, 50);
    return parent;
  }
};

// The child starts at (40, 10): its pixel (1, 1) is parent (41, 11), which is red, and the split
// at 50 shows through. The mark at 9 to 10 lands on form pixels 49 to 50 and 19 to 20.
TEST_F(ParentBackground, ShowsUnderAWindowedChild) {
  Striped* parent = AddStriped();
  auto* child = new SeeThrough<TCustomControl>(form);
  child->SetParent(parent);
  child->SetBounds(40, 10, 20, 20);
  script::Pump();
  EXPECT_EQ(Pixel(41, 11), kRed);
  EXPECT_EQ(Pixel(49, 25), kRed);
  EXPECT_EQ(Pixel(50, 25), kBlue);
  EXPECT_EQ(Pixel(58, 28), kBlue);
  EXPECT_EQ(Pixel(49, 19), kBlack);
  EXPECT_EQ(Pixel(50, 20), kBlack);
}

// A plain TWinControl has no Paint, so the child shows the yellow its parent was erased with. The
// mark is at 10 + 9 = 19 to 20.
TEST_F(ParentBackground, ShowsTheErasedColourOfAParentThatDoesNotPaint) {
  auto* panel = new TWinControl(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 50);
  panel->SetColor(clYellow);
  auto* child = new SeeThrough<TCustomControl>(form);
  child->SetParent(panel);
  child->SetBounds(10, 10, 20, 20);
  script::Pump();
  EXPECT_EQ(Pixel(12, 12), kYellow);
  EXPECT_EQ(Pixel(20, 20), kBlack);
}

// Two overlapping windowless children: the second mark is at 45 + 9 = 54 to 55 and 24 to 25, and
// (62, 32) lies only in the second child, right of the split. Pump has to return for the test to
// go on.
TEST_F(ParentBackground, ShowsUnderAWindowlessChildWithoutPaintingForever) {
  Striped* parent = AddStriped();
  auto* first = new SeeThrough<TGraphicControl>(form);
  first->SetParent(parent);
  first->SetBounds(40, 10, 20, 20);
  auto* second = new SeeThrough<TGraphicControl>(form);  // overlapping the first
  second->SetParent(parent);
  second->SetBounds(45, 15, 20, 20);
  script::Pump();
  EXPECT_EQ(Pixel(41, 11), kRed);
  EXPECT_EQ(Pixel(58, 12), kBlue);
  EXPECT_EQ(Pixel(49, 19), kBlack);
  EXPECT_EQ(Pixel(55, 25), kBlack);
  EXPECT_EQ(Pixel(62, 32), kBlue);
}

TEST_F(ParentBackground, ANativeParentIsInvalidatedOnRequest) {
  auto* panel = new TWinControl(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 50);
  Striped* custom = AddStriped();
  custom->SetTop(50);
  auto* onNative = new TCustomControl(form);
  onNative->SetParent(panel);
  auto* onCustom = new TCustomControl(form);
  onCustom->SetParent(custom);
  script::Pump();
  win::HDC dc = win::GetDC(onNative->Handle());
  // With true, the test expects the native panel to have an update region afterwards and the
  // painting Striped parent to have none.
  PaintParentBackground(onNative, dc, true);
  PaintParentBackground(onCustom, dc, true);
  win::ReleaseDC(onNative->Handle(), dc);
  win::RECT update;
  EXPECT_TRUE(win::GetUpdateRect(panel->Handle(), &update, 0));
  EXPECT_FALSE(win::GetUpdateRect(custom->Handle(), &update, 0));
}

// A control without a parent: the call must not throw.
TEST_F(ParentBackground, NothingWithoutAParent) {
  SeeThrough<TCustomControl> orphan(nullptr);
  win::HDC screen = win::GetDC(nullptr);
  EXPECT_NO_THROW(PaintParentBackground(&orphan, screen, true));
  win::ReleaseDC(nullptr, screen);
}

// The child is at (40, 10), so child pixel x = 5 is parent x = 45 (red) and x = 12 is parent x =
// 52 (blue). x = 17 lies outside the caller's clip of 0 to 15 and must stay black. The viewport
// origin and clip box must be as they were before the call.
TEST_F(ParentBackground, TheContextIsLeftAsItWas) {
  Striped* parent = AddStriped();
  auto* child = new TCustomControl(form);
  child->SetParent(parent);
  child->SetBounds(40, 10, 20, 20);
  script::Pump();
  qelo::test::Canvas canvas(20, 20, kBlack);
  win::HDC dc = canvas.dc();
  win::IntersectClipRect(dc, 0, 0, 15, 20);
  PaintParentBackground(child, dc, false);
  EXPECT_EQ(canvas.At(5, 5), kRed);
  EXPECT_EQ(canvas.At(12, 5), kBlue);
  EXPECT_EQ(canvas.At(17, 5), kBlack) << "outside the caller's clip";
  win::POINT origin;
  win::GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  win::RECT clip;
  win::GetClipBox(dc, &clip);
  EXPECT_EQ(clip.right, 15);
}

}  // namespace
}  // namespace qelo::ct
