// The repair tool's Win32 window over the real logic, under Wine: laid out as designed with its
// fonts and colours, the About item in the system menu, and the user's choices reaching the files.
#include <gtest/gtest.h>

#include <windows.h>

#include "tidier/messages.h"
#include "tidier_fixture.h"
#include "tidier_window.h"
#include "ui/win32/testing/harness.h"

namespace tidiertest {
namespace {

using namespace ui::win32::testing;
using tidier::win32::TidierWindow;
using ui::win32::TextOf;

// Asks the control for its font with WM_GETFONT and reads the face through GetObjectW. The zeroed
// LOGFONTW gives an empty face if that read fails.
std::wstring FaceOf(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfFaceName;
}

// Three vendors are installed for every test; LONGNAME12's entry is cut to "LONGNAME".
class TidierWin32Window : public ::testing::Test {
 protected:
  TidierWin32Window() {
    f_.AddVendor("RI121032", "RLX 6 Plus");
    f_.AddVendor("RA1210R", "RLX 7");
    f_.AddVendor("LONGNAME12", "Long Name Inc");
  }
  TidierFixture f_;
};

TEST_F(TidierWin32Window, OpensAsLaidOutWithItsFontsColoursAndAboutItem) {
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032, RA1210R,LONGNAME12\n");
  TidierWindow window(f_.Open());
  HWND dialog = window.Create();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog),
            "Tidier - Fix RP121032.INI Initialization File - Change First Vendor in List - Version 1.0");
  // The client area is 503 by 162 dialog units, converted to pixels with the dialog's own font.
  EXPECT_EQ(ClientOf(dialog), DialogUnitsToPixels(dialog, {0, 0, 503, 162}));
  // -1 marks a static without an id. The current box keeps the blank after the comma; the proposed
  // box has dropped it.
  EXPECT_EQ(LayoutMismatches(dialog, {{-1, "Static", "Current INI File (Untouched)", {10, 7, 291, 8}},
                                      {1008,
                                       "Edit",
                                       "[RP1210Support]\r\nAPIImplementations=RI121032, RA1210R,LONGNAME12",
                                       {7, 19, 489, 37}},
                                      {-1, "Static", "Proposed INI File (With Changes)", {8, 65, 291, 8}},
                                      {1013,
                                       "Edit",
                                       "[RP1210Support]\r\nAPIImplementations=RI121032,RA1210R,LONGNAME12",
                                       {7, 76, 489, 38}},
                                      {-1, "Static", "Vendor to Make First in List:", {104, 123, 93, 8}},
                                      {1000, "ComboBox", "RI121032 - RLX 6 Plus", {203, 120, 197, 91}},
                                      {1001, "Button", "Make Changes", {145, 141, 97, 14}},
                                      {IDCANCEL, "Button", "Cancel", {260, 141, 97, 14}}}),
            std::vector<std::string>{});
  // Entries keep the list's order; "RA1210R" is padded to eight columns.
  EXPECT_EQ(
      EntriesOf(window.Item(1000)),
      (std::vector<std::string>{"RI121032 - RLX 6 Plus", "RA1210R  - RLX 7", "LONGNAME - Long Name Inc"}));
  // The low word of DM_GETDEFID is the default button, Make Changes, so Enter goes to it.
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), 1001);
  // A fixed-pitch face keeps the eight-column names and the boxes' text aligned.
  for (int id : {1008, 1013, 1000}) EXPECT_EQ(FaceOf(window.Item(id)), L"Courier New") << id;
  for (int id : {1008, 1013}) {
    const LONG style = ::GetWindowLongW(window.Item(id), GWL_STYLE);
    EXPECT_EQ(style & (ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL),
              ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL);
  }
  // Problems: the current box is black on light yellow, the proposed one black on white.
  const Painted current = PaintedColours(dialog, 1008);
  // Light yellow because the current value has a blank after a comma, which counts as a problem.
  EXPECT_EQ(current.brush, RGB(255, 255, 128));
  EXPECT_EQ(current.text, RGB(0, 0, 0));
  const Painted proposed = PaintedColours(dialog, 1013);
  EXPECT_EQ(proposed.brush, RGB(255, 255, 255));
  EXPECT_EQ(proposed.text, RGB(0, 0, 0));

  const AboutSeen about = OpenAbout(dialog);
  EXPECT_EQ(about.menuItem, "&About Tarnwell Group Technology Tidier...");
  EXPECT_TRUE(about.separatorBefore);
  EXPECT_EQ(about.title, "About Tarnwell Group Technology, Inc. Tidier Application");
  EXPECT_EQ(about.text, "Tidier Version 1.0");
  EXPECT_EQ(about.button, "OK");
  EXPECT_TRUE(about.icon);
}

