// The window system on a real display (an X server of the test's own)
// beside other programs: the clipboard's text is the system's, both ways,
// as xclip sees it; and no window of ours is a drop target for another
// program, as a small XDND drag source (a file manager's part) sees it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/temp_dir.h"
#include "common/virtual_display.h"
#include "win/controls/commctrl.h"
#include "win/controls/edit.h"
#include "win/window/display.h"
#include "win/window/window.h"

namespace qelo::win {
namespace {

using Clock = std::chrono::steady_clock;

// Generous, for a loaded machine: every wait ends as soon as its answer comes.
constexpr std::chrono::seconds kAnswerWait{10};

qelo::test::VirtualDisplay* gDisplay = nullptr;

constexpr const char* kWindowClass = "SystemDisplayWindow";

void Pump() {
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
}

HWND MakeTopLevel(const char* title, RECT r) {
  return CreateWindowEx(0, kWindowClass, title, WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr);
}

class SystemDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDisplay = new qelo::test::VirtualDisplay;
    ASSERT_FALSE(gDisplay->Name().empty()) << "Xvfb could not be started";
    gDisplay->UseForThisProcess();
    ASSERT_STREQ(DisplayName(), "sdl");
    WNDCLASS c;
    c.lpszClassName = kWindowClass;
    c.lpfnWndProc = &DefWindowProc;
    RegisterClass(c);
  }
  static void TearDownTestSuite() {
    ShutdownDisplay();
    delete gDisplay;
    gDisplay = nullptr;
  }
};

// ---- the clipboard, with xclip ---------------------------------------------------

TEST_F(SystemDisplayTest, ClipboardTextCrossesToAndFromOtherPrograms) {
  const qelo::test::TempDir dir;
  const std::string ours = "Clipshift: clip \xC3\xA9t\xC3\xA9 \xE2\x86\x92 mp4";
  ASSERT_TRUE(SetClipboardText(ours));
  EXPECT_EQ(GetClipboardText(), ours);  // read back through SDL: it holds the text by now
  EXPECT_EQ(qelo::test::OtherProgramPastes(), ours);

  const std::string theirs = "copied elsewhere: /home/user/Videos/na\xC3\xAFve.avi";
  const qelo::test::OtherProgramCopies copy(dir.path(), theirs);
  ASSERT_TRUE(copy.Offering());
  EXPECT_TRUE(qelo::test::Until([&theirs] { return GetClipboardText() == theirs; })) << GetClipboardText();
}

// An edit control's Copy and Paste use the system's clipboard.
TEST_F(SystemDisplayTest, AnEditCopiesToAndPastesFromOtherPrograms) {
  const qelo::test::TempDir dir;
  INITCOMMONCONTROLSEX init;
  ASSERT_TRUE(InitCommonControlsEx(&init));
  HWND parent = MakeTopLevel("Edit", RECT{100, 100, 400, 160});
  HWND edit = CreateWindowEx(0, WC_EDIT, "output folder /srv/clips", WS_CHILD | WS_VISIBLE, 10, 10, 280, 24, parent,
                             nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessage(edit, EM_SETSEL, 14, -1);
  SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(), "/srv/clips");
  EXPECT_EQ(qelo::test::OtherProgramPastes(), "/srv/clips");

  const qelo::test::OtherProgramCopies copy(dir.path(), "/media/usb/holiday");
  ASSERT_TRUE(copy.Offering());
  ASSERT_TRUE(qelo::test::Until([] { return GetClipboardText() == "/media/usb/holiday"; }));
  SendMessage(edit, EM_SETSEL, 14, -1);
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowText(edit), "output folder /media/usb/holiday");
  DestroyWindow(parent);
  Pump();
}

// ---- drops from other programs, through a small XDND drag source ----------------

// A drag source of another program, speaking XDND (version 5) as a file
// manager does: it finds the top-level window under the pointer, drops on
// it only when the window announces itself as a drop target (XdndAware),
// and waits for each answer the protocol gives.
class XdndSource {
 public:
  explicit XdndSource(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    if (!x_) return;
    root_ = DefaultRootWindow(x_);
    // Mapped top-level windows are told, so a window is waited for, not polled.
    XSelectInput(x_, root_, SubstructureNotifyMask);
    source_ = XCreateSimpleWindow(x_, root_, 0, 0, 1, 1, 0, 0, 0);
    for (auto [atom, name] : {std::pair{&aware_, "XdndAware"}, {&enter_, "XdndEnter"}, {&position_, "XdndPosition"},
                              {&status_, "XdndStatus"}, {&leave_, "XdndLeave"}, {&drop_, "XdndDrop"},
                              {&finished_, "XdndFinished"}, {&selection_, "XdndSelection"},
                              {&copy_, "XdndActionCopy"}, {&uriList_, "text/uri-list"}})
      *atom = XInternAtom(x_, name, False);
    XSync(x_, False);
  }
  ~XdndSource() {
    if (x_) XCloseDisplay(x_);
  }
  XdndSource(const XdndSource&) = delete;
  XdndSource& operator=(const XdndSource&) = delete;

