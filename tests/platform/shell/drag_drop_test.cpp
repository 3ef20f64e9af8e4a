// Drags between the program's windows: the target under the pointer hears
// enter, over, leave and drop; Escape and a second button cancel; a folder
// target moves or copies what is dropped on it without replacing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/drag_drop.h"
#include "shell/shell_data_object.h"
#include "shell/shell_folder.h"
#include "shell/volumes.h"
#include "shell_fixture.h"
#include "ui_script.h"
#include "win/window/display.h"

namespace qelo::shell {
namespace {

// Drops with the left button; a press of any other button cancels.
class LeftButtonSource final : public IDropSource {
 public:
  // Answers no interface for any id; the tests only hand this object to DoDragDrop directly.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Reference counts are fixed: the fixture owns the source as a member, and Release never frees
  // it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT QueryContinueDrag(win::BOOL escape, uint32_t keys) override {
    // Escape or a right or middle button is checked before the left button, so pressing a second
    // button cancels even while the left one is still down.
    if (escape || (keys & (win::MK_RBUTTON | win::MK_MBUTTON))) return DRAGDROP_S_CANCEL;
    // Left still down keeps the drag going; once it is up, the source answers drop.
    return (keys & win::MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Every effect DoDragDrop reports is kept in order, so a test can check the first and the last
  // feedback.
  HRESULT GiveFeedback(uint32_t effect) override {
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<uint32_t> feedback;
};

// Drop target that logs each call it receives as text and accepts only copying.
class RecordingTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // refs starts at 1 for the test's own hold, so a registration that takes a reference and gives
  // it back leaves it at 1 again.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT DragEnter(IDataObject* data, uint32_t, win::POINT, uint32_t* effect) override {
    calls.push_back("enter");
    // Records what OffersItems says about the data at enter time; DragOver and Drop only log.
    sawItems = OffersItems(data);
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(uint32_t, win::POINT p, uint32_t* effect) override {
    // Logs the x of the point. The target window starts at x 200, so "over 260" shows the point is
    // in screen coordinates, not the window's own (which would be 60).
    calls.push_back("over " + std::to_string(p.x));
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject*, uint32_t, win::POINT p, uint32_t* effect) override {
    calls.push_back("drop " + std::to_string(p.x));
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  std::vector<std::string> calls;
  bool sawItems = false;
  ULONG refs = 1;
};

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static runs the registration once per process, so later cases reuse the class rather
    // than register it again.
    static const bool registered = [] {
      win::WNDCLASS c;
      c.lpfnWndProc = win::DefWindowProc;
      c.lpszClassName = "ShellDragTest";
      return win::RegisterClass(c) != 0;
    }();
    ASSERT_TRUE(registered);
    // Source covers x 0 to 99 and target x 200 to 299, with a gap between them that has no window.
    source = Window(0);
    target = Window(200);
    // Tests see no volumes, only what the stub returns.
    SetVolumeSourceForTesting([] { return std::vector<Volume>{}; });
    test::MakeDir(home.Path("from"));
    test::MakeDir(home.Path("to"));
    test::WriteFile(home.Path("from/clip.mp4"), "dragged");
    IdListPtr folder = test::ParsePath(home.Path("from"));
    IdListPtr item = test::ChildItem(home.Path("from"), "clip.mp4");
    // The data object offers from/clip.mp4, given as the folder's list plus one child item.
    ASSERT_EQ(CreateShellDataObject(folder.Get(), {item.Get()}, 0, data.Put()), S_OK);
  }
  void TearDown() override {
    // Leave no button down for the next case (over a window, so the thread reads it).
    win::InjectMouseButton(win::MouseButton::Left, false, {10, 10});
    // Release of the right button too, since the cancel case presses it and a stuck button would
    // cancel the next drag at once.
    win::InjectMouseButton(win::MouseButton::Right, false, {10, 10});
    test::PumpMessages();
    // The result is ignored because some cases have already revoked, or never registered, the
    // target.
    RevokeDragDrop(target);
    win::DestroyWindow(source);
    win::DestroyWindow(target);
    // An empty function puts back the normal volume source.
    SetVolumeSourceForTesting({});
  }
  static win::HWND Window(int x) {
    return win::CreateWindowEx(0, "ShellDragTest", "", win::WS_POPUP | win::WS_VISIBLE, x, 0, 100, 100, nullptr,
                               nullptr);
  }
  // The drag begins with the left button down over the source, which has
  // the keyboard.
  void PressOverSource() {
    // Focus on the source lets the injected Escape keys reach this thread.
    win::SetFocus(source);
    win::InjectMouseMove({50, 50});
    win::InjectMouseButton(win::MouseButton::Left, true, {50, 50});
    // The press must be delivered before DoDragDrop starts asking; with the left button up, the
    // source would answer drop at once.
    test::PumpMessages();
  }
  HRESULT Drag(std::vector<std::function<void()>> steps, uint32_t allowed, uint32_t* effect) {
    PressOverSource();
    // The moves and releases have to happen while DoDragDrop blocks, so they are handed to
    // TimedSteps first; timed lives until DoDragDrop returns.
    test::TimedSteps timed(std::move(steps));
    return DoDragDrop(data.Get(), &dropSource, allowed, effect);
  }

