#pragma once
// A read-only, scrolling text display that paints only the lines in view. Replacing its whole
// text costs one scan of the text for its line starts, whatever its length, so a display that
// starts over many times a second under heavy bus traffic never stalls the window thread the way
// relaying out a text document does. Lines can be selected with the mouse (whole lines) and
// copied with Ctrl+C or the context menu.
#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::qt {

class TextDisplayView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TextDisplayView(QWidget* parent = nullptr);

  // Replaces the text (UTF-8; "\r\n" and "\n" both end a line) and scrolls to its last line.
  void SetText(std::string_view text);
  // Adds `text` at the end (continuing a last line that had no line end) and scrolls to the last
  // line; costs only what is added. The selection stays.
  void AppendText(std::string_view text);
  // Wrapped, a line longer than the view continues on the next row instead of running past the
  // right edge (no horizontal scrolling). Off by default.
  void SetWrap(bool wrap);
  bool Wrap() const { return wrap_; }
  // The text with "\n" line ends.
  QString Text() const;
  // Rows shown: the lines, or with wrapping their pieces.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The first line shown.
  int FirstVisibleLine() const;

  // Selection of whole lines, for copying.
  void SelectAll();
  QString SelectedText() const;
  void CopySelection() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Line {
    std::size_t offset;
    std::size_t length;
  };
  QString LineText(int line) const;  // tabs expanded
  int LineAt(int y) const;
  int LineHeight() const;
  void UpdateScrollBars();
  int ColumnWidth() const;
  // Rebuilds the rows from the lines (their pieces when wrapping at the view's width).
  void Relayout();
  // Adds the rows of one line.
  void AddRows(const Line& line);
  // Adds the lines of text_ from `from` on (and their rows when `withRows`).
  void AddLines(std::size_t from, bool withRows);

  std::string text_;           // without carriage returns
  std::vector<Line> logical_;  // the text's lines
  std::vector<Line> lines_;    // the rows shown: the lines, or their pieces when wrapping
  bool wrap_ = false;
  int wrapColumns_ = 0;    // the width the rows were wrapped at
  int widestColumns_ = 0;  // the longest line in columns, tabs expanded
  int anchor_ = -1;        // selected lines: from anchor_ to end_, either way round
  int end_ = -1;
};

}  // namespace ui::qt
