// The framed combo box: the keyboard search of list-style boxes under a
// test-driven clock, the auto-completion of edit-style boxes, the
// read-only mode, the wheel, the drop-down width, the values, the colour
// states and the client-area frame, and a form file's combo box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/combo/ct_cmbo_bx.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"
#include "win/controls/combobox.h"
#include "win/window/display.h"

namespace qelo::ct {
namespace {

namespace script = vcl::script;
using vcl::csDropDown;
using vcl::csDropDownList;

class CtComboBox : public vcl::test::FormTest {
 protected:
  void TearDown() override {
    // The wheel's scroll lines are a system setting and the search delay is not tied to any one
    // box, so both go back to 3 and 1500 here. Otherwise the tests that set 2 lines or 700 ms
    // would change the results of later tests, which expect an interval of 1500.
    win::SystemParametersInfo(win::SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    SetComboSearchDelay(1500);
    FormTest::TearDown();
  }
  // Style comes before the items and the parent, and every event handler appends one line to
  // journal. A change line carries the text at the moment it fires, so the tests can check both
  // the order and the content. The pump lets the window's creation messages finish before a test
  // acts; top keeps several boxes from overlapping.
  TCtComboBox* Make(vcl::TComboBoxStyle style, std::initializer_list<const char*> items, int top = 10) {
    auto* combo = new TCtComboBox(form);
    combo->SetStyle(style);
    combo->SetBounds(10, top, 150, 21);
    for (const char* item : items) combo->Add(item);
    combo->SetParent(form);
    combo->OnClick = [this](vcl::TObject*) { journal.Add("click"); };
    combo->OnChange = [this, combo](vcl::TObject*) { journal.Add("change " + combo->Text()); };
    combo->OnMatch = [this](vcl::TObject*) { journal.Add("match"); };
    combo->OnNotInList = [this](vcl::TObject*) { journal.Add("not in list"); };
    script::Pump();
    return combo;
  }
  // The search timer the combo box owns: firing it stands for the search
  // delay passing without a key.
  static vcl::TTimer* SearchTimer(TCtComboBox& combo) {
    // Takes the first TTimer among the components the box owns and gives nullptr if there is none,
    // which is why callers assert on the result.
    for (int i = 0; i < combo.ComponentCount(); ++i)
      if (auto* timer = dynamic_cast<vcl::TTimer*>(combo.Components(i))) return timer;
    return nullptr;
  }
  static void LetTheSearchDelayPass(TCtComboBox& combo) {
    vcl::TTimer* timer = SearchTimer(combo);
    ASSERT_NE(timer, nullptr);
    // Calling OnTimer directly keeps the tests off the real clock. A stopped timer is skipped, so
    // a search that has already ended is not ended twice.
    if (timer->Enabled()) timer->OnTimer()(timer);
  }
  vcl::TColor Pixel(vcl::TControl& control, int x, int y) {
    // Pumping first lets pending paints reach the screen. The control-relative point becomes a
    // form point by adding Left and Top, which holds because every box here is a direct child of
    // the form.
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), control.Left() + x, control.Top() + y);
  }
  // Colours such as clWindow are system colour references, so they are turned into the RGB the
  // screen shows before being compared with pixels.
  static vcl::TColor Rgb(vcl::TColor color) { return vcl::ColorToRGB(color); }
  // Tests read the count before and after an action and compare the difference, never an absolute
  // number.
  static int Beeps() { return win::MessageBeepCount(); }
  static int TopIndex(TCtComboBox& combo) {
    // The index of the first item visible in the list, which shows how far the open list has
    // scrolled.
    return static_cast<int>(win::SendMessage(combo.Handle(), win::CB_GETTOPINDEX, 0, 0));
  }
  static int TextWidth(TCtComboBox& combo, const std::string& text) {
    win::HDC dc = win::GetDC(combo.Handle());
    vcl::TCanvas canvas;
    int width = 0;
    {
      vcl::TCanvasContextScope scope(canvas, dc);
      // Uses the box's own font so the width matches what the box measures. The inner scope
      // unbinds the canvas from the device context before ReleaseDC gives the context back.
      canvas.Font()->Assign(combo.Font());
      width = canvas.TextWidth(text);
    }
    win::ReleaseDC(combo.Handle(), dc);
    return width;
  }
  // The form as the screen shows it with the open list of `combo` over it
  // (the list is a window of its own).
  bool SaveWithOpenList(TCtComboBox& combo, const std::string& path) {
    win::HBITMAP picture = win::ComposeWindow(form->Handle());
    // A form capture alone would miss the open list, so the list window is drawn onto the picture
    // separately.
    win::ComposePopupOnto(picture, form->Handle(), combo.ListHandle());
    const bool saved = win::SaveBitmapToPng(picture, path) != 0;
    win::DeleteObject(picture);
    return saved;
  }
  static int DroppedWidth(TCtComboBox& combo) {
    // The list is opened around the query so the width read is the one used while the list is
    // open, and closed again so later steps start from a closed box.
    combo.SetDroppedDown(true);
    const auto width = static_cast<int>(win::SendMessage(combo.Handle(), win::CB_GETDROPPEDWIDTH, 0, 0));
    combo.SetDroppedDown(false);
    return width;
  }
  // Event lines in the order they fired. Some tests clear it to look only at what follows.
  vcl::test::Journal journal;
};

// ---- keyboard search of list-style boxes -------------------------------------------------

TEST_F(CtComboBox, TypedLettersSearchUntilTheSearchDelayPasses) {
  // Every item is distinct in its first letters, so each typed prefix picks exactly one item: "b"
  // gives Banana and "br" gives Bread.
  TCtComboBox* combo = Make(csDropDownList, {"Apple", "Banana", "Bread", "Brown", "Cherry"});
  std::string pressed;
  combo->OnKeyPress = [&](vcl::TObject*, char16_t& key) { pressed += static_cast<char>(key); };
  script::Focus(*combo);
  script::TypeText("br");
  EXPECT_EQ(combo->Text(), "Bread");
  EXPECT_EQ(combo->SearchText(), "br");
  vcl::TTimer* timer = SearchTimer(*combo);
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1500);

