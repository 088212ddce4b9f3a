#pragma once
// The repair tool's fixed texts.
namespace tidier {

inline constexpr char kWindowTitle[] =
    "Tidier - Fix RP121032.INI Initialization File - Change First Vendor in List - Version 1.0";
// The caption of every message box of the program.
inline constexpr char kBoxTitle[] = "Tarnwell Group Technology Fix RP1210 INI (Tidier) Version 1.0";
inline constexpr char kAboutMenuItem[] = "&About Tarnwell Group Technology Tidier...";
inline constexpr char kAboutTitle[] = "About Tarnwell Group Technology, Inc. Tidier Application";
inline constexpr char kAboutText[] = "Tidier Version 1.0";

inline constexpr char kCurrentLabel[] = "Current INI File (Untouched)";
inline constexpr char kProposedLabel[] = "Proposed INI File (With Changes)";
inline constexpr char kVendorLabel[] = "Vendor to Make First in List:";
inline constexpr char kMakeChanges[] = "Make Changes";
inline constexpr char kCancel[] = "Cancel";

inline constexpr char kNoVendors[] =
    "There were no vendors found in the RP121032.INI file.  Check that the file exists in the Windows "
    "directory.";
inline constexpr char kProblemsFound[] =
    "There were problems found in the main RP1210 INI file.\n\nIt is suggested that you click the \"Make "
    "Changes\" button to fix these problems.";

// The master file; names inside the RP1210 directory are matched without regard to case.
inline constexpr char kMasterFileName[] = "rp121032.ini";

}  // namespace tidier
