#pragma once
// A dialog template built in memory, in dialog units with a named font, as a resource script
// would describe it. The dialog manager lays it out with the font's metrics (MapDialogRect), so a
// window keeps the geometry it was designed with whatever the font and the screen's resolution.
//
// How to use it:
//
//   ui::win32::DialogTemplate t("Caption", 414, 305);            // "Arial" 8 unless named
//   t.Add(ui::win32::PushButton(1009, "Run Test", {265, 11, 50, 14}, true));
//   t.Add(ui::win32::DropDownList(1004, {40, 10, 200, 200}));
//   t.Add(ui::win32::Label("Vendor:", {7, 11, 32, 8}));
//   ui::win32::Dialog dialog(std::move(t));                       // dialog.h
//
// Texts are UTF-8. A control's class is a window class name ("Button", "Edit", ...); its title may
// name a resource by number instead of a text (pictures and icons: ResourceTitle).
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace ui::win32 {

// A control of a template. `title` is the text; `resourceTitle`, when not 0, replaces it with the
// number of an image resource of the program (a bitmap or icon static's picture).
struct ControlSpec {
  int id = -1;  // -1: a control the program never addresses (IDC_STATIC)
  std::wstring className;
  std::string title;
  WORD resourceTitle = 0;
  DWORD style = 0;  // WS_CHILD | WS_VISIBLE are always added
  DWORD exStyle = 0;
  Rect at;  // dialog units
};

class DialogTemplate {
 public:
  // `style` is added to WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT.
  DialogTemplate(std::string_view caption, int width, int height, std::string_view fontName = "Arial",
                 int pointSize = 8, DWORD style = 0);

  DialogTemplate& Add(ControlSpec control);
  // A page of a tab control (page_tabs.h) instead of a window: a borderless child dialog without
  // caption or system menu (WS_CHILD | DS_CONTROL), which the dialog manager's keyboard navigation
  // enters like any control.
  DialogTemplate& AsChildPage();

  // The template as the dialog functions take it (valid while this object lives unchanged).
  const DLGTEMPLATE* Data() const;
  const std::vector<ControlSpec>& Controls() const { return controls_; }
  const std::string& Caption() const { return caption_; }
  const std::string& FontName() const { return fontName_; }
  int PointSize() const { return pointSize_; }
  Rect Size() const { return {0, 0, width_, height_}; }

 private:
  void Build() const;

  std::string caption_;
  int width_;
  int height_;
  std::string fontName_;
  int pointSize_;
  DWORD style_;
  bool childPage_ = false;
  std::vector<ControlSpec> controls_;
  mutable std::vector<std::uint32_t> data_;  // DWORD-aligned, as the dialog manager wants it
  mutable bool built_ = false;
};

// The controls the suite's windows use, with the styles their layouts give them.

// A label (no "&" mnemonics: the texts are shown as they are), aligned left unless `align` is
// SS_RIGHT or SS_CENTER.
ControlSpec Label(std::string_view text, Rect at, int id = -1, DWORD align = SS_LEFT);
// A push button; the default button of the window when `isDefault`.
ControlSpec PushButton(int id, std::string_view text, Rect at, bool isDefault = false);
// A check box whose tick the program sets (not automatic).
ControlSpec CheckBox(int id, std::string_view text, Rect at);
// A group box frame with its caption.
ControlSpec GroupBox(std::string_view text, Rect at);
// A drop-down list (no typing) with a vertical scroll bar; `at` includes the opened list's height.
// Sorting is the model's (ChoiceListModel), so both views order entries alike.
ControlSpec DropDownList(int id, Rect at);
// A multi-line read-only text field with a border and the scroll bars asked for.
ControlSpec ReadOnlyText(int id, Rect at, bool verticalScroll = true, bool horizontalScroll = false);
// A single-line read-only text field with a border.
ControlSpec ReadOnlyLine(int id, Rect at);
// A progress bar (range and position from a ProgressModel).
ControlSpec ProgressBar(int id, Rect at);
// A picture: the bitmap resource `bitmap`, scaled to the control's size (see Dialog::ScalePicture).
ControlSpec Picture(int id, WORD bitmap, Rect at);
// An icon static showing the icon resource `icon`.
ControlSpec IconPicture(int id, WORD icon, Rect at);

}  // namespace ui::win32
