// The group box: where each style puts the children and the caption, what
// it paints, and the caption's accelerator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/common/ct_common_color.h"
#include "ct/panel/ct_panel_group_box.h"
#include "ct/panel/ct_panel_status_bar.h"
#include "vcl/controls/scripting.h"
#include "vcl/stdctrls/edit.h"
#include "vcl/controls/extctrls.h"
#include "vcl/form_reader.h"
#include "vcl/graphics/bitmap.h"

namespace qelo::ct {
namespace {

namespace script = vcl::script;
using vcl::Rect;
using vcl::TColor;
using vcl::TRect;

// Formats a rectangle as "(left, top, right, bottom)", so comparing two such strings with
// EXPECT_EQ prints both rectangles in full when they differ. For example, Rect(2, 18, 198, 103)
// becomes "(2, 18, 198, 103)".
std::string Show(const TRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Gives the group box tests their helpers. They put boxes on the fixture's form, measure text in a
// box's font, and read the form's pixels after pending messages are handled.
class GroupBox : public vcl::test::FormTest {
 protected:
  // Creates a 200 x 105 box at (left, top), with the form as owner and parent. Every expected
  // rectangle in these tests assumes this size, so changing it here changes them all.
  TCtGroupBox* Place(TCtGroupBoxStyle style, const std::string& caption, int left = 10, int top = 10) {
    auto* box = new TCtGroupBox(form);
    box->SetParent(form);
    box->SetBounds(left, top, 200, 105);
    box->SetGroupStyle(style);
    box->SetCaption(caption);
    return box;
  }
  // A control filling the box's client area shows where children go.
  static TRect ChildArea(TCtGroupBox& box) {
    // Realign runs the alignment at once, so the alClient child's bounds are the box's client area
    // when they are read. The child is deleted before returning, so it does not stay among the
    // box's children in later steps.
    auto* child = new vcl::TPanel(&box);
    child->SetParent(&box);
    child->SetAlign(vcl::alClient);
    box.Realign();
    const TRect r = child->BoundsRect();
    delete child;
    return r;
  }
  // Measures the text with the box's font copied onto a 1 x 1 bitmap's canvas. The expected
  // rectangles are then computed in the same font the box's caption uses.
  static vcl::TSize Extent(TCtGroupBox& box, const std::string& text) {
    vcl::TBitmap sample(1, 1);
    sample.Canvas()->Font()->Assign(box.Font());
    return sample.Canvas()->TextExtent(text);
  }
  // Handles pending messages so painting has finished, then reads the form's window. The control's
  // Left and Top are added, so x and y count from the control's top-left corner.
  TColor Pixel(vcl::TControl& control, int x, int y) {
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), control.Left() + x, control.Top() + y);
  }
  // Resolves system colours such as clBtnShadow to the RGB value that the pixel reads return, so
  // the two can be compared directly.
  static TColor Rgb(TColor color) { return vcl::ColorToRGB(color); }
};

TEST_F(GroupBox, DefaultsOfANewBox) {
  TCtGroupBox* box = Place(gsFlat, "");
  // An unowned, unparented box on the stack gives the property defaults, and it is destroyed when
  // the test ends. The placed box is only used for its control style flags.
  TCtGroupBox fresh(nullptr);
  EXPECT_EQ(fresh.GroupStyle(), gsFlat);
  EXPECT_EQ(fresh.Height(), 105);
  EXPECT_EQ(fresh.BorderOuter(), fsNone);
  EXPECT_EQ(fresh.BorderInner(), fsNone);
  EXPECT_EQ(fresh.Alignment(), vcl::taLeftJustify);
  EXPECT_EQ(fresh.AlignmentVertical(), avTop);
  EXPECT_TRUE(box->ControlStyle().Contains(vcl::csDoubleClicks));
  EXPECT_TRUE(box->ControlStyle().Contains(vcl::csSetCaption));
}

TEST_F(GroupBox, EachStyleLeavesItsOwnClientArea) {
  TCtGroupBox* probe = Place(gsFlat, "");
  // h is the height of the caption font, and the expected areas are written in terms of it. If h
  // were 16, gsStandard with a caption would give (2, 18, 198, 103). The assertion stops the cases
  // from running with a height too small for the h / 2 arithmetic to mean anything.
  const int h = Extent(*probe, "Yy").cy;
  ASSERT_GT(h, 4);
  // Standard and custom frames take 2 pixels on each side and flat takes 1; the top also leaves
  // room for the caption. A border width adds to every side. With border 10 and h = 16, gsStandard
  // expects (12, 10 + 8 - 1 + 2, 188, 93), which is (12, 19, 188, 93). An explicit banner height
  // of 30 replaces h + 8 as the top.
  struct Case {
    TCtGroupBoxStyle style;
    std::string caption;
    int bannerHeight, borderWidth;
    TRect expected;
  } cases[] = {
      {gsStandard, "Output", 0, 0, Rect(2, h + 2, 198, 103)},
      {gsFlat, "Output", 0, 0, Rect(1, h + 1, 199, 104)},
      {gsFlat, "", 0, 0, Rect(1, h + 1, 199, 104)},  // the frame leaves room for a caption anyway
      {gsCustom, "Output", 0, 0, Rect(2, h + 2, 198, 103)},
      {gsCustom, "", 0, 0, Rect(2, 2, 198, 103)},
      {gsTopLine, "Output", 0, 0, Rect(0, h, 200, 105)},
      {gsBanner, "Output", 0, 0, Rect(0, h + 8, 200, 105)},
      {gsBanner, "Output", 30, 0, Rect(0, 30, 200, 105)},
      {gsUnderline, "Output", 0, 0, Rect(0, h + 4, 200, 105)},
      // A border wider than half the text: the caption sits in it.
      {gsStandard, "Output", 0, 10, Rect(12, 10 + h / 2 - 1 + 2, 188, 93)},
      {gsFlat, "Output", 0, 3, Rect(4, h + 1, 196, 101)},
  };
  // The probe goes before the loop, so only one box at a time sits at (10, 10).
  delete probe;
  for (const Case& c : cases) {
    TCtGroupBox* box = Place(c.style, c.caption);
    // Banner height and border width are set after Place has set the style and caption. Zero
    // leaves the style's own spacing.
    box->SetBannerHeight(c.bannerHeight);
    box->SetBorderWidth(c.borderWidth);
    EXPECT_EQ(Show(ChildArea(*box)), Show(c.expected))
        << kCtGroupBoxStyleInfo.NameOf(c.style) << " \"" << c.caption << "\" border " << c.borderWidth;
    // Each box is deleted before the next case, so the boxes placed at the same spot never
    // overlap.
    delete box;
  }
}

TEST_F(GroupBox, CaptionRectanglesByStyleMeasureTheCaptionWithoutItsMarks) {
  TCtGroupBox* probe = Place(gsFlat, "");
  // The text measured is "Options", while the boxes get "&Options". The expected widths therefore
  // leave out the accelerator mark.
  const vcl::TSize text = Extent(*probe, "Options");
  const int tw = text.cx, th = text.cy;
  delete probe;
  // Standard and flat captions start 8 pixels in, and top line adds 4 pixels to the text width.
  // Right-to-left mirrors the rectangle against the 200-pixel width: with tw = 50 the flat case
  // gives (142, 0, 192, th). Banner and underline span the full width. gsCustom gives an empty
  // rectangle even though it has a caption.
  struct Case {
    TCtGroupBoxStyle style;
    bool rightToLeft;
    int bannerHeight;
    TRect expected;
  } cases[] = {
      {gsStandard, false, 0, Rect(8, 0, 8 + tw, th)},
      {gsFlat, false, 0, Rect(8, 0, 8 + tw, th)},
      {gsFlat, true, 0, Rect(200 - tw - 8, 0, 192, th)},
      {gsTopLine, false, 0, Rect(0, 0, tw + 4, th)},
      {gsTopLine, true, 0, Rect(200 - tw - 4, 0, 196, th)},
      {gsBanner, false, 0, Rect(0, 0, 200, th + 6)},
      {gsBanner, false, 22, Rect(0, 0, 200, 22)},
      {gsUnderline, false, 0, Rect(0, 0, 200, th + 2)},
      {gsCustom, false, 0, Rect(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    TCtGroupBox* box = Place(c.style, "&Options");
    box->SetBiDiMode(c.rightToLeft ? vcl::bdRightToLeft : vcl::bdLeftToRight);
    box->SetBannerHeight(c.bannerHeight);
    EXPECT_EQ(Show(box->CaptionRect()), Show(c.expected)) << kCtGroupBoxStyleInfo.NameOf(c.style);
    // Clearing the caption must leave an empty caption rectangle for every style, banner and
    // underline included.
    box->SetCaption("");
    EXPECT_EQ(Show(box->CaptionRect()), Show(Rect(0, 0, 0, 0))) << kCtGroupBoxStyleInfo.NameOf(c.style);
    delete box;
  }
}

TEST_F(GroupBox, TheStandardFrameBreaksOnlyForACaption) {
  TCtGroupBox* plain = Place(gsStandard, "", 10, 10);
  TCtGroupBox* titled = Place(gsStandard, "Output", 10, 150);
  // line is half the font height minus one. With a "Pp" height of 16 that is row 7, where the
  // frame's top line runs.
  const int line = Extent(*plain, "Pp").cy / 2 - 1;
  // The etched line: shadow above, highlight below.
  for (int x = 2; x < 198; ++x) ASSERT_EQ(Pixel(*plain, x, line), Rgb(vcl::clBtnShadow)) << x;
  // The titled box's line is shadow 2 pixels beyond each side of the caption rectangle. Inside
  // that span, fewer pixels than its full width are shadow, which shows the line is broken behind
  // the text.
  const TRect caption = titled->CaptionRect();
  EXPECT_EQ(Pixel(*titled, caption.left - 2, line), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(Pixel(*titled, caption.right + 2, line), Rgb(vcl::clBtnShadow));
  int frameInCaption = 0;
  for (int x = caption.left; x < caption.right; ++x) frameInCaption += Pixel(*titled, x, line) == Rgb(vcl::clBtnShadow);
  EXPECT_LT(frameInCaption, caption.right - caption.left);
  // On a side of the frame, column 0 is the shadow and column 1 the highlight: the etched pair.
  EXPECT_EQ(Pixel(*titled, 0, 60), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(Pixel(*titled, 1, 60), Rgb(vcl::clBtnHighlight));
}

TEST_F(GroupBox, TheFlatStyleRoundsItsCorners) {
  TCtGroupBox* box = Place(gsFlat, "");
  box->SetFlatColor(vcl::clBlue);
  // With adjustment 0 the tests expect the frame in exactly clBlue.
  box->SetFlatColorAdjustment(0);
  const int top = Extent(*box, "Pp").cy / 2 - 1;
  // On the frame's top row, column 0 keeps the box's colour while column 2 is blue. Together with
  // the blue pixel at (1, top + 1), this rounds each corner by one pixel; the bottom-right corner
  // is checked the same way at (198, 103) and (199, 104).
  EXPECT_EQ(Pixel(*box, 0, top), Rgb(box->Color()));  // the corner is cut
  EXPECT_EQ(Pixel(*box, 2, top), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 1, top + 1), Rgb(vcl::clBlue));  // the inner corner pixel
  EXPECT_EQ(Pixel(*box, 0, 50), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 198, 103), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 199, 104), Rgb(box->Color()));
}

TEST_F(GroupBox, TheBannerIsAGradientBandFromTheLightColour) {
  TCtGroupBox* box = Place(gsBanner, "Watermark");
  box->SetGradientColorStyle(gcsCustom);
  box->SetGradientColorStart(vcl::clYellow);
  box->SetGradientColorStop(vcl::clRed);
  box->SetFlatColor(vcl::clBlue);
  box->SetFlatColorAdjustment(0);
  // The band is the caption rectangle. Its first inner row is the start colour and its
  // second-to-last row the stop colour, and its last row belongs to the blue frame.
  const TRect band = box->CaptionRect();
  // The pixel at (0, 0) keeps the box's colour while its neighbours (1, 0) and (0, 1) are blue, so
  // the corner is cut from the frame.
  EXPECT_EQ(Pixel(*box, 0, 0), Rgb(box->Color()));  // corners left out
  EXPECT_EQ(Pixel(*box, 1, 0), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 0, 1), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 190, 1), Rgb(vcl::clYellow));
  EXPECT_EQ(Pixel(*box, 190, band.bottom - 2), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*box, 190, band.bottom - 1), Rgb(vcl::clBlue));
}

