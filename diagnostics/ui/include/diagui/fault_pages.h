#pragma once
// The J1939 and J1587 pages' commands. The grids themselves are WindowModels'; the print thread
// fills them, and the clear commands go through the session, which empties table and grid under
// the bus's lock.
#include <array>

#include "diagui/lamps.h"

namespace diag {
class DiagnosticSession;
}

namespace diagui {

class J1939Page {
 public:
  explicit J1939Page(diag::DiagnosticSession& session) : session_(session) {}
  void ClearClicked();
  // The indicators as the store's lamp flags are now.
  std::array<LampIndicator, 3> Lamps() const;

 private:
  diag::DiagnosticSession& session_;
};

class J1587Page {
 public:
  explicit J1587Page(diag::DiagnosticSession& session) : session_(session) {}
  void ClearClicked();

 private:
  diag::DiagnosticSession& session_;
};

}  // namespace diagui