  const int beeps = Beeps();
  // The search would become "brx", which no item starts with.
  script::TypeText("x");  // matches nothing
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(combo->Text(), "Bread");
  EXPECT_EQ(combo->SearchText(), "br") << "a failed match keeps the search";
  EXPECT_EQ(pressed, "br") << "only matching keys reach OnKeyPress";
  // Only the two successful keys produced a click and a change; the failed "x" fired nothing.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change Banana", "click", "change Bread"}));

  LetTheSearchDelayPass(*combo);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(combo->SearchText(), "");
  // Because the search was emptied, "c" starts afresh rather than making "brc".
  script::TypeText("c");
  EXPECT_EQ(combo->Text(), "Cherry") << "a new search after the pause";

  SetComboSearchDelay(700);
  // The search is now "ch", which still matches Cherry, so the timer restarts and reads the new
  // delay of 700.
  script::TypeText("h");
  EXPECT_EQ(timer->Interval(), 700) << "the delay is read on every start";
}

TEST_F(CtComboBox, BackspaceShortensTheSearchAndAnEmptyOneChoosesTheFirstItem) {
  // After "br", a backspace leaves "b", whose first match is Banana, not the current Bread.
  TCtComboBox* combo = Make(csDropDownList, {"Apple", "Banana", "Bread"});
  script::Focus(*combo);
  script::TypeText("br");
  script::TypeText("\b");
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->SearchText(), "b");
  journal.lines.clear();
  // An empty search chooses item 0, and that choice fires click and change like any other.
  script::TypeText("\b");
  EXPECT_EQ(combo->Text(), "Apple");
  EXPECT_EQ(combo->SearchText(), "");
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change Apple"}));
  const int beeps = Beeps();
  script::TypeText("\b");
  EXPECT_EQ(Beeps(), beeps + 1) << "nothing left to take back";
  EXPECT_EQ(combo->Text(), "Apple");

  script::TypeText("b");
  // Down from Banana goes to the next item, Bread, through the list and not through the search.
  script::PressKey(win::VK_DOWN);
  EXPECT_EQ(combo->SearchText(), "") << "moving through the list ends the search";
  EXPECT_EQ(combo->Text(), "Bread");
}

// ---- auto-completion of edit-style boxes -------------------------------------------------

