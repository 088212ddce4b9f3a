/*
 * Shows a modal about box for an AboutInfo: its icon when one is given, its text on one line and a
 * default OK button that closes the box. Once the dialog exists, FitText measures the text in the
 * label's own font. If the text is wider than the label, it widens the label and the box by the
 * difference and moves OK right by the same amount.
 */
#include "platform/wide_text.h"
#include "ui/win32/dialog.h"

namespace ui::win32 {
namespace {

constexpr int kIconId = 100;
constexpr int kTextId = 101;

class AboutBox : public Dialog {
 public:
  explicit AboutBox(const AboutInfo& about) : Dialog(AboutLayout(about)), text_(about.text) {}

 protected:
  bool OnInit() override {
    Views().OnCommand(IDOK, BN_CLICKED, [this] { Close(IDOK); });
    FitText();
    return true;
  }

 private:
  static DialogTemplate AboutLayout(const AboutInfo& about) {
    DialogTemplate t(about.title, 235, 55);
    // An icon number of 0 means no icon, so the box shows only the text and the button.
    if (about.icon != 0) t.Add(IconPicture(kIconId, about.icon, {11, 17, 20, 20}));
    t.Add(Label(about.text, {40, 22, 135, 8}, kTextId));
    t.Add(PushButton(IDOK, "OK", {178, 7, 50, 14}, true));
    return t;
  }

  // The text's field, the box and the button's place grow by what the text needs beyond the
  // 135 units the layout gives it.
  void FitText() {
    HWND text = Item(kTextId);
    // The text is measured in the font the dialog manager gave the label, so the width matches
    // what the label will draw.
    HDC dc = ::GetDC(text);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    const std::wstring wide = platform::win32::Widen(text_);
    SIZE needed{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &needed);
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    RECT field{};
    ::GetWindowRect(text, &field);
    // Pixels the label lacks, with 4 pixels of slack. For example, a text needing 300 pixels in a
    // 270-pixel label gives 300 + 4 - 270 = 34.
    const int extra = needed.cx + 4 - (field.right - field.left);
    if (extra <= 0) return;
    ::SetWindowPos(text, nullptr, 0, 0, field.right - field.left + extra, field.bottom - field.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    RECT ok{};
    ::GetWindowRect(Item(IDOK), &ok);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&ok), 2);
    ::SetWindowPos(Item(IDOK), nullptr, ok.left + extra, ok.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT box{};
    ::GetWindowRect(Handle(), &box);
    ::SetWindowPos(Handle(), nullptr, 0, 0, box.right - box.left + extra, box.bottom - box.top,
                   SWP_NOMOVE | SWP_NOZORDER);
  }

  std::string text_;
};

}  // namespace

// RunModal returns only when the box is closed, so a box on the stack outlives its window.
void ShowAboutBox(HWND owner, const AboutInfo& about) {
  AboutBox box(about);
  box.RunModal(owner);
}

}  // namespace ui::win32