TEST_F(TidierWin32Window, AHealthyFileStaysWhite) {
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032,RA1210R,LONGNAME12\n");
  TidierWindow window(f_.Open());
  // A value with no problems paints the current box white, and the load shows no message.
  EXPECT_EQ(PaintedColours(window.Create(), 1008).brush, RGB(255, 255, 255));
  EXPECT_EQ(f_.Messages(), std::vector<std::string>{});
}

TEST_F(TidierWin32Window, TheChosenVendorGoesFirstAndMakeChangesWritesItAndCloses) {
  f_.WriteMaster("[RP1210Support]\r\nAPIImplementations=ri121032, RA1210R,LONGNAME12\r\n");
  TidierWindow window(f_.Open());
  HWND dialog = window.Create();
  // Drops the load's messages, so only the box from Make Changes is counted.
  f_.Forget();
  // Index 2 is LONGNAME12, so the proposed box shows it first.
  Choose(dialog, 1000, 2);
  EXPECT_EQ(TextOf(window.Item(1013)), "[RP1210Support]\r\nAPIImplementations=LONGNAME12,RI121032,RA1210R");
  EXPECT_TRUE(Click(dialog, 1001));
  EXPECT_FALSE(window.IsOpen());
  // A successful Make Changes closes the window with IDOK.
  EXPECT_EQ(window.Result(), IDOK);
  // The CR LF line ends and the final line end survive, and "ri121032" is written upper-case.
  EXPECT_EQ(f_.Master(), "[RP1210Support]\r\nAPIImplementations=LONGNAME12,RI121032,RA1210R\r\n");
  EXPECT_EQ(f_.Messages(), std::vector<std::string>{
                               tidier::FixedMessage(f_.MasterPath(), f_.dir.File("RP121032.INI.bak-1"))});
}

TEST_F(TidierWin32Window, CancelEscapeAndTheCloseBoxWriteNothing) {
  const std::string master = "[RP1210Support]\nAPIImplementations=ri121032, RA1210R\n";
  f_.WriteMaster(master);
  enum class Way { CancelButton, Escape, CloseBox };
  // Each way closes the window after a reorder, and none of them writes the master or makes a
  // backup.
  for (Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
    TidierWindow window(f_.Open());
    HWND dialog = window.Create();
    Choose(dialog, 1000, 1);
    switch (way) {
      case Way::CancelButton:
        EXPECT_TRUE(Click(dialog, IDCANCEL));
        break;
      case Way::Escape:
        PressKey(dialog, VK_ESCAPE);
        break;
      case Way::CloseBox:
        SystemCommand(dialog, SC_CLOSE);
        // The close box case pumps pending messages before the window is checked.
        PumpPending();
        break;
    }
    EXPECT_FALSE(window.IsOpen()) << static_cast<int>(way);
    EXPECT_EQ(f_.Master(), master);
    EXPECT_TRUE(f_.Backups().empty());
  }
}

TEST_F(TidierWin32Window, WithoutVendorsOnlyCancelIsLeft) {
  // NOFILE has no vendor file, which leaves no vendors.
  f_.WriteMaster("[RP1210Support]\nAPIImplementations=NOFILE\n");
  TidierWindow window(f_.Open());
  HWND dialog = window.Create();
  for (int id : {1001, 1000, 1008, 1013}) EXPECT_FALSE(::IsWindowEnabled(window.Item(id))) << id;
  // Click reports false on the disabled Make Changes, while Cancel still closes the window.
  EXPECT_FALSE(Click(dialog, 1001));
  EXPECT_TRUE(Click(dialog, IDCANCEL));
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(f_.Master(), "[RP1210Support]\nAPIImplementations=NOFILE\n");
}

}  // namespace
}  // namespace tidiertest
