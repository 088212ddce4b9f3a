/*
 * Builds an in-memory extended dialog template from a caption, size, font and a list of control
 * specs, so dialogs can be created without a resource file. Controls are appended with Add, and
 * Data serialises everything through WordWriter into a buffer of 32-bit words the first time it is
 * asked for after a change. The free functions further down return ControlSpec values for common
 * controls, with their class name and style bits already chosen.
 */
#include "ui/win32/dialog_template.h"

#include <commctrl.h>

#include "platform/wide_text.h"

namespace ui::win32 {
namespace {

using platform::win32::Widen;

// Writes 16-bit words into a buffer of 32-bit ones: the template is a run of WORDs whose items
// start on DWORD boundaries.
class WordWriter {
 public:
  explicit WordWriter(std::vector<std::uint32_t>& out) : out_(out) {}
  // The low half of a DWORD is filled first, then the high half: Word(1) followed by Word(0xFFFF)
  // yields the single element 0xFFFF0001, which is the dlgVer and signature pair of the header.
  void Word(WORD w) {
    if (half_) {
      out_.back() |= static_cast<std::uint32_t>(w) << 16;
    } else {
      out_.push_back(w);
    }
    half_ = !half_;
  }
  // The low word goes first, matching the little-endian layout the template is read with.
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  // The value passes through short so a negative number keeps its two's-complement bits: -1 is
  // written as 0xFFFF.
  void Short(int v) { Word(static_cast<WORD>(static_cast<short>(v))); }
  // Writes UTF-16 code units followed by a terminating zero, so an empty string becomes a single
  // zero word.
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignDword() {
    if (half_) Word(0);
  }

 private:
  std::vector<std::uint32_t>& out_;
  bool half_ = false;  // the last DWORD holds one word so far
};

// Fills only the fields every control needs; exStyle and resourceTitle keep ControlSpec's defaults
// unless a caller sets them.
ControlSpec Make(int id, const wchar_t* className, std::string_view title, DWORD style, Rect at) {
  ControlSpec c;
  c.id = id;
  c.className = className;
  c.title = std::string(title);
  c.style = style;
  c.at = at;
  return c;
}

}  // namespace

DialogTemplate::DialogTemplate(std::string_view caption, int width, int height, std::string_view fontName,
                               int pointSize, DWORD style)
    : caption_(caption),
      width_(width),
      height_(height),
      fontName_(fontName),
      pointSize_(pointSize),
      style_(style) {}

// Add and AsChildPage both mark the template stale so the next Data call rebuilds it. A pointer
// from an earlier Data call is not to be used after either, because Build clears and refills the
// buffer.
DialogTemplate& DialogTemplate::Add(ControlSpec control) {
  controls_.push_back(std::move(control));
  built_ = false;
  return *this;
}

DialogTemplate& DialogTemplate::AsChildPage() {
  childPage_ = true;
  built_ = false;
  return *this;
}

// Builds lazily; the template starts at the buffer's first element, which as a uint32_t is DWORD
// aligned.
const DLGTEMPLATE* DialogTemplate::Data() const {
  if (!built_) Build();
  return reinterpret_cast<const DLGTEMPLATE*>(data_.data());
}

void DialogTemplate::Build() const {
  data_.clear();
  WordWriter w(data_);
  // DLGTEMPLATEEX
  w.Word(1);       // dlgVer
  w.Word(0xFFFF);  // signature
  w.Dword(0);      // helpID
  w.Dword(0);      // exStyle
  // A child page has no frame or caption and takes DS_CONTROL so it can sit inside another dialog;
  // otherwise the dialog is a modal popup with a caption and system menu. DS_SETFONT is required
  // for the point size and face name that follow the title.
  w.Dword((childPage_ ? WS_CHILD | DS_CONTROL : WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) |
          DS_SETFONT | style_);
  w.Word(static_cast<WORD>(controls_.size()));
  // The dialog's x and y are zero; width and height are in dialog units.
  w.Short(0);
  w.Short(0);
  w.Short(width_);
  w.Short(height_);
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  w.Text(Widen(caption_));
  w.Word(static_cast<WORD>(pointSize_));
  w.Word(FW_NORMAL);
  // MAKEWORD puts the italic flag in the low byte and the character set in the high byte.
  w.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
  w.Text(Widen(fontName_));
  for (const ControlSpec& c : controls_) {
    // Each item template has to begin on a DWORD boundary, so a pad word follows any text that
    // left the last DWORD half filled.
    w.AlignDword();
    // DLGITEMTEMPLATEEX
    w.Dword(0);  // helpID
    w.Dword(c.exStyle);
    w.Dword(WS_CHILD | WS_VISIBLE | c.style);
    w.Short(c.at.x);
    w.Short(c.at.y);
    w.Short(c.at.width);
    w.Short(c.at.height);
    w.Dword(static_cast<DWORD>(c.id));
    w.Text(c.className);
    // 0xFFFF followed by an ordinal names a resource instead of giving text; Picture and
    // IconPicture use this to refer to a bitmap or an icon.
    if (c.resourceTitle != 0) {
      w.Word(0xFFFF);
      w.Word(c.resourceTitle);
    } else {
      w.Text(Widen(c.title));
    }
    w.Word(0);  // no creation data
  }
  built_ = true;
}

ControlSpec Label(std::string_view text, Rect at, int id, DWORD align) {
  // SS_NOPREFIX shows an ampersand as written instead of treating it as a mnemonic.
  return Make(id, L"Static", text, align | SS_NOPREFIX, at);
}

ControlSpec PushButton(int id, std::string_view text, Rect at, bool isDefault) {
  return Make(id, L"Button", text, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, at);
}

ControlSpec CheckBox(int id, std::string_view text, Rect at) {
  return Make(id, L"Button", text, BS_CHECKBOX | WS_TABSTOP, at);
}

ControlSpec GroupBox(std::string_view text, Rect at) {
  // A group box is never addressed, so its id is -1, written into the item as 0xFFFFFFFF.
  return Make(-1, L"Button", text, BS_GROUPBOX, at);
}

ControlSpec DropDownList(int id, Rect at) {
  return Make(id, L"ComboBox", {}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, at);
}

ControlSpec ReadOnlyText(int id, Rect at, bool verticalScroll, bool horizontalScroll) {
  DWORD style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP;
  if (verticalScroll) style |= WS_VSCROLL;
  if (horizontalScroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  return Make(id, L"Edit", {}, style, at);
}

ControlSpec ReadOnlyLine(int id, Rect at) {
  return Make(id, L"Edit", {}, ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, at);
}

ControlSpec ProgressBar(int id, Rect at) {
  return Make(id, PROGRESS_CLASSW, {}, WS_BORDER, at);
}

ControlSpec Picture(int id, WORD bitmap, Rect at) {
  ControlSpec c = Make(id, L"Static", {}, SS_BITMAP | SS_REALSIZECONTROL, at);
  c.resourceTitle = bitmap;
  return c;
}

ControlSpec IconPicture(int id, WORD icon, Rect at) {
  ControlSpec c = Make(id, L"Static", {}, SS_ICON, at);
  c.resourceTitle = icon;
  return c;
}

}  // namespace ui::win32
