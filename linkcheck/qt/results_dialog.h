#pragma once
// "Test Results Discussion and Next Troubleshooting Steps": the report of a test in a read-only
// field with "Close".
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace linkcheck::qt {

class ResultsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ResultsDialog(const std::string& report, QWidget* parent = nullptr);
  QPlainTextEdit* ReportField() const { return report_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  QPlainTextEdit* report_;
  QPushButton* close_;
};

}  // namespace linkcheck::qt
