#pragma once
// RLXFirmwareUpdater's icon: the suite's truck on amber, with an arrow down into it for the
// firmware going into the adapter.
#include <QIcon>

namespace firmware::qt {

QIcon UpdaterIcon();

}  // namespace firmware::qt