TEST_F(CtComboBox, TypedTextCompletesToTheFirstItemStartingWithIt) {
  // Each row gives the items, the two flags, the keys typed, and the text, selection and beep
  // count expected afterwards.
  struct Case {
    std::initializer_list<const char*> items;
    bool keepSearchCase;
    bool allowEdit;
    const char* typed;
    const char* text;
    int selStart, selLength, beeps;
  } cases[] = {
      {{"ABC"}, false, true, "ab", "ABC", 2, 1, 0},
      {{"ABC"}, true, true, "ab", "abC", 2, 1, 0},
      {{"Apple", "Apricot", "Banana"}, false, true, "apr", "Apricot", 3, 4, 0},
      {{"Apple", "Apricot"}, false, true, "apr\b", "Apple", 2, 3, 0},
      {{"Apple"}, false, true, "ax", "ax", 2, 0, 0},
      {{"Apple"}, false, false, "ax", "Apple", 1, 4, 1},
      {{"Apple"}, false, true, "Bx", "Bx", 2, 0, 0},
  };
  // Each case gets a new box 25 pixels lower so the boxes do not overlap.
  int top = 10;
  for (const Case& c : cases) {
    TCtComboBox* combo = Make(csDropDown, c.items, top);
    top += 25;
    combo->SetKeepSearchCase(c.keepSearchCase);
    combo->SetAllowEdit(c.allowEdit);
    script::Focus(*combo);
    const int beeps = Beeps();
    script::TypeText(c.typed);
    EXPECT_EQ(combo->Text(), c.text) << c.typed;
    EXPECT_EQ(combo->SelStart(), c.selStart) << c.typed;
    EXPECT_EQ(combo->SelLength(), c.selLength) << c.typed;
    EXPECT_EQ(Beeps() - beeps, c.beeps) << c.typed;
  }
}

TEST_F(CtComboBox, ACompletionFiresClickChangeAndMatchOnceAndTheKeyOnce) {
  TCtComboBox* combo = Make(csDropDown, {"Apple", "Apricot"});
  std::string pressed;
  combo->OnKeyPress = [&](vcl::TObject*, char16_t& key) { pressed += static_cast<char>(key); };
  script::Focus(*combo);
  script::TypeText("a");
  EXPECT_EQ(combo->ItemIndex(), 0);
  // "ap" still completes to Apple, so click and change fire again but match does not; match fires
  // only when the chosen item changes.
  script::TypeText("p");  // still Apple: no new match
  script::TypeText("r");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change Apple", "match", "click", "change Apple",
                                                     "click", "change Apricot", "match"}));
  // Each typed key reaches OnKeyPress once, completion or not.
  EXPECT_EQ(pressed, "apr");
}

TEST_F(CtComboBox, WithoutAllowEditOnlyCompletionsChangeTheText) {
  TCtComboBox* combo = Make(csDropDown, {"Apple"});
  combo->SetAllowEdit(false);
  script::Focus(*combo);
  // The "a" completes to Apple and selects "pple".
  script::TypeText("a");
  ASSERT_EQ(combo->Text(), "Apple");
  win::SetClipboardText("Zebra");
  const win::HWND edit = combo->EditHandle();
  // All three paths of paste, both paths of cut, and a delete of the selected tail would each
  // leave a text that is no item, so all are refused.
  script::TypeText("\x16");  // Ctrl+V
  script::PressKey(win::VK_INSERT, {vcl::ssShift});
  win::SendMessage(edit, win::WM_PASTE, 0, 0);
  script::TypeText("\x18");  // Ctrl+X
  win::SendMessage(edit, win::WM_CUT, 0, 0);
  script::PressKey(win::VK_DELETE);  // only the tail is selected
  EXPECT_EQ(combo->Text(), "Apple");
  EXPECT_EQ(win::GetClipboardText(), "Zebra") << "nothing was cut";
  combo->SelectAll();
  // Emptying the whole field is the one edit allowed that is no completion.
  script::PressKey(win::VK_DELETE);
  EXPECT_EQ(combo->Text(), "") << "the whole text may go";
}

TEST_F(CtComboBox, APasteCompletesWhenEditingIsAllowed) {
  TCtComboBox* combo = Make(csDropDown, {"Apple", "Banana"});
  script::Focus(*combo);
  win::SetClipboardText("ban");
  // A pasted text completes like typed text; the pasted "ban" is kept as SelStart 3 and "ana" is
  // selected.
  script::TypeText("\x16");
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->SelStart(), 3);
  EXPECT_EQ(combo->SelLength(), 3);
}

TEST_F(CtComboBox, TheProgramsTextCompletesButSetTextNoCompleteKeepsItAsGiven) {
  TCtComboBox* combo = Make(csDropDown, {"Banana"});
  // A text set by the program completes as typed text does, with the given part ending at
  // SelStart.
  combo->SetText("ba");
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->SelStart(), 2);
  // SetTextNoComplete skips completion for this one call and leaves AutoComplete as it was.
  combo->SetTextNoComplete("Ba");
  EXPECT_EQ(combo->Text(), "Ba");
  EXPECT_TRUE(combo->AutoComplete());

  combo->SetAutoComplete(false);
  combo->SetTextNoComplete("b");
  EXPECT_FALSE(combo->AutoComplete()) << "auto-completion stays off";
  combo->SetText("ban");
  EXPECT_EQ(combo->Text(), "ban");
}