TEST_F(GroupBox, TheUnderlineRunsAlongTheCaptionsBottom) {
  TCtGroupBox* box = Place(gsUnderline, "Effects");
  box->SetFlatColor(vcl::clBlue);
  box->SetFlatColorAdjustment(0);
  // The blue line lies on row caption.bottom, from column 0 to column 199. The rows just below and
  // above it keep the box's colour.
  const TRect caption = box->CaptionRect();
  EXPECT_EQ(Pixel(*box, 0, caption.bottom), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 199, caption.bottom), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*box, 100, caption.bottom + 1), Rgb(box->Color()));
  EXPECT_EQ(Pixel(*box, 150, caption.bottom - 1), Rgb(box->Color()));
}

TEST_F(GroupBox, OnlyTheCustomStyleTakesTheControllersFrame) {
  // Registers the shared classes before the controller is created. Both boxes are linked to the
  // same raised, visible controller, but only gsCustom copies its frame into BorderOuter.
  RegisterCtCommonClasses();
  TCtGroupBox* flat = Place(gsFlat, "A");
  TCtGroupBox* custom = Place(gsCustom, "B", 10, 150);
  auto* controller = new TCtFrameController(form);
  controller->SetFrameStyle(fsRaised);
  controller->SetFrameVisible(true);
  flat->SetFrameController(controller);
  custom->SetFrameController(controller);
  EXPECT_EQ(flat->BorderOuter(), fsNone);
  EXPECT_EQ(custom->BorderOuter(), fsRaised);
}

