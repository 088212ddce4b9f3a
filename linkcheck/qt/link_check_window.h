#pragma once
// The LCT window: vendor, device and protocol lists, "Run Test", "Quit", the fix button, the status
// and data windows coloured by the test's outcomes, and the banner. A test's read period runs on a
// worker thread, so the window keeps painting and answering; its lines reach the windows through
// the display models on the refresh timer. Quit, Escape and the close box during a test stop it
// and wait for the disconnect before the window closes. The About box is in the window's context
// menu.
#include <QDialog>

#include <memory>
#include <string>
#include <thread>

#include "linkcheck/link_check_dialog.h"
#include "ui/qt/about_box.h"
#include "ui/qt/views.h"

class QComboBox;
class QPushButton;

namespace ui::qt {
class TextDisplayView;
class BannerWidget;
}  // namespace ui::qt

namespace linkcheck::qt {

class LinkCheckWindow : public QDialog {
  Q_OBJECT
 public:
  // `dialog` must have been initialised; the views show its models as they are.
  explicit LinkCheckWindow(LinkCheckDialog& dialog, QWidget* parent = nullptr);
  ~LinkCheckWindow() override;

  // The results dialog, modal over the window (the dialog logic's results presenter).
  void ShowResults(const std::string& report);

  QComboBox* VendorList() const { return vendors_; }
  QComboBox* DeviceList() const { return devices_; }
  QComboBox* ProtocolList() const { return protocols_; }
  QPushButton* RunTestButton() const { return runTest_; }
  QPushButton* QuitButton() const { return quit_; }
  QPushButton* FixButton() const { return fix_; }
  ui::qt::TextDisplayView* StatusWindow() const { return status_; }
  ui::qt::TextDisplayView* DataWindow() const { return data_; }
  ui::qt::BannerWidget* Banner() const { return banner_; }
  ui::qt::ViewRefresher& Refresher() { return refresher_; }
  bool TestRunning() const { return worker_.joinable(); }

  std::unique_ptr<ui::qt::AboutBox> CreateAboutBox();

 signals:
  // A test's body ended on the worker thread (delivered on the window thread).
  void TestBodyEnded(int end);

 public slots:
  void done(int result) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void RunTestClicked();
  void FinishTest(int end);
  void StopRunningTest();
  void RefreshColours();

  LinkCheckDialog& dialog_;
  ui::qt::ViewRefresher refresher_;
  QComboBox* vendors_;
  QComboBox* devices_;
  QComboBox* protocols_;
  QPushButton* runTest_;
  QPushButton* quit_;
  QPushButton* fix_;
  ui::qt::TextDisplayView* status_;
  ui::qt::TextDisplayView* data_;
  ui::qt::BannerWidget* banner_;
  std::thread worker_;
  TestOutcome shownConnect_ = TestOutcome::Passed;  // differs from NotRun: the first refresh paints
  TestOutcome shownRead_ = TestOutcome::Passed;
};

}  // namespace linkcheck::qt
