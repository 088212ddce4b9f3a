// The view layer in a real dialog: a template lays its controls out in dialog units with its font,
// the bindings show the models and take the user's picks, work posted from other threads runs on
// the window thread in order, and the About item and read-only colours are what every window has.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/wide_text.h"
#include "ui/win32/dialog.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/testing/harness.h"
#include "ui/win32/text_display_view.h"
#include "ui/win32/views.h"

namespace ui::win32 {
namespace {

using namespace testing;

// Control ids shared by the template, the bindings and the tests' lookups.
enum : int {
  kButton = 1001,
  kList = 1002,
  kDisplay = 1003,
  kCheck = 1004,
  kProgress = 1005,
  kLine = 1006,
  kLabel = 1007,
  kPicture = 1008,
  kSecond = 1009,
  kView = 1010
};

// Rectangles are {x, y, width, height} in dialog units. The drop-down's 100-unit height covers its
// list, which is why PlaceMismatch ignores a combo box's bottom. The first test expects kButton,
// the only push button given `true`, to be the default.
DialogTemplate TestLayout() {
  DialogTemplate t("View layer test", 300, 200);
  t.Add(Label("Label:", {7, 9, 30, 8}, kLabel));
  t.Add(DropDownList(kList, {40, 7, 120, 100}));
  t.Add(PushButton(kButton, "Button", {170, 7, 50, 14}, true));
  t.Add(PushButton(kSecond, "Second", {230, 7, 50, 14}));
  t.Add(ReadOnlyText(kDisplay, {7, 30, 280, 60}, true, true));
  t.Add(CheckBox(kCheck, "Check", {7, 95, 60, 10}));
  t.Add(ProgressBar(kProgress, {7, 110, 200, 12}));
  t.Add(ReadOnlyLine(kLine, {7, 128, 200, 12}));
  t.Add(Picture(kPicture, KV_BANNER_BITMAP, {7, 145, 200, 40}));
  t.Add(TextDisplay(kView, {215, 95, 80, 90}, false));
  return t;
}

// The models and counters are public so each test can drive the bound controls and see what the
// handlers did. `picks` receives each index the list reports, and `clicks` counts kButton's
// BN_CLICKED.
class TestWindow : public Dialog {
 public:
  TestWindow() : Dialog(TestLayout()) {
    SetIcon(KV_PROGRAM_ICON);
    SetAbout({"&About the view layer test...", "About the view layer test", "View layer test Version 1.0",
              KV_PROGRAM_ICON});
  }

  TextDisplayModel display;
  TextDisplayModel viewed;
  ChoiceListModel list{true};
  ButtonModel button{"Button"};
  CheckModel check{"Check"};
  ProgressModel progress;
  std::vector<int> picks;
  int clicks = 0;

