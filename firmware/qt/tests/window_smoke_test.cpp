// The updater window over its real logic: texts and states as the user first sees them, and a
// whole download through the simulated USB library with the progress bar moving.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "firmware/texts.h"
#include "firmware/updater_dialog.h"
#include "qt_window_thread.h"
#include "sim_support.h"
#include "ui/prompts.h"
#include "updater_window.h"

namespace {

using firmware_test::SimulatedAdapterPlace;

// Builds the real updater logic and the Qt window over a temporary SimulatedAdapterPlace
// directory. Prompts are scripted, and a QtWindowThread delivers the download thread's reports
// through the test's own event loop.
class UpdaterWindowTest : public ::testing::Test {
 protected:
  // Call this only after a test has written its files into place_.dir, because Open reads the
  // settings file and the remembered firmware file from the start directory. The port scan is
  // fixed at the single port COM3.
  void Open() {
    firmware::UpdaterEnvironment environment;
    environment.startDirectory = place_.dir.path();
    environment.listPorts = [] { return std::vector<std::string>{"COM3"}; };
    environment.loader = std::make_shared<firmware::DirectoryLibraryLoader>(KV_FLASH_LIBRARY_DIR);
    dialog_ =
        std::make_unique<firmware::FirmwareUpdaterDialog>(std::move(environment), prompts_, windowThread_);
    dialog_->Open();
    window_ = std::make_unique<firmware::qt::UpdaterWindow>(*dialog_);
    window_->show();
  }

  QStringList Labels() const {
    QStringList texts;
    for (const QLabel* label : window_->findChildren<QLabel*>()) texts << label->text();
    return texts;
  }

  // Members are destroyed in reverse order: the window goes first, then the dialog, which waits
  // for a running download, and only then the window thread that carries its reports.
  SimulatedAdapterPlace place_;
  ui::ScriptedPrompts prompts_;
  firmware::qt::QtWindowThread windowThread_;
  std::unique_ptr<firmware::FirmwareUpdaterDialog> dialog_;
  std::unique_ptr<firmware::qt::UpdaterWindow> window_;
};

TEST_F(UpdaterWindowTest, FirstStartShowsTheTextsAndARedField) {
  Open();
  EXPECT_EQ(window_->windowTitle(), "Tarnwell Group RLX Firmware Updater Version 3.03");
  for (const char* text : {"Adapter:", "Port:", "Firmware:", "0%", "25%", "50%", "75%", "100%"}) {
    EXPECT_TRUE(Labels().contains(text)) << text;
  }
  // Only the five listed rows are offered. With no settings file present, the default row 3 ("USB
  // - RLX 6 Plus") is selected, and its port list holds just "USB".
  EXPECT_EQ(window_->AdapterList()->count(), 5);
  EXPECT_EQ(window_->AdapterList()->currentText(), "USB - RLX 6 Plus");
  EXPECT_EQ(window_->PortList()->currentText(), "USB");
  EXPECT_EQ(window_->SelectButton()->text(), "Select Firmware File");
  EXPECT_EQ(window_->UpdateButton()->text(), "Update Firmware");
  EXPECT_EQ(window_->ExitButton()->text(), "Exit");
  // Nothing is remembered yet, so the field stays empty and red, "Update Firmware" stays off, and
  // "Select Firmware File" takes the default.
  EXPECT_FALSE(window_->UpdateButton()->isEnabled());
  EXPECT_TRUE(window_->SelectButton()->isDefault());
  EXPECT_TRUE(window_->FirmwareField()->text().isEmpty());
  EXPECT_TRUE(window_->FirmwareField()->styleSheet().contains("background-color: rgb(255, 0, 0)"));
  EXPECT_FALSE(window_->windowIcon().isNull());

  auto about = window_->CreateAboutBox();
  EXPECT_EQ(about->windowTitle(), "Tarnwell Group RLX Flash Updater Version 3.0");
  EXPECT_EQ(about->TextLabel()->text(), "Tarnwell Group RLX Flash Updater Version 3.0");

  // Every fixed text fits its control, so nothing of it is cut off.
  about->show();
  for (QWidget* root : {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(about.get())}) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      int needed = 0;
      QString text;
      // Labels that show a pixmap are skipped. Buttons must fit their text plus 4 pixels.
      if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->pixmap().isNull()) {
        text = label->text();
        needed = label->fontMetrics().horizontalAdvance(text);
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        text = button->text();
        needed = button->fontMetrics().horizontalAdvance(text) + 4;
      }
      EXPECT_LE(needed, w->width()) << text.toStdString();
    }
  }

  // A serial adapter lists the ports found.
  window_->AdapterList()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the test emits it itself to act as the user's
  // choice. Row 1 is a serial adapter, so the port list is filled from the scan.
  emit window_->AdapterList()->activated(1);
  EXPECT_EQ(window_->PortList()->currentText(), "COM3");
}

TEST_F(UpdaterWindowTest, AWholeDownloadMovesTheProgressBarAndTheCloseWaitsForIt) {
  const std::string image = place_.dir.Write("image.s19", firmware_test::SmallImage().text);
  // The image is remembered under the section of the default row 3. Open therefore finds a ready
  // file, which makes "Update Firmware" enabled, default and green.
  place_.dir.Write(firmware::kSettingsFileName, "[WriteRLX6PlusUSB]\nDefaultFirmwareFile=" + image + "\n");
  Open();
  ASSERT_TRUE(window_->UpdateButton()->isEnabled());
  EXPECT_TRUE(window_->UpdateButton()->isDefault());
  EXPECT_TRUE(window_->FirmwareField()->styleSheet().contains("background-color: rgb(0, 255, 0)"));

  std::vector<int> values;
  std::vector<bool> updateEnabled;
  // Each value is recorded together with whether "Update Firmware" was enabled at that moment.
  QObject::connect(window_->ProgressBar(), &QProgressBar::valueChanged, [&](int value) {
    values.push_back(value);
    updateEnabled.push_back(window_->UpdateButton()->isEnabled());
  });
  QTest::mouseClick(window_->UpdateButton(), Qt::LeftButton);
  EXPECT_FALSE(window_->AdapterList()->isEnabled());
  // ConfirmExit refuses while the download runs, so the window stays open until the download's end
  // closes it.
  window_->close();  // deferred: the library is still at work
  EXPECT_TRUE(window_->isVisible());

  QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 20000);
  EXPECT_FALSE(dialog_->DownloadRunning());
  // Every report reached the bar, in order, while the buttons were off; then back to 0.
  ASSERT_GE(values.size(), 4u);
  // The final 0 is the reset when the download ends. It follows a 100, and the values before it
  // never decrease.
  EXPECT_EQ(values.back(), 0);
  EXPECT_EQ(values[values.size() - 2], 100);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end() - 1));
  EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }));
  // Every value except the final reset arrived while the buttons were disabled.
  for (std::size_t i = 0; i + 1 < values.size(); ++i) EXPECT_FALSE(updateEnabled[i]) << values[i];
  EXPECT_EQ(testsupport::TempDir::Read(place_.dir.File("rlx-adapter-0.bin")),
            firmware_test::SmallImage().memory);
  std::string remembered;
  platform::ReadProfileString(place_.dir.File(firmware::kSettingsFileName), "ApplicationSetup", "DefaultRLX",
                              remembered);
  // After a written download, the adapter row used, row 3, is saved as DefaultRLX.
  EXPECT_EQ(remembered, "3");
}

}  // namespace
