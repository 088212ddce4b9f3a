#pragma once
// A dialog window of the suite: made from a DialogTemplate, run modally (the programs) or created
// modeless (tests drive it in-process), with what every window shares: the program icon, the About
// item in the system menu (command 16) and its box, colours of read-only fields, default button
// and focus, the refresh timer of its views and work posted from other threads.
//
// How to use it:
//
//   class MyWindow : public ui::win32::Dialog {
//    public:
//     MyWindow(Logic& logic) : Dialog(Layout()), logic_(logic) {
//       SetIcon(kIconResource);
//       SetAbout({"&About My Program...", "About My Program", "My Program Version 1.0", kIconResource});
//     }
//    protected:
//     bool OnInit() override {                          // WM_INITDIALOG: bind the views
//       ui::win32::BindButton(Item(1001), logic_.Button(), Views());
//       Views().OnCommand(1001, BN_CLICKED, [this] { logic_.Do(); Views().RefreshNow(); });
//       return true;
//     }
//     void OnCancel() override { Close(IDCANCEL); }     // IDCANCEL, Escape and the close box
//   };
//   MyWindow(logic).RunModal();
//
// Worker threads never touch a window: they write models (shown on the next timer tick, about
// 20 Hz) or Post() work, which runs on the window thread in the order posted.
#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/win32/dialog_template.h"
#include "ui/win32/views.h"

namespace ui::win32 {

// The command number of the About item in every program's system menu.
inline constexpr UINT kAboutCommand = 16;
// The refresh timer's period.
inline constexpr UINT kRefreshMilliseconds = 50;

struct AboutInfo {
  std::string menuItem;  // "&About ..." (after a separator in the system menu)
  std::string title;     // the About box's caption
  std::string text;      // its one line of text
  WORD icon = 0;         // icon resource shown in the box (0: none)
};

// An RGB colour as the suite's models give it.
inline COLORREF Colour(int red, int green, int blue) {
  return RGB(red, green, blue);
}

class Dialog {
 public:
  explicit Dialog(DialogTemplate layout);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Before the window opens: the icon resource set as large and small window icon, and the About
  // item and box.
  void SetIcon(WORD iconResource) { icon_ = iconResource; }
  void SetAbout(AboutInfo about) { about_ = std::move(about); }
  // Before the window opens: without a refresh timer of its own, for a page whose window refreshes
  // its views from the window's timer (one timer per window, not one per page).
  void SetRefreshTimer(bool own) { ownTimer_ = own; }

  // Runs the dialog modally and returns the result given to Close().
  INT_PTR RunModal(HWND owner = nullptr);
  // Creates the dialog modeless and shows it; it lives until Close() or this object goes.
  HWND Create(HWND owner = nullptr);

  HWND Handle() const { return hwnd_; }
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  bool IsOpen() const { return hwnd_ != nullptr; }
  // Ends the dialog (EndDialog when modal, DestroyWindow when modeless).
  void Close(INT_PTR result);
  // The result given to Close(), once closed.
  std::optional<INT_PTR> Result() const { return result_; }
  const DialogTemplate& Layout() const { return layout_; }

  ViewSet& Views() { return views_; }
  // Runs `work` on the window thread, after what was posted before. Callable from any thread; work
  // that arrives after the window has closed is dropped.
  void Post(std::function<void()> work);

  // Background and text colour of a control (read-only fields, labels); other controls keep the
  // system's colours.
  void SetColours(int id, COLORREF background, COLORREF text);
  // The colours a control is drawn with: those set, or nothing for the system's.
  std::optional<std::pair<COLORREF, COLORREF>> ColoursOf(int id) const;
  // Makes the push button `id` the default button (the one Enter presses).
  void SetDefaultButton(int id);
  // Gives control `id` the focus, as the dialog manager moves it.
  void Focus(int id);
  // Shows the About box modally.
  void ShowAbout();

 protected:
  // WM_INITDIALOG, after the icon and About item are in place: bind the views. Return false when
  // the focus was set here.
  virtual bool OnInit() { return true; }
  // WM_COMMAND that no view handler took. True when handled.
  virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
  // IDCANCEL: the Escape key, the close box, and a button with that id.
  virtual void OnCancel() { Close(IDCANCEL); }
  // Any other message; set `handled` to answer it.
  virtual INT_PTR OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, bool& handled) {
    handled = false;
    return 0;
  }
  // The window is about to go (WM_DESTROY).
  virtual void OnDestroy() {}

 private:
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool Init();
  void ScalePictures();
  void RunPosted();
  HBRUSH Brush(COLORREF colour);

  DialogTemplate layout_;
  WORD icon_ = 0;
  std::optional<AboutInfo> about_;
  bool ownTimer_ = true;
  HWND hwnd_ = nullptr;
  std::atomic<HWND> postTarget_{nullptr};
  bool modal_ = false;
  std::optional<INT_PTR> result_;
  ViewSet views_;
  std::map<int, std::pair<COLORREF, COLORREF>> colours_;
  std::map<COLORREF, HBRUSH> brushes_;
  std::vector<HGDIOBJ> owned_;  // icons and scaled pictures, freed with the window
  std::vector<HICON> icons_;
  std::mutex postMutex_;
  std::deque<std::function<void()>> posted_;
};

// The About box: the program icon, one line of text and "OK". It grows with its text, so no
// version number is ever cut off.
void ShowAboutBox(HWND owner, const AboutInfo& about);

// The fixed-pitch font of text displays and lists: "Courier New", a cell 16 pixels high at the
// usual 96 dots per inch (scaled with the screen's resolution), normal weight. One font for the
// process; never freed.
HFONT DisplayFont();
// Gives control `id` of `dialog` the display font.
void UseDisplayFont(HWND dialog, int id);
// Marks a push button with the system's administrator shield (BCM_SETSHIELD).
void ShowShield(HWND button, bool shield);

}  // namespace ui::win32