 protected:
  // Each Bind call ties a control to its model through Views(), which copies model changes into
  // the control on RefreshNow or on its timer.
  bool OnInit() override {
    BindTextDisplay(Item(kDisplay), display, Views());
    BindTextDisplay(Item(kView), viewed, Views());
    UseDisplayFont(Handle(), kView);
    BindChoiceList(Item(kList), list, Views(), [this](int index) { picks.push_back(index); });
    BindButton(Item(kButton), button, Views());
    BindCheck(Item(kCheck), check, Views());
    BindProgress(Item(kProgress), progress, Views());
    Views().OnCommand(kButton, BN_CLICKED, [this] { ++clicks; });
    UseDisplayFont(Handle(), kDisplay);
    return true;
  }
};

class ViewLayer : public ::testing::Test {
 protected:
  // gtest builds a fresh fixture, and so a fresh dialog, for each test.
  void SetUp() override { ASSERT_NE(window_.Create(), nullptr); }
  TestWindow window_;
};

TEST_F(ViewLayer, ATemplatePlacesEveryControlInDialogUnitsWithItsFont) {
  HWND dialog = window_.Handle();
  EXPECT_EQ(TextOf(dialog), "View layer test");
  // The client area is exactly the template's 300 by 200 units mapped through the dialog's font.
  EXPECT_EQ(ClientOf(dialog), DialogUnitsToPixels(dialog, {0, 0, 300, 200}));
  for (const ControlSpec& control : window_.Layout().Controls()) {
    // Controls with a negative id cannot be looked up by id, so they are skipped.
    if (control.id < 0) continue;
    HWND item = window_.Item(control.id);
    ASSERT_NE(item, nullptr) << control.id;
    EXPECT_EQ(ClassOf(item), platform::win32::Narrow(control.className)) << control.id;
    EXPECT_EQ(PlaceMismatch(dialog, control.id, control.at), "");
  }
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"Arial");
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window_.Item(kDisplay), WM_GETFONT, 0, 0)), sizeof font,
               &font);
  EXPECT_STREQ(font.lfFaceName, L"Courier New");
  EXPECT_EQ(font.lfWeight, FW_NORMAL);

  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), kButton);
  EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), 0);
  // The banner is scaled to its control.
  auto* picture =
      reinterpret_cast<HBITMAP>(::SendMessageW(window_.Item(kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(picture, nullptr);
  BITMAP bitmap{};
  ::GetObjectW(picture, sizeof bitmap, &bitmap);
  const Pixels place = PlaceOf(window_.Item(kPicture));
  EXPECT_EQ(bitmap.bmWidth, place.right - place.left);
  EXPECT_EQ(bitmap.bmHeight, place.bottom - place.top);
}

TEST_F(ViewLayer, ATextDisplayShowsWhatIsAppendedAndStartsOverWhenReplaced) {
  HWND field = window_.Item(kDisplay);
  window_.display.AppendWindowLine("first");
  window_.display.AppendLine("second\nthird");  // "\n" inside a message ends a line too
  window_.Views().RefreshNow();
  // Each AppendWindowLine ends its text with a line end, and every \n reaches the field as \r\n.
  EXPECT_EQ(TextOf(field), "first\r\nsecond\r\nthird\r\n");
  // A bare line feed reaches the field as a line end; pieces convert as the whole would.
  window_.display.SetText("a\nb\r");
  window_.Views().RefreshNow();
  window_.display.AppendWindowLine("\nc");
  window_.Views().RefreshNow();
  // The \r ending "b\r" and the \n starting "\nc" join into one \r\n instead of two line ends.
  EXPECT_EQ(TextOf(field), "a\r\nb\r\nc\r\n");

  // Many lines: the field keeps all of them and shows the last.
  window_.display.Clear();
  for (int i = 0; i < 500; ++i) window_.display.AppendWindowLine("line " + std::to_string(i));
  window_.Views().RefreshNow();
  // An edit field counts the empty line after a final line end, so 500 lines read as 501. A first
  // visible line past 450 means the field scrolled to the end.
  EXPECT_EQ(::SendMessageW(field, EM_GETLINECOUNT, 0, 0), 501);
  EXPECT_GT(::SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0), 450);
}

// Control held down for the keys sent while it lives, as the view asks the key state.
struct ControlKeyDown {
  // The state is read twice so that `saved` stays untouched for the destructor, while `keys` gets
  // the high bit that marks a key as down.
  ControlKeyDown() {
    ::GetKeyboardState(saved);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
  }
  ~ControlKeyDown() { ::SetKeyboardState(saved); }
  BYTE saved[256];
};

TEST_F(ViewLayer, ATextViewShowsTheLastLineOfWhatIsAppendedAndCopiesWhatIsSelected) {
  HWND view = window_.Item(kView);
  for (int i = 0; i < 5000; ++i) window_.viewed.AppendWindowLine("line " + std::to_string(i));
  window_.Views().RefreshNow();
  // Unlike the edit field in the previous test, the view counts 5000, not 5001, for 5000 lines
  // that end in a line end. A first visible line past 4980 shows it scrolled to the end.
  EXPECT_EQ(::SendMessageW(view, EM_GETLINECOUNT, 0, 0), 5000);
  EXPECT_GT(::SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 4980);
  const std::string text = TextOf(view);
  EXPECT_EQ(text.substr(0, 14), "line 0\r\nline 1");
  EXPECT_EQ(text.substr(text.size() - 11), "line 4999\r\n");

  window_.viewed.SetText("first\nsecond");
  window_.Views().RefreshNow();
  EXPECT_EQ(TextOf(view), "first\r\nsecond");
  // With no final line end the text has 2 lines, so AppendWindowLine continues the second line
  // instead of starting a third.
  EXPECT_EQ(::SendMessageW(view, EM_GETLINECOUNT, 0, 0), 2);
  window_.viewed.AppendWindowLine(" continued");
  window_.Views().RefreshNow();
  EXPECT_EQ(TextOf(view), "first\r\nsecond continued\r\n");

  // Its colours are the dialog's answer, as a read-only field's are.
  window_.SetColours(kView, Colour(0, 255, 0), Colour(0, 0, 0));
  EXPECT_EQ(PaintedColours(window_.Handle(), kView).brush, RGB(0, 255, 0));

  ::SetFocus(view);
  {
    // Control is held only for the two synchronous sends (Ctrl+A selects all, Ctrl+C copies), and
    // it is released before the clipboard is read.
    ControlKeyDown control;
    ::SendMessageW(view, WM_KEYDOWN, 'A', 0);
    ::SendMessageW(view, WM_KEYDOWN, 'C', 0);
  }
  ASSERT_TRUE(::OpenClipboard(window_.Handle()));
  const auto* copied = static_cast<const wchar_t*>(::GlobalLock(::GetClipboardData(CF_UNICODETEXT)));
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied, L"first\r\nsecond continued\r\n");
  ::GlobalUnlock(::GetClipboardData(CF_UNICODETEXT));
  ::CloseClipboard();
}