  test::FakeHome home;
  win::HWND source = nullptr, target = nullptr;
  ComPtr<IDataObject> data;
  LeftButtonSource dropSource;
};

TEST_F(DragDrop, ReleasingOverATargetDrops) {
  RecordingTarget recorder;
  ASSERT_EQ(RegisterDragDrop(target, &recorder), S_OK);
  // A second registration on the same window is refused and does not replace the first.
  EXPECT_EQ(RegisterDragDrop(target, &recorder), DRAGDROP_E_ALREADYREGISTERED);
  // 99 is no effect value, so the checks below prove DoDragDrop wrote effect.
  uint32_t effect = 99;
  HRESULT hr = Drag({[] { win::InjectMouseMove({250, 50}); }, [] { win::InjectMouseMove({260, 55}); },
                     [] { win::InjectMouseButton(win::MouseButton::Left, false, {260, 55}); }},
                    DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // The move to 250 enters the target without a separate "over" call, the move to 260 is the one
  // "over", and the release at 260 drops there.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "over 260", "drop 260"}));
  EXPECT_TRUE(recorder.sawItems);
  ASSERT_FALSE(dropSource.feedback.empty());
  // The drag begins over the source window, which has no target, so the first feedback is none.
  EXPECT_EQ(dropSource.feedback.front(), DROPEFFECT_NONE);  // over the source window, no target
  EXPECT_EQ(dropSource.feedback.back(), DROPEFFECT_COPY);
  EXPECT_EQ(RevokeDragDrop(target), S_OK);
  // A second revoke finds nothing left to remove.
  EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(recorder.refs, 1u);  // the registration's reference was given back
}

TEST_F(DragDrop, EscapeOrASecondButtonCancels) {
  RecordingTarget recorder;
  ASSERT_EQ(RegisterDragDrop(target, &recorder), S_OK);
  uint32_t effect = 99;
  HRESULT hr = Drag({[] { win::InjectMouseMove({250, 50}); },
                     [] {
                       // Escape down and up sets the escape flag, so the source cancels; the
                       // target hears leave, never drop.
                       win::InjectKey(win::VK_ESCAPE, true);
                       win::InjectKey(win::VK_ESCAPE, false);
                     }},
                    DROPEFFECT_COPY, &effect);
  EXPECT_EQ(hr, DRAGDROP_S_CANCEL);
  // Cancelling writes none into effect, replacing the 99.
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "leave"}));

  recorder.calls.clear();
  hr = Drag({[] { win::InjectMouseMove({250, 50}); },
             [] { win::InjectMouseButton(win::MouseButton::Right, true, {250, 50}); }},
            DROPEFFECT_COPY, &effect);
  EXPECT_EQ(hr, DRAGDROP_S_CANCEL);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"enter", "leave"}));
  RevokeDragDrop(target);
}

