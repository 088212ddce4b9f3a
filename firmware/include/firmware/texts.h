#pragma once
// The firmware updater's fixed texts, byte for byte as users and their scripts know them.
#include <array>

namespace firmware {

inline constexpr char kWindowTitle[] = "Tarnwell Group RLX Firmware Updater Version 3.03";
// The title of every message box of the program.
inline constexpr char kMessageTitle[] = "Tarnwell Group RLX Firmware Update Utility Version 3.03";
inline constexpr char kAboutMenuItem[] = "&About Tarnwell Group RLX Flash Updater Version 3.0...";
inline constexpr char kAboutTitle[] = "Tarnwell Group RLX Flash Updater Version 3.0";
inline constexpr char kAboutText[] = "Tarnwell Group RLX Flash Updater Version 3.0";

inline constexpr char kAdapterLabel[] = "Adapter:";
inline constexpr char kPortLabel[] = "Port:";
inline constexpr char kFirmwareLabel[] = "Firmware:";
inline constexpr std::array<const char*, 5> kProgressScale = {"0%", "25%", "50%", "75%", "100%"};
inline constexpr char kSelectButton[] = "Select Firmware File";
inline constexpr char kUpdateButton[] = "Update Firmware";
inline constexpr char kExitButton[] = "Exit";
// The single entry of the port list for USB adapters.
inline constexpr char kUsbPort[] = "USB";

// Settings.
inline constexpr char kSettingsFileName[] = "RLXFlash3.INI";
inline constexpr char kSetupSection[] = "ApplicationSetup";
inline constexpr char kPathKey[] = "Path";
inline constexpr char kDefaultAdapterKey[] = "DefaultRLX";
inline constexpr char kDefaultFileKey[] = "DefaultFirmwareFile";

// The file chooser.
inline constexpr char kChooserTitle[] = "Open Tarnwell Protocol Adapter (RLX) Firmware File";
inline constexpr char kChooserFilterName[] = "S19";
inline constexpr char kChooserFilter[] = "*.s19";

// Exit question and its answers: section name, firmware file, settings file.
inline constexpr char kSaveQuestion[] =
    "Filename for RLX \"%s\" has changed to \"%s\".  Save to INI file \"%s\" for future use?";
inline constexpr char kSaveSucceeded[] =
    "SUCCESS:  Section \"%s\" Variable [DefaultFirmwareFile] Updated to \"%s\" in INI file \"%s\".";
inline constexpr char kSaveFailed[] =
    "FAILURE:  Unable to set Section \"%s\" Variable [DefaultFirmwareFile] to \"%s\" in INI file \"%s\".";

// Download failures: directory and library file name; function name and library path.
inline constexpr char kLoadLibraryFailed[] =
    "Error:  LoadLibrary( Directory=\"%s\", DLLFileName=\"%s\" ) failed!\nUnable to flash new firmware.";
inline constexpr char kFunctionMissing[] =
    "Function [%s] not found in DLL [%s]!\nUnable to flash new firmware.";

// The flash-download libraries, as the updater names them on every system.
inline constexpr char kUsbLibrary[] = "ZB_U2K.dll";
inline constexpr char kUsbLibraryOlderFamily[] = "ZB_U98.dll";
inline constexpr char kSerialLibrary[] = "ZB_H.dll";

}  // namespace firmware
