#pragma once
// The link check tool's fixed texts.
namespace linkcheck {

// Also the caption of every message box of the program and the first status line of a test.
inline constexpr char kWindowTitle[] = "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3";
inline constexpr char kAboutTitle[] = "About Tarnwell Group RP1210 Link Check Tool (LCT)";
// The About box keeps the version the tool has always shown there.
inline constexpr char kAboutText[] = "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.2";
inline constexpr char kAboutMenuItem[] = "&About Tarnwell Group RP1210 Link Check Tool (LCT)...";
// The caption drawn on the window's banner.
inline constexpr char kBannerCaption[] = "RP1210 Link Check Tool";

inline constexpr char kRunTestButton[] = "Run Test";
inline constexpr char kQuitButton[] = "Quit";
inline constexpr char kFixButton[] = "Fix/Change RP121032.INI File";
inline constexpr char kVendorLabel[] = "Vendor:";
inline constexpr char kDeviceLabel[] = "Device:";
inline constexpr char kProtocolLabel[] = "Protocol:";
inline constexpr char kStatusWindowLabel[] = "RP1210 Status Window";
inline constexpr char kDataWindowLabel[] = "RP1210 Data Message Window";

inline constexpr char kResultsTitle[] = "Test Results Discussion and Next Troubleshooting Steps";
inline constexpr char kCloseButton[] = "Close";

// The repair tool, started from the directory LCT itself was started from.
#ifdef _WIN32
inline constexpr char kRepairProgram[] = "Tidier.exe";
#else
inline constexpr char kRepairProgram[] = "Tidier";
#endif

inline constexpr char kNoVendors[] =
    "There were no vendors found in the RP121032.INI file.  Check that the file exists in the Windows "
    "directory.";

}  // namespace linkcheck
