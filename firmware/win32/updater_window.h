#pragma once
// The firmware updater's Win32 window over its logic: adapter and port lists, the firmware field in
// the colour of its state, the progress bar with its scale, the three buttons and the banner. The
// logic decides the default button and the focus; the window shows them. "Exit", Escape and the
// close box all ask the logic first; during a download the close waits for its end. The About item
// is in the system menu.
#include "firmware/updater_dialog.h"
#include "ui/win32/dialog.h"
#include "ui/win32/prompts.h"
#include "win32_window_thread.h"

namespace firmware::win32 {

// Control numbers of the window.
inline constexpr int kAdapterList = 1005;
inline constexpr int kPortList = 1008;
inline constexpr int kFirmwareField = 1006;
inline constexpr int kProgressBar = 1007;
inline constexpr int kSelectButton = 1002;
inline constexpr int kUpdateButton = 1001;
inline constexpr int kExitButton = IDCANCEL;
inline constexpr int kBanner = 1009;

// The control number of a control the logic names.
int ControlId(Control control);

// The window's layout in dialog units.
ui::win32::DialogTemplate UpdaterLayout();

class UpdaterWindow : public ui::win32::Dialog {
 public:
  // `dialog` must have been opened; its download reports arrive through `windowThread`, which the
  // window attaches to itself while it lives. `prompts`, when given, get the window as their owner
  // while it is open.
  UpdaterWindow(FirmwareUpdaterDialog& dialog, Win32WindowThread& windowThread,
                ui::win32::Win32Prompts* prompts = nullptr);
  ~UpdaterWindow() override;

 protected:
  bool OnInit() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void ShowState();
  void AfterDownloadChange();

  FirmwareUpdaterDialog& dialog_;
  Win32WindowThread& windowThread_;
  ui::win32::Win32Prompts* prompts_;
};

}  // namespace firmware::win32