TEST_F(DragDrop, AFolderTargetMovesWithinAVolumeAndNeverReplaces) {
  // A file of the same name already waits in the destination, so the drop has to pick another
  // name.
  test::WriteFile(home.Path("to/clip.mp4"), "already there");
  ComPtr<IShellFolder> folder = test::BindPath(home.Path("to"));
  ComPtr<IDropTarget> folderTarget;
  // The folder's own drop target comes from CreateViewObject and is registered like any other.
  ASSERT_EQ(folder->CreateViewObject(nullptr, IID_IDropTarget, folderTarget.PutVoid()), S_OK);
  ASSERT_EQ(RegisterDragDrop(target, folderTarget.Get()), S_OK);
  uint32_t effect = 0;
  HRESULT hr = Drag({[] { win::InjectMouseMove({250, 50}); },
                     [] { win::InjectMouseButton(win::MouseButton::Left, false, {250, 50}); }},
                    DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  // With no modifier keys and copy, move and link all allowed, the folder chooses move.
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_FALSE(test::Exists(home.Path("from/clip.mp4")));
  EXPECT_EQ(test::ReadFile(home.Path("to/clip.mp4")), "already there");
  // The dropped file arrives as "clip (2).mp4", while the file already there keeps its content.
  EXPECT_EQ(test::ReadFile(home.Path("to/clip (2).mp4")), "dragged");
}

TEST_F(DragDrop, AFolderTargetAnswersByKeysAndRefusesItself) {
  ComPtr<IShellFolder> from = test::BindPath(home.Path("from"));
  ComPtr<IDropTarget> folderTarget;
  ASSERT_EQ(from->CreateViewObject(nullptr, IID_IDropTarget, folderTarget.PutVoid()), S_OK);
  struct Case {
    uint32_t keys, allowed, expected;
  };
  ComPtr<IShellFolder> to = test::BindPath(home.Path("to"));
  ComPtr<IDropTarget> toTarget;
  ASSERT_EQ(to->CreateViewObject(nullptr, IID_IDropTarget, toTarget.PutVoid()), S_OK);
  // 7 is COPY|MOVE|LINK; with it allowed, Control picks copy, Control with Shift picks link, and
  // Shift or no key picks move. Copy alone allowed gives copy, and nothing allowed gives none.
  const Case cases[] = {
      {0, 7, DROPEFFECT_MOVE},
      {win::MK_CONTROL, 7, DROPEFFECT_COPY},
      {win::MK_SHIFT, 7, DROPEFFECT_MOVE},
      {win::MK_CONTROL | win::MK_SHIFT, 7, DROPEFFECT_LINK},
      {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {0, 0, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    uint32_t effect = c.allowed;
    ASSERT_EQ(toTarget->DragEnter(data.Get(), c.keys, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.expected) << c.keys << " " << c.allowed;
    // Leave after each enter, so every case starts a fresh drag over the folder.
    toTarget->DragLeave();
  }
  // A folder dropped on itself is taken nowhere.
  IdListPtr home_ = test::ParsePath(home.path());
  IdListPtr fromItem = test::ChildItem(home.path(), "from");
  ComPtr<IDataObject> folderData;
  // The data names "from" inside home; dropping it on the "from" folder itself must be refused.
  ASSERT_EQ(CreateShellDataObject(home_.Get(), {fromItem.Get()}, 0, folderData.Put()), S_OK);
  uint32_t effect = 7;
  folderTarget->DragEnter(folderData.Get(), 0, {0, 0}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
}

// A drop with the right button asks what to do; a plain drop within one
// volume moves without asking.
TEST_F(DragDrop, ARightButtonDropAsksWhetherToCopyOrMove) {
  ComPtr<IShellFolder> to = test::BindPath(home.Path("to"));
  ComPtr<IDropTarget> folderTarget;
  ASSERT_EQ(to->CreateViewObject(nullptr, IID_IDropTarget, folderTarget.PutVoid()), S_OK);
  // Each step either types the answer or, for null, presses and releases Escape.
  auto key = [](const char* text) {
    return [text] {
      if (text) return win::InjectText(text);
      win::InjectKey(win::VK_ESCAPE, true);
      win::InjectKey(win::VK_ESCAPE, false);
    };
  };
  struct Case {
    const char* answer;  // null: Escape
    uint32_t keys;
    uint32_t effect;
    bool copied, moved;
  };
  const Case cases[] = {
      {"c", win::MK_RBUTTON, DROPEFFECT_COPY, true, false},
      {"m", win::MK_RBUTTON, DROPEFFECT_MOVE, false, true},
      {nullptr, win::MK_RBUTTON, DROPEFFECT_NONE, false, false},
      {nullptr, 0, DROPEFFECT_MOVE, false, true},  // no menu: the Escape reaches nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "escape");
    // Each case starts again with the file only in "from" and nothing in "to".
    test::WriteFile(home.Path("from/clip.mp4"), "dragged");
    std::filesystem::remove(home.Path("to/clip.mp4"));
    uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // The answer is set up before Drop, because a right-button Drop waits for it inside the call.
    test::TimedSteps steps({key(c.answer)});
    // Drop is called directly with MK_RBUTTON or no keys; 250 is only the point handed over.
    ASSERT_EQ(folderTarget->Drop(data.Get(), c.keys, {250, 50}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(test::Exists(home.Path("to/clip.mp4")), c.copied || c.moved);
    EXPECT_EQ(test::Exists(home.Path("from/clip.mp4")), !c.moved);
    // Waits until the timed step has really run, so a leftover Escape cannot land in the next
    // case's menu.
    while (!steps.Done()) {
      win::MsgWaitForMultipleObjects(0, nullptr, 0, 10, win::QS_ALLINPUT);
      test::PumpMessages();
    }
  }
}

}  // namespace
}  // namespace qelo::shell