TEST_F(CtComboBox, LeavingATextThatIsNoItemIsReported) {
  TCtComboBox* combo = Make(csDropDown, {"Apple"});
  TCtComboBox* other = Make(csDropDownList, {"x"}, 50);
  combo->SetAutoComplete(false);
  script::Focus(*combo);
  // Auto-completion is off so that "Kiwi" and the later "APPLE" stay exactly as given.
  script::TypeText("Kiwi");
  script::Focus(*other);
  combo->SetText("");
  script::Focus(*combo);
  script::Focus(*other);
  // "APPLE" is not reported, so an item's text is matched here without regard to case.
  combo->SetText("APPLE");
  script::Focus(*combo);
  script::Focus(*other);
  std::vector<std::string> reported;
  for (const std::string& line : journal.lines)
    if (line == "not in list") reported.push_back(line);
  // Of the three times focus leaves the box, only "Kiwi" is reported.
  EXPECT_EQ(reported.size(), 1u) << "an empty text and an item's text are not reported";
}

TEST_F(CtComboBox, MaxLengthRefusesAFurtherCharacterWithABeep) {
  TCtComboBox* combo = Make(csDropDown, {});
  combo->SetMaxLength(3);
  script::Focus(*combo);
  const int beeps = Beeps();
  // The fourth character is refused with one beep, and the text stops at 3 characters.
  script::TypeText("abcd");
  EXPECT_EQ(combo->Text(), "abc");
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(CtComboBox, EnterMovesOnLikeTab) {
  TCtComboBox* combo = Make(csDropDown, {"Apple"});
  TCtComboBox* next = Make(csDropDownList, {"x"}, 50);
  combo->SetTabOnEnter(true);
  script::Focus(*combo);
  script::TypeText("\r");
  // The pump lets the focus change that Enter starts reach both boxes.
  script::Pump();
  EXPECT_TRUE(next->Focused());
  EXPECT_FALSE(combo->Focused());
}

// ---- read-only mode ------------------------------------------------------------------

TEST_F(CtComboBox, ReadOnlyBlocksKeysMouseAndWheelAndShowsNoButton) {
  TCtComboBox* combo = Make(csDropDownList, {"Apple", "Banana"});
  combo->SetItemIndex(0);
  combo->SetReadOnly(true);
  EXPECT_EQ(combo->Color(), vcl::clInfoBk);
  // The middle of the button column: the width less a 2-pixel edge, less half a scroll bar's
  // width. The loop keeps 4 pixels away from the top and bottom edges.
  const int arrowX = combo->Width() - 2 - win::GetSystemMetrics(win::SM_CXVSCROLL) / 2;
  for (int y = 4; y < combo->Height() - 4; ++y)
    EXPECT_EQ(Pixel(*combo, arrowX, y), Rgb(vcl::clInfoBk)) << "the button area is plain colour at y " << y;

  script::Click(*combo);
  EXPECT_FALSE(combo->DroppedDown());
  script::Focus(*combo);
  // Once focused, the box shows clWindow rather than clInfoBk.
  EXPECT_EQ(combo->Color(), vcl::clWindow) << "focused: FocusColor";
  combo->SetReadOnlyColorOnFocus(true);
  EXPECT_EQ(combo->Color(), vcl::clInfoBk);
  script::PressKey(win::VK_DOWN);
  // Arrow, letter search, F4, and a wheel turn are each tried while read-only; none changes the
  // choice, opens the list, or fires an event.
  script::TypeText("b");
  script::PressKey(win::VK_F4);
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(journal.lines.empty());

  combo->SetReadOnly(false);
  // The same wheel turn that did nothing while read-only now steps from item 0 to item 1, so the
  // block ends with the mode.
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(CtComboBox, AReadOnlyEditFieldLetsOnlyCopyThrough) {
  TCtComboBox* combo = Make(csDropDown, {"Apple", "Banana"});
  combo->SetItemIndex(1);
  combo->SetReadOnly(true);
  script::Focus(*combo);
  combo->SelectAll();
  // Emptying the clipboard first lets the copy that follows show that it worked.
  win::SetClipboardText("");
  // Typing, backspace, paste, Up, and Delete are all refused, and neither the text nor the choice
  // moves.
  script::TypeText("x\b\x16");
  script::PressKey(win::VK_UP);
  script::PressKey(win::VK_DELETE);
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->ItemIndex(), 1);
  script::TypeText("\x03");  // Ctrl+C
  EXPECT_EQ(win::GetClipboardText(), "Banana");
}

// ---- wheel ---------------------------------------------------------------------------

TEST_F(CtComboBox, TheWheelStepsTheChoiceAndStopsAtBothEnds) {
  TCtComboBox* combo = Make(csDropDownList, {"A", "B", "C"});
  script::Focus(*combo);
  // A positive delta is up, a negative one down, and each WHEEL_DELTA is one step.
  script::TurnWheel(*combo, win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_TRUE(journal.lines.empty()) << "up from no choice shows the first item and tells nobody";
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change B"}));
  journal.lines.clear();
  script::TurnWheel(*combo, win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change A"}));
  journal.lines.clear();
  script::TurnWheel(*combo, win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_TRUE(journal.lines.empty()) << "up on the first item changes nothing";
  // Two notches in one turn move two items, from 0 to 2.
  script::TurnWheel(*combo, -2 * win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 2);
  journal.lines.clear();
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_TRUE(journal.lines.empty()) << "down on the last item changes nothing";
  // Down from no choice lands on item 0 and, unlike up from no choice, fires click and change.
  combo->SetItemIndex(-1);
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"click", "change A"})) << "down from no choice is told";
}

TEST_F(CtComboBox, TheWheelOverAnEmptyBoxDoesNothing) {
  TCtComboBox* combo = Make(csDropDownList, {});
  script::Focus(*combo);
  script::TurnWheel(*combo, win::WHEEL_DELTA);
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(CtComboBox, TheWheelScrollsAnOpenListByTheSystemsLines) {
  TCtComboBox* combo = Make(csDropDownList, {});
  // Twenty items are more than the open list shows, so it has room to scroll.
  for (int i = 0; i < 20; ++i) combo->Add("Item " + std::to_string(i));
  win::SystemParametersInfo(win::SPI_SETWHEELSCROLLLINES, 2, nullptr, 0);
  script::Focus(*combo);
  combo->SetDroppedDown(true);
  // With 2 lines per notch each turn down moves the top index by 2. Three notches up from 4 would
  // give -2, which is held at 0.
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(TopIndex(*combo), 2);
  script::TurnWheel(*combo, -win::WHEEL_DELTA);
  EXPECT_EQ(TopIndex(*combo), 4);
  script::TurnWheel(*combo, 3 * win::WHEEL_DELTA);
  EXPECT_EQ(TopIndex(*combo), 0) << "never above the first item";
  EXPECT_EQ(combo->ItemIndex(), -1) << "scrolling chooses nothing";
  combo->SetDroppedDown(false);
}

// ---- drop-down width -----------------------------------------------------------------

TEST_F(CtComboBox, TheListIsAsWideAsTheWidestItemAndNeverNarrowerThanTheBox) {
  const std::string wide = "An item far wider than the box itself is";
  TCtComboBox* combo = Make(csDropDownList, {"Short", "Wider one"});
  // With narrow items the list is exactly as wide as the box.
  EXPECT_EQ(DroppedWidth(*combo), combo->Width()) << "narrow items";
  combo->Add(wide);
  // The widest item's text width plus 8 pixels; for example, 210 would give 218.
  EXPECT_EQ(DroppedWidth(*combo), TextWidth(*combo, wide) + 8);
  combo->SetDropDownCount(2);
  // With DropDownCount 2 and three items the list needs a scroll bar, and its width is added.
  EXPECT_EQ(DroppedWidth(*combo), TextWidth(*combo, wide) + 8 + win::GetSystemMetrics(win::SM_CXVSCROLL))
      << "with the list's scroll bar";
  // An explicit DropDownWidth replaces the computed width.
  combo->SetDropDownWidth(300);
  EXPECT_EQ(DroppedWidth(*combo), 300);
}

// ---- values --------------------------------------------------------------------------

TEST_F(CtComboBox, ValuesStandForTheirItemsAndAnEmptyValueForTheText) {
  TCtComboBox* combo = Make(csDropDownList, {"Red", "Green"});
  // Values is parallel to Items: Red has "1" and Green has an empty value, which makes Green's
  // text its value.
  combo->Values()->Add("1");
  combo->Values()->Add("");
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->Value(), "1");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Value(), "Green");
  combo->SetValue("1");
  EXPECT_EQ(combo->Text(), "Red");
  // Green has an empty value, so SetValue finds it by its text.
  combo->SetValue("Green");
  EXPECT_EQ(combo->Text(), "Green");
  // A value that matches nothing clears the choice to -1.
  combo->SetValue("none of them");
  EXPECT_EQ(combo->ItemIndex(), -1);

  // A choice of the user takes its value; a change of Values applies again.
  script::Focus(*combo);
  // Down from no choice picks Red, and Value follows that choice of the user.
  script::PressKey(win::VK_DOWN);
  EXPECT_EQ(combo->Value(), "1");
  // Changing the value of the chosen item updates Value at once and keeps the choice at item 0.
  combo->Values()->Put(0, "red");
  EXPECT_EQ(combo->Value(), "red");
  EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(CtComboBox, DeletedItemsTellTheirDataButANewWindowKeepsIt) {
  TCtComboBox* combo = Make(csDropDownList, {});
  vcl::TObject first, second;
  combo->Items()->AddObject("one", &first);
  combo->Items()->AddObject("two", &second);
  combo->Items()->Add("three");
  std::vector<vcl::TObject*> deleted;
  combo->OnDeleteItem = [&](vcl::TObject*, vcl::TObject* item) { deleted.push_back(item); };
  // Changing the style gives the box a new window. The items and their objects carry over without
  // firing OnDeleteItem.
  combo->SetStyle(csDropDown);  // a new window
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(combo->Items()->GetObject(1), &second);
  combo->Items()->Delete(0);
  EXPECT_EQ(deleted, std::vector<vcl::TObject*>{&first});
  // Clear reports only &second; "three" has no object and adds no entry.
  combo->Items()->Clear();
  EXPECT_EQ(deleted, (std::vector<vcl::TObject*>{&first, &second}));
}

TEST_F(CtComboBox, ImageItemsAreReadBackThroughACheckedCast) {
  TCtComboBox* combo = Make(csDropDownList, {});
  TCtImageComboBoxItem item;
  item.Indent = 2;
  vcl::TObject plain;
  combo->Items()->AddObject("image", &item);
  combo->Items()->AddObject("plain", &plain);
  combo->Items()->Add("none");
  // An item whose object is a TCtImageComboBoxItem comes back as that object, an item with some
  // other object throws EInvalidCast, and an item with no object gives nullptr.
  EXPECT_EQ(GetImageComboItem(*combo, 0), &item);
  EXPECT_EQ(GetImageComboItem(*combo, 0)->Indent, 2);
  EXPECT_THROW(GetImageComboItem(*combo, 1), vcl::EInvalidCast);
  EXPECT_EQ(GetImageComboItem(*combo, 2), nullptr);
}

// ---- colours and the frame -------------------------------------------------------------

TEST_F(CtComboBox, StatesShowTheirColours) {
  TCtComboBox* combo = Make(csDropDown, {"Apple"});
  TCtComboBox* other = Make(csDropDownList, {"x"}, 50);
  combo->SetFocusColor(vcl::clYellow);
  combo->SetDisabledColor(vcl::clSilver);
  EXPECT_EQ(combo->Color(), vcl::clWindow);
  script::Focus(*combo);
  EXPECT_TRUE(combo->Focused()) << "the edit field's focus is the control's";
  EXPECT_EQ(combo->Color(), vcl::clYellow);
  // Half the height less 5 pixels lands inside the edit field, the separate window that must also
  // show the focus colour.
  EXPECT_EQ(Pixel(*combo, 20, combo->Height() / 2 - 5), Rgb(vcl::clYellow)) << "the edit field shows it too";
  script::Focus(*other);
  EXPECT_EQ(combo->Color(), vcl::clWindow);
  combo->SetEnabled(false);
  EXPECT_EQ(combo->Color(), vcl::clSilver);
  combo->SetReadOnly(true);
  // The precedence of the states: disabled wins over read-only, read-only over normal, and focus
  // shows FocusColor.
  EXPECT_EQ(combo->Color(), vcl::clSilver) << "disabled wins over read-only";
  combo->SetEnabled(true);
  EXPECT_EQ(combo->Color(), vcl::clInfoBk);
}

TEST_F(CtComboBox, TheFrameIsPaintedOverTheClientEdgeInItsHotStyleWhileHot) {
  TCtComboBox* combo = Make(csDropDownList, {"Apple"});
  TCtComboBox* other = Make(csDropDownList, {"x"}, 50);
  combo->SetFramingPreference(fpCustomFraming);
  combo->SetFrameColor(vcl::clRed);
  combo->SetFrameHotColor(vcl::clBlue);
  combo->SetFrameHotStyle(fsFlatBold);
  // Custom framing alone paints nothing yet.
  EXPECT_NE(Pixel(*combo, 0, 0), Rgb(vcl::clRed)) << "no frame yet: the window's own edge";
  combo->SetFrameVisible(true);
  EXPECT_EQ(Pixel(*combo, 0, 0), Rgb(vcl::clRed));
  // The normal style is one line, so the next pixel in is already the client colour.
  EXPECT_EQ(Pixel(*combo, 1, 1), Rgb(vcl::clWindow)) << "fsFlat is one line; the band is the colour";
  combo->SetFrameHotTrack(true);
  script::Focus(*combo);
  // The bold hot style reaches the second pixel, so focus and the mouse show in blue at (1, 1).
  EXPECT_EQ(Pixel(*combo, 1, 1), Rgb(vcl::clBlue)) << "focused: the bold hot frame";
  script::Focus(*other);
  EXPECT_EQ(Pixel(*combo, 1, 1), Rgb(vcl::clWindow));
  script::MoveMouse(*combo, vcl::Point(20, 10));
  EXPECT_EQ(Pixel(*combo, 1, 1), Rgb(vcl::clBlue)) << "under the mouse";
  // A form point well outside the box ends the hot state.
  script::MoveMouse(*form, vcl::Point(300, 250));
  EXPECT_EQ(Pixel(*combo, 1, 1), Rgb(vcl::clWindow));
}

TEST_F(CtComboBox, AFlatButtonRisesOnlyWhileTheControlIsHot) {
  TCtComboBox* combo = Make(csDropDown, {"Apple"});
  combo->SetFlatButtons(true);
  // The button column: a scroll bar's width wide, inset 2 pixels from the right, top, and bottom
  // edges.
  const vcl::TRect button = vcl::Rect(combo->Width() - 2 - win::GetSystemMetrics(win::SM_CXVSCROLL), 2,
                                      combo->Width() - 2, combo->Height() - 2);
  EXPECT_EQ(Pixel(*combo, button.left, button.top), Rgb(vcl::clWindow)) << "flat: the control's colour";
  EXPECT_EQ(Pixel(*combo, button.left + 2, button.top + 2), Rgb(vcl::clWindow));
  script::MoveMouse(*combo, vcl::Point(20, 10));  // over the edit field
  // While hot, the button is raised: highlight at the top-left, shadow at the bottom-right, and
  // face inside.
  EXPECT_EQ(Pixel(*combo, button.left, button.top), Rgb(vcl::clBtnHighlight));
  EXPECT_EQ(Pixel(*combo, button.right - 1, button.bottom - 1), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(Pixel(*combo, button.left + 2, button.top + 2), Rgb(vcl::clBtnFace));
  combo->SetFlatButtonColor(vcl::clMoneyGreen);
  // FlatButtonColor replaces the face colour inside the raised edge.
  EXPECT_EQ(Pixel(*combo, button.left + 3, button.top + 3), Rgb(vcl::clMoneyGreen));
  script::MoveMouse(*form, vcl::Point(300, 250));
  EXPECT_EQ(Pixel(*combo, button.left + 3, button.top + 3), Rgb(vcl::clWindow));
}

TEST_F(CtComboBox, AChosenOwnerDrawnItemShowsOnTheHighlightWithADottedOutline) {
  TCtComboBox* combo = Make(vcl::csOwnerDrawFixed, {"One", "Two"});
  combo->SetItemIndex(0);
  combo->SetDroppedDown(true);
  script::Pump();
  const win::HWND list = combo->ListHandle();
  const int row = combo->ItemHeight();
  // The list is a window of its own, so its pixels are read through its own device context at list
  // coordinates.
  const auto pixel = [list](int x, int y) {
    win::HDC dc = win::GetDC(list);
    const win::COLORREF c = win::GetPixel(dc, x, y);
    win::ReleaseDC(list, dc);
    return static_cast<vcl::TColor>(c);
  };
  // Item 0 is chosen. Its dotted outline has a dot at x 1 and a gap at x 2 that shows the
  // highlight beneath.
  EXPECT_EQ(pixel(1, 0), Rgb(vcl::clBlack)) << "the outline's first dot";
  EXPECT_EQ(pixel(2, 0), Rgb(vcl::clHighlight));
  // The first row of item 1, which is neither chosen nor outlined.
  EXPECT_EQ(pixel(1, row), Rgb(vcl::clWindow)) << "the other item: no outline";
  combo->SetDroppedDown(false);
}

// ---- form files ----------------------------------------------------------------------

TEST_F(CtComboBox, AFormFilesComboBoxTakesItsPropertiesAndOldNames) {
  RegisterCtComboBoxClasses();
  // The form text sets FlatButtons, the frame properties, Items, Values, a non-owner-drawn
  // ItemHeight, and an About entry. The last name is given for error messages.
  vcl::ReadComponentText(*form,
                         "object frmTest: TForm\n"
                         "  object cmbCodec: TCtComboBox\n"
                         "    Left = 8\n"
                         "    Top = 8\n"
                         "    Style = csDropDownList\n"
                         "    FlatButtons = True\n"
                         "    FrameHotTrack = True\n"
                         "    FrameHotStyle = fsFlat\n"
                         "    FrameFlatStyle = fsFlat\n"
                         "    ItemHeight = 13\n"
                         "    Items.Strings = (\n"
                         "      'MPEG-4'\n"
                         "      'H.264')\n"
                         "    Values.Strings = (\n"
                         "      'mp4v'\n"
                         "      'h264')\n"
                         "    ItemIndex = 1\n"
                         "    About = 'shown at design time'\n"
                         "  end\n"
                         "end\n",
                         "settings.form");
  auto& combo = script::Find<TCtComboBox>(*form, "cmbCodec");
  EXPECT_TRUE(combo.FlatButtons());
  // FrameVisible is never written, yet it is on because FrameHotTrack is.
  EXPECT_TRUE(combo.FrameVisible()) << "hot tracking shows the frame";
  EXPECT_EQ(combo.FrameHotStyle(), fsFlat);
  EXPECT_EQ(combo.Style(), csDropDownList);
  // ItemIndex 1 picks H.264, whose value from Values.Strings is h264.
  EXPECT_EQ(combo.Value(), "h264");
  EXPECT_NE(combo.ItemHeight(), 13) << "only owner-drawn boxes take an item height";
  EXPECT_FALSE(vcl::IsPublishedProp(combo, "About")) << "read and dropped";
  EXPECT_TRUE(vcl::IsStoredProp(combo, "FlatButtons"));
  TCtFrameController controller(form);
  combo.SetFrameController(&controller);
  // Once a controller is set, FlatButtons is no longer written to a form file.
  EXPECT_FALSE(vcl::IsStoredProp(combo, "FlatButtons")) << "the controller supplies it";
  EXPECT_FALSE(combo.FlatButtons() == false) << "the controller's FlatButtons is on";
}

// ---- on screen -----------------------------------------------------------------------

TEST_F(CtComboBox, StatesOnScreen) {
  const char* kStates[] = {"closed", "read-only", "disabled", "flat, hot", "dropped down"};
  TCtComboBox* combos[5];
  for (int i = 0; i < 5; ++i) {
    // Box 4 is list-style and is the one shown dropped down. i % 3 gives each box one of the three
    // items as its choice.
    combos[i] = Make(i == 4 ? csDropDownList : csDropDown, {"MPEG-4 Video", "H.264 / AVC", "Windows Media Video"},
                     10 + 40 * i);
    combos[i]->SetItemIndex(i % 3);
    auto* caption = new vcl::TLabel(form);
    caption->SetParent(form);
    // The labels sit to the right of the boxes, 40 pixels apart like the boxes, and name each
    // state in the picture.
    caption->SetBounds(170, 14 + 40 * i, 120, 16);
    caption->SetCaption(kStates[i]);
  }
  combos[1]->SetReadOnly(true);
  combos[2]->SetEnabled(false);
  combos[3]->SetFlatButtons(true);
  combos[3]->SetFramingPreference(fpCustomFraming);
  combos[3]->SetFrameHotTrack(true);
  combos[3]->SetFrameHotStyle(fsFlat);
  // Box 3 becomes hot through the mouse; box 4 shows the visible frame and the open list.
  script::MoveMouse(*combos[3], vcl::Point(20, 10));
  combos[4]->SetFlatButtons(true);
  combos[4]->SetFramingPreference(fpCustomFraming);
  combos[4]->SetFrameVisible(true);
  script::Focus(*combos[4]);
  combos[4]->SetDroppedDown(true);
  script::Pump();
  // The read-only box shows clInfoBk even well inside its text area.
  EXPECT_EQ(Pixel(*combos[1], combos[1]->Width() - 10, 10), Rgb(vcl::clInfoBk));
  // The hot flat frame of box 3 paints its corner in clBtnShadow.
  EXPECT_EQ(Pixel(*combos[3], 0, 0), Rgb(vcl::clBtnShadow));
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  // QELO_SCREENSHOT_DIR is a string literal here, joined to the file name by literal
  // concatenation.
  EXPECT_TRUE(SaveWithOpenList(*combos[4], QELO_SCREENSHOT_DIR "/ct-combo-states.png"));
  combos[4]->SetDroppedDown(false);
}

}  // namespace
}  // namespace qelo::ct
