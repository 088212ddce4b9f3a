#pragma once
// The diagnostics window's dialog templates: the main window with its tab control, "Exit
// Application" and "&Help", and the four pages, every control in dialog units of the dialogs'
// font ("Arial" 8). The window's test checks each control's place against these.
#include "ui/win32/dialog_template.h"

namespace diagui::win32 {

// Main window.
inline constexpr int kTabsId = 1000;
inline constexpr int kExitButtonId = 1;  // IDOK: the default button
inline constexpr int kHelpButtonId = 57670;

// Connect page.
inline constexpr int kVendorListId = 1001;
inline constexpr int kDeviceListId = 1002;
inline constexpr int kJ1587DisplayId = 1004;
inline constexpr int kConnectButtonId = 1005;
inline constexpr int kJ1939DisplayId = 1006;
inline constexpr int kStatusDisplayId = 1008;
inline constexpr int kDecimalCheckId = 1010;
inline constexpr int kHexadecimalCheckId = 1011;
inline constexpr int kRecordingCheckId = 1012;
inline constexpr int kFileNameButtonId = 1013;
inline constexpr int kReplayLogCheckId = 1014;
inline constexpr int kBannerId = 1020;

// J1939 page.
inline constexpr int kJ1939FaultGridId = 1008;
inline constexpr int kJ1939ClearButtonId = 1009;
inline constexpr int kJ1939ComponentGridId = 1010;
inline constexpr int kStopLampId = 1014;
inline constexpr int kWarningLampId = 1015;
inline constexpr int kMilLampId = 1016;

// J1587 page.
inline constexpr int kJ1587FaultGridId = 1007;
inline constexpr int kJ1587ClearButtonId = 1008;
inline constexpr int kJ1587ComponentGridId = 1009;

// Truck Data page.
inline constexpr int kTotalsGridId = 1009;
inline constexpr int kLiveGridId = 1010;

ui::win32::DialogTemplate MainWindowLayout();
ui::win32::DialogTemplate ConnectionPageLayout();
ui::win32::DialogTemplate J1939PageLayout();
ui::win32::DialogTemplate J1587PageLayout();
ui::win32::DialogTemplate TruckDataPageLayout();

}  // namespace diagui::win32
