#pragma once
// LCT's own artwork: its icon (the suite's truck over a green check band) and the administrator
// shield of the fix button.
#include <QIcon>

namespace linkcheck::qt {

QIcon LinkCheckIcon();
// The mark of a command that asks for administrator rights.
QIcon ShieldIcon();

}  // namespace linkcheck::qt