TEST_F(ViewLayer, ModelsWrittenOnAnotherThreadReachTheControlsOnTheTimer) {
  // The writer only sets models and is joined before any pumping, so the controls can change only
  // when this thread runs the views' timer inside PumpUntil.
  std::thread writer([this] {
    window_.display.AppendWindowLine("from a worker");
    window_.progress.SetPosition(40);
    window_.button.SetText("Stop");
    window_.button.SetEnabled(false);
    window_.check.SetChecked(true);
  });
  writer.join();
  // The button text is the signal to stop waiting. The checks after it expect the other four
  // changes to have reached their controls by then.
  ASSERT_TRUE(PumpUntil([&] { return TextOf(window_.Item(kButton)) == "Stop"; }));
  EXPECT_EQ(TextOf(window_.Item(kDisplay)), "from a worker\r\n");
  EXPECT_EQ(::SendMessageW(window_.Item(kProgress), PBM_GETPOS, 0, 0), 40);
  EXPECT_FALSE(::IsWindowEnabled(window_.Item(kButton)));
  EXPECT_EQ(::SendMessageW(window_.Item(kCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ViewLayer, AChoiceListShowsItsModelAndTakesTheUsersPick) {
  // The entries go in unsorted, but the combo shows them sorted without regard to case.
  // SetSelected(0) therefore picks "apple", the first entry shown, not "Cherry", the first added.
  for (const char* entry : {"Cherry", "apple", "Banana"}) window_.list.AddString(entry);
  window_.list.SetSelected(0);
  window_.Views().RefreshNow();
  HWND combo = window_.Item(kList);
  EXPECT_EQ(EntriesOf(combo), (std::vector<std::string>{"apple", "Banana", "Cherry"}));
  EXPECT_EQ(SelectedTextOf(combo), "apple");

  // Choose raises the same notifications as a user's pick, so both the model and the callback see
  // index 2.
  Choose(window_.Handle(), kList, 2);
  EXPECT_EQ(window_.list.Selected(), 2);
  EXPECT_EQ(window_.picks, std::vector<int>{2});

  window_.list.ResetContent();
  window_.Views().RefreshNow();
  EXPECT_TRUE(EntriesOf(combo).empty());
  // With nothing selected, CB_GETCURSEL returns -1, and SelectedTextOf turns that into an empty
  // string.
  EXPECT_EQ(SelectedTextOf(combo), "");
}

TEST_F(ViewLayer, AClickReachesItsHandlerAndADisabledButtonTakesNone) {
  // BM_CLICK is sent synchronously, so the count is already 1 when Click returns.
  EXPECT_TRUE(Click(window_.Handle(), kButton));
  EXPECT_EQ(window_.clicks, 1);
  window_.button.SetEnabled(false);
  window_.Views().RefreshNow();
  // Once the refresh has disabled the button, Click refuses it and sends nothing, so the count
  // stays at 1.
  EXPECT_FALSE(Click(window_.Handle(), kButton));
  EXPECT_EQ(window_.clicks, 1);
}

TEST_F(ViewLayer, WorkPostedFromOtherThreadsRunsOnTheWindowThreadInOrder) {
  // `order` is written only by the posted work. `wrongThread` is atomic because it is written on
  // whatever thread runs that work.
  std::vector<int> order;
  std::atomic<bool> wrongThread{false};
  const DWORD windowThread = ::GetCurrentThreadId();
  std::thread poster([&] {
    for (int i = 0; i < 200; ++i) {
      window_.Post([&, i] {
        if (::GetCurrentThreadId() != windowThread) wrongThread = true;
        order.push_back(i);
      });
    }
  });
  poster.join();
  // Nothing posted runs until this thread pumps. Then all 200 items must arrive, in the order they
  // were posted.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 200; }));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(wrongThread);
}

TEST_F(ViewLayer, TheAboutItemIsInTheSystemMenuAndShowsTheBox) {
  // OpenAbout returns only after its watcher has read the About box and dismissed it.
  const AboutSeen about = OpenAbout(window_.Handle());
  EXPECT_EQ(about.menuItem, "&About the view layer test...");
  EXPECT_TRUE(about.separatorBefore);
  EXPECT_EQ(about.title, "About the view layer test");
  EXPECT_EQ(about.text, "View layer test Version 1.0");
  EXPECT_EQ(about.button, "OK");
  EXPECT_TRUE(about.icon);
  EXPECT_TRUE(about.textFits);
}

TEST_F(ViewLayer, ColouredFieldsAreDrawnInTheirColoursAndTheDefaultButtonAndFocusMove) {
  // The first colour sets the background and the brush, and the second sets the text, as the
  // expectations below show. The second call gives both the same red.
  window_.SetColours(kLine, Colour(0, 255, 0), Colour(0, 0, 0));
  Painted painted = PaintedColours(window_.Handle(), kLine);
  EXPECT_EQ(painted.background, RGB(0, 255, 0));
  EXPECT_EQ(painted.brush, RGB(0, 255, 0));
  EXPECT_EQ(painted.text, RGB(0, 0, 0));
  window_.SetColours(kLine, Colour(255, 0, 0), Colour(255, 0, 0));
  painted = PaintedColours(window_.Handle(), kLine);
  EXPECT_EQ(painted.brush, RGB(255, 0, 0));
  EXPECT_EQ(painted.text, RGB(255, 0, 0));

  // Moving the default to kSecond also changes the styles: kSecond becomes BS_DEFPUSHBUTTON and
  // kButton goes back to BS_PUSHBUTTON.
  window_.SetDefaultButton(kSecond);
  window_.Focus(kSecond);
  EXPECT_EQ(LOWORD(::SendMessageW(window_.Handle(), DM_GETDEFID, 0, 0)), kSecond);
  EXPECT_EQ(::GetFocus(), window_.Item(kSecond));
  EXPECT_EQ(::GetWindowLongW(window_.Item(kSecond), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(::GetWindowLongW(window_.Item(kButton), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

}  // namespace
}  // namespace ui::win32
