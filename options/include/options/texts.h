#pragma once
// The options tool's fixed texts.
namespace options {

inline constexpr char kWindowTitle[] = "Tarnwell Group RLX 6 Plus Options Version 1.0";
// The caption of every message box of the program.
inline constexpr char kBoxTitle[] = "Tarnwell Group RLX 6 Options Version 1.0";
inline constexpr char kAboutMenuItem[] = "&About Tarnwell Group RLX 6 Plus Options Version 1.0...";
inline constexpr char kAboutTitle[] = "About Tarnwell Group RLX 6 Plus Options Version 1.0";
inline constexpr char kAboutText[] = "Tarnwell Group RLX 6 Plus Options Version 1.0";

inline constexpr char kFastTransportLabel[] = "J1939 Fast Transport Layer:";
inline constexpr char kChoiceOn[] = "On (Default)";
inline constexpr char kChoiceOff[] = "Off";
inline constexpr char kSave[] = "Save";
inline constexpr char kExit[] = "Exit";
inline constexpr char kHelp[] = "&Help";
// Relative to the working directory.
#ifdef _WIN32
inline constexpr char kHelpDocument[] = ".\\Help\\rlxoptions.pdf";
#else
inline constexpr char kHelpDocument[] = "./Help/rlxoptions.pdf";
#endif

// The driver's vendor file and the key that holds the option.
inline constexpr char kIniFileName[] = "RI121032.INI";
inline constexpr char kSection[] = "ProtocolInformation100";
inline constexpr char kKey[] = "ProtocolParams";
inline constexpr char kToken[] = "FAST_TRANSPORT";

inline constexpr char kTurnOffQuestion[] = "Warning: Fast Transport is currently ON, turn it OFF?";
inline constexpr char kTurnOnQuestion[] = "Warning: Fast Transport is currently OFF, turn it ON?";
inline constexpr char kTurnedOff[] = "SUCCESS:  Fast Transport Option turned OFF.";
inline constexpr char kTurnedOn[] = "SUCCESS:  Fast Transport Option turned ON.";

}  // namespace options