  bool Connected() const { return x_ != nullptr; }

  // The top-level window at the root point, once one is mapped there.
  Window WindowAt(int x, int y) {
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    while (true) {
      Window child = None;
      int cx = 0, cy = 0;
      XTranslateCoordinates(x_, root_, root_, x, y, &cx, &cy, &child);
      XEvent event;
      if (child != None || !NextEvent(deadline, &event)) return child;
    }
  }

  struct Outcome {
    bool aware = false;     // the window announced itself as a drop target
    bool accepted = false;  // it answered the position with "accept"
    bool succeeded = false; // it finished the drop with success
  };

  // Drags `uri` over the window at the root point and lets go.
  Outcome Drop(Window target, int x, int y, const std::string& uri) {
    Outcome outcome;
    outcome.aware = Property(target, aware_).has_value();
    if (!outcome.aware) return outcome;
    uri_ = uri;
    XSetSelectionOwner(x_, selection_, source_, CurrentTime);
    Send(target, enter_, {static_cast<long>(source_), 5L << 24, static_cast<long>(uriList_), 0, 0});
    Send(target, position_, {static_cast<long>(source_), 0, (x << 16) | y, CurrentTime, static_cast<long>(copy_)});
    const std::optional<XClientMessageEvent> status = Answer(status_);
    outcome.accepted = status && (status->data.l[1] & 1);
    if (!outcome.accepted) {
      Send(target, leave_, {static_cast<long>(source_), 0, 0, 0, 0});
      return outcome;
    }
    Send(target, drop_, {static_cast<long>(source_), 0, CurrentTime, 0, 0});
    const std::optional<XClientMessageEvent> finished = Answer(finished_);
    outcome.succeeded = finished && (finished->data.l[1] & 1);
    return outcome;
  }

 private:
  bool NextEvent(Clock::time_point deadline, XEvent* event) {
    while (!XPending(x_)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd entry{ConnectionNumber(x_), POLLIN, 0};
      if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) return false;
    }
    XNextEvent(x_, event);
    return true;
  }

  std::optional<long> Property(Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, window, name, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
            Success ||
        type == None) {
      if (data) XFree(data);
      return std::nullopt;
    }
    const long value = data && count ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    return value;
  }

  void Send(Window target, Atom type, std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long value : data) event.xclient.data.l[i++] = value;
    XSendEvent(x_, target, False, NoEventMask, &event);
    XFlush(x_);
  }

  // The target's message of `type` to the source, serving its request for
  // the dragged data meanwhile; nothing when none comes in time.
  std::optional<XClientMessageEvent> Answer(Atom type) {
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    XEvent event;
    while (NextEvent(deadline, &event)) {
      if (event.type == SelectionRequest) Serve(event.xselectionrequest);
      if (event.type == ClientMessage && event.xclient.message_type == type) return event.xclient;
    }
    return std::nullopt;
  }

  void Serve(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = request.property;
    XChangeProperty(x_, request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uri_.data()), static_cast<int>(uri_.size()));
    XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
    XFlush(x_);
  }

  Display* x_ = nullptr;
  Window root_ = None, source_ = None;
  Atom aware_ = None, enter_ = None, position_ = None, status_ = None, leave_ = None, drop_ = None,
       finished_ = None, selection_ = None, copy_ = None, uriList_ = None;
  std::string uri_;
};

// No window of ours takes drops: it does not announce itself to other
// programs, so a file manager's drop on it is refused, never taken and
// reported as done while nothing is added.
TEST_F(SystemDisplayTest, AWindowOfOursRefusesADropFromAnotherProgram) {
  XdndSource fileManager(gDisplay->Name());
  ASSERT_TRUE(fileManager.Connected());
  HWND window = MakeTopLevel("Drop here", RECT{200, 150, 520, 350});
  ASSERT_NE(window, nullptr);
  const int x = 360, y = 250;  // its middle
  const Window target = fileManager.WindowAt(x, y);
  ASSERT_NE(target, static_cast<Window>(None)) << "the window was not shown";

  const XdndSource::Outcome outcome = fileManager.Drop(target, x, y, "file:///home/user/Videos/clip.avi\r\n");
  EXPECT_FALSE(outcome.aware) << "the window announces itself as a drop target";
  EXPECT_FALSE(outcome.accepted);
  EXPECT_FALSE(outcome.succeeded) << "the drop was reported as done";
  DestroyWindow(window);
  Pump();
}

}  // namespace
}  // namespace qelo::win