TEST_F(GroupBox, TheCaptionsAcceleratorFocusesTheFirstControlInside) {
  TCtGroupBox* box = Place(gsStandard, "&Options");
  // The edit that holds `second` is created first, but `first` is given tab order 0. The test
  // therefore checks that the accelerator follows tab order, not creation order.
  auto* outside = new vcl::TPanel(form);  // takes no characters: they go to the form
  outside->SetParent(form);
  outside->SetBounds(250, 10, 100, 22);
  outside->SetTabStop(true);
  auto* second = new vcl::TEdit(form);
  second->SetParent(box);
  second->SetBounds(10, 60, 100, 22);
  auto* first = new vcl::TEdit(form);
  first->SetParent(box);
  first->SetBounds(10, 30, 100, 22);
  first->SetTabOrder(0);
  TCtGroupBox* other = Place(gsStandard, "&Format", 10, 150);
  auto* inOther = new vcl::TEdit(form);
  inOther->SetParent(other);
  inOther->SetBounds(10, 30, 100, 22);
  // The second box, whose caption is "&Format", is disabled, so its accelerator must not move the
  // focus.
  other->SetEnabled(false);
  script::Focus(*outside);

  // An uppercase "O" matches the "&O" of "&Options", and the focus goes to the box's first control
  // by tab order.
  script::TypeText("O");
  EXPECT_TRUE(first->Focused());
  script::Focus(*outside);
  script::TypeText("f");  // a disabled box cannot take the focus
  EXPECT_TRUE(outside->Focused());
  script::TypeText("q");  // no accelerator
  EXPECT_TRUE(outside->Focused());
  // Perform returns the handler's result: 0 for a character with no match, and 1 for 'o', which
  // matches the uppercase accelerator.
  EXPECT_EQ(box->Perform(vcl::CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_EQ(box->Perform(vcl::CM_DIALOGCHAR, 'o', 0), 1);
}

TEST_F(GroupBox, StylesOnScreen) {
  const TCtGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
  for (int i = 0; i < 6; ++i) {
    // Lays six boxes out in two columns and three rows at x = 8 + (i % 2) * 196 and y = 4 + (i /
    // 2) * 98; i = 3 lands at (204, 102). Each caption is "&" plus the style's name, so the
    // accelerator underline shows too.
    TCtGroupBox* box = Place(styles[i], "&" + kCtGroupBoxStyleInfo.NameOf(styles[i]), 8 + (i % 2) * 196, 4 + (i / 2) * 98);
    box->SetWidth(188);
    box->SetHeight(92);
    // Only gsCustom gets a raised outer border here, as it is the style that shows BorderOuter.
    if (styles[i] == gsCustom) box->SetBorderOuter(fsRaised);
    auto* inside = new vcl::TEdit(form);
    inside->SetParent(box);
    inside->SetAlign(vcl::alTop);
    inside->SetText("inside");
  }
  script::Pump();
  // The directory is created before saving. QELO_SCREENSHOT_DIR is joined with the file name as
  // adjacent string literals.
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(form->Handle(), QELO_SCREENSHOT_DIR "/group-boxes.png"));
}

TEST_F(GroupBox, AFormPlacesItWithItsStyle) {
  RegisterCtBarClasses();
  vcl::TComponent root(nullptr);
  // The form text sets the properties by name. Style, banner height and caption are checked after
  // loading; the gradient colour style is read but not checked.
  vcl::ReadComponentText(root,
                         "object root: TComponent\n"
                         "  object grpWatermark: TCtGroupBox\n"
                         "    Caption = 'Watermark'\n"
                         "    GroupStyle = gsBanner\n"
                         "    BannerHeight = 24\n"
                         "    GradientColorStyle = gcsMSOffice\n"
                         "  end\n"
                         "end\n",
                         "box.form");
  auto& box = script::Find<TCtGroupBox>(root, "grpWatermark");
  EXPECT_EQ(box.GroupStyle(), gsBanner);
  EXPECT_EQ(box.BannerHeight(), 24);
  EXPECT_EQ(box.Caption(), "Watermark");
}

}  // namespace
}  // namespace qelo::ct
