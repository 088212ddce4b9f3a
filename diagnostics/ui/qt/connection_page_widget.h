/*
 * Declares the Connect tab's widget, which keeps a pointer to each interactive control created in
 * its constructor. The controls are children of the widget and are destroyed with it. The
 * accessors hand them to the owner and the tests, so a test can click or read a control directly.
 * The group boxes, captions and banner are not kept: nothing needs them after layout.
 */
#pragma once
// The "Connect" tab: vendor and device lists, Connect/Disconnect, the three displays, the number
// base pair, the recording switch and its file chooser, and the banner.
#include <QWidget>

#include "diagui/connection_page.h"
#include "diagui/window_models.h"
#include "ui/qt/text_display_view.h"
#include "ui/qt/views.h"

// Forward declarations are enough because the header only stores pointers to these types.
class QCheckBox;
class QComboBox;
class QPushButton;

namespace diagui::qt {

class ConnectionPageWidget : public QWidget {
  Q_OBJECT
 public:
  ConnectionPageWidget(ConnectionPage& page, WindowModels& models, ui::qt::ViewRefresher& refresher,
                       QWidget* parent = nullptr);

  // Each accessor returns a pointer owned by this widget, valid only as long as the widget lives.
  QComboBox* VendorList() const { return vendors_; }
  QComboBox* DeviceList() const { return devices_; }
  QPushButton* ConnectButton() const { return connect_; }
  ui::qt::TextDisplayView* J1587Display() const { return j1587_; }
  ui::qt::TextDisplayView* J1939Display() const { return j1939_; }
  ui::qt::TextDisplayView* StatusDisplay() const { return status_; }
  QCheckBox* DecimalBox() const { return decimal_; }
  QCheckBox* HexadecimalBox() const { return hexadecimal_; }
  QCheckBox* RecordingBox() const { return recording_; }
  QPushButton* FileNameButton() const { return fileName_; }
  QCheckBox* ReplayLogBox() const { return replayLog_; }

 private:
  // The fields are initialised in declaration order, which the constructor's initialiser list
  // follows.
  QComboBox* vendors_;
  QComboBox* devices_;
  QPushButton* connect_;
  ui::qt::TextDisplayView* j1587_;
  ui::qt::TextDisplayView* j1939_;
  ui::qt::TextDisplayView* status_;
  QCheckBox* decimal_;
  QCheckBox* hexadecimal_;
  QCheckBox* recording_;
  QPushButton* fileName_;
  QCheckBox* replayLog_;
};

}  // namespace diagui::qt
