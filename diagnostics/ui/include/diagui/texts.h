#pragma once
// The window's fixed texts.
namespace diagui {

// Also the caption of every message box of the program.
inline constexpr char kWindowTitle[] = "Tarnwell Group KV Diagnostics Version 1.0";
inline constexpr char kAboutTitle[] = "About Tarnwell Group KV Diagnostics Version 1.0";
inline constexpr char kAboutText[] = "Tarnwell Group KV Diagnostics Version 1.0";
inline constexpr char kAboutMenuItem[] = "&About Tarnwell Group KV Diagnostics Version 1.0...";
inline constexpr char kExitButton[] = "Exit Application";
inline constexpr char kHelpButton[] = "&Help";
// Relative to the working directory.
inline constexpr char kHelpDocument[] = "./Help/kvdiagnostics.pdf";

inline constexpr char kTabConnect[] = "Connect";
inline constexpr char kTabJ1939[] = "J1939";
inline constexpr char kTabJ1587[] = "J1587";
inline constexpr char kTabTruckData[] = "Truck Data";

// Connect page.
inline constexpr char kConnect[] = "Connect";
inline constexpr char kDisconnect[] = "Disconnect";
inline constexpr char kVendorLabel[] = "Vendor:";
inline constexpr char kDeviceLabel[] = "Device:";
inline constexpr char kJ1587DisplayLabel[] = "J1587 Message Display";
inline constexpr char kJ1939DisplayLabel[] = "J1939 Message Display";
inline constexpr char kStatusDisplayLabel[] = "Status Message Display";
inline constexpr char kNumberBaseGroup[] = "Numeric Data Display";
inline constexpr char kDecimal[] = "Decimal";
inline constexpr char kHexadecimal[] = "Hexadecimal";
inline constexpr char kRecordingGroup[] = "Data Recording";
inline constexpr char kRecordingOff[] = "Off";
inline constexpr char kRecordingOn[] = "On";
inline constexpr char kFileNameButton[] = "File Name";
// The second switch of the group: the replayable log (candump and j1708 lines) beside the
// recording file, named like it with the extension ".log".
inline constexpr char kReplayLogCheck[] = "Replay log";
inline constexpr char kRecordingChooserTitle[] = "Select Data Recording File";
inline constexpr char kRecordingFilter[] = "*.txt";

// Fault pages.
inline constexpr char kClearJ1939[] = "Clear J1939 Faults";
inline constexpr char kClearJ1587[] = "Clear J1587 Faults";

}  // namespace diagui
