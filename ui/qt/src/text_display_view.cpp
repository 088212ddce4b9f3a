/*
 * A read-only, scrolling text view for a growing log. Text is kept as UTF-8 in text_ with its
 * carriage returns removed. logical_ holds one offset/length span per line-feed-separated line,
 * and lines_ holds the rows actually drawn, which match the logical lines unless wrapping cuts
 * them. SetText, SetWrap and resizing rebuild every row through Relayout, while AppendText lays
 * out only the new tail. The vertical scroll value counts rows, and the selection is the range of
 * whole rows between anchor_ and end_, with -1 meaning none.
 */
#include "ui/qt/text_display_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ui::qt {
namespace {

constexpr int kTabColumns = 8;
constexpr int kMargin = 3;

// Counts display columns: each UTF-8 character takes one column, and a tab moves to the next
// multiple of kTabColumns. For example, "ab\tc" reaches 2, then 8, then 9.
int ExpandedColumns(std::string_view line) {
  int columns = 0;
  if (line.find('\t') == std::string_view::npos) {
    // One column per UTF-8 character: every byte but the continuation bytes.
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
  }
  for (char c : line) {
    if (c == '\t') {
      // With 3 columns used, a tab adds 5 and ends at 8; at column 8 it adds a full 8.
      columns += kTabColumns - columns % kTabColumns;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++columns;
    }
  }
  return columns;
}

// Appends `text` to `out` without its carriage returns, in runs between them.
void AppendWithoutCarriageReturns(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t cr = text.find('\r');
    out.append(text.substr(0, cr));
    if (cr == std::string_view::npos) break;
    // Skips the carriage return itself; a trailing one leaves text empty and ends the loop.
    text.remove_prefix(cr + 1);
  }
}

}  // namespace

TextDisplayView::TextDisplayView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TextDisplayView::SetText(std::string_view text) {
  text_.clear();
  text_.reserve(text.size());
  logical_.clear();
  AppendWithoutCarriageReturns(text_, text);
  // No rows are added here, since Relayout below rebuilds lines_ from every logical line with a
  // fresh wrap width.
  AddLines(0, false);
  anchor_ = end_ = -1;
  Relayout();
  UpdateScrollBars();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

// Splits text_ into logical lines, starting at offset from. A final line feed yields no empty line
// after it, so "a\nb\n" gives two lines and empty text gives none, but "a\n\nb" keeps its empty
// middle line. With withRows set, each new line's rows are laid out at once.
void TextDisplayView::AddLines(std::size_t from, bool withRows) {
  std::size_t start = from;
  while (start < text_.size()) {
    const std::size_t lineFeed = text_.find('\n', start);
    const std::size_t end = lineFeed == std::string::npos ? text_.size() : lineFeed;
    logical_.push_back({start, end - start});
    if (withRows) AddRows(logical_.back());
    start = end + 1;
  }
}

void TextDisplayView::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  anchor_ = end_ = -1;
  Relayout();
  UpdateScrollBars();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void TextDisplayView::AppendText(std::string_view text) {
  if (text.empty()) return;
  // Relayout normally sets the wrap width; this covers an append made while no width has been
  // computed yet.
  if (wrapColumns_ <= 0) wrapColumns_ = std::max((viewport()->width() - 2 * kMargin) / ColumnWidth(), 1);
  std::size_t from = text_.size();
  // A last line without its line end is continued by what follows: its rows are laid out again.
  if (!logical_.empty() && (text_.empty() || text_.back() != '\n')) {
    // Example: after "one\ntw", the line "tw" is dropped with its rows and laid out again as "two"
    // once "o" arrives.
    from = logical_.back().offset;
    logical_.pop_back();
    while (!lines_.empty() && lines_.back().offset >= from) lines_.pop_back();
  }
  AppendWithoutCarriageReturns(text_, text);
  AddLines(from, true);
  UpdateScrollBars();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void TextDisplayView::Relayout() {
  lines_.clear();
  widestColumns_ = 0;
  // Kept at least 1, so a tiny viewport still lets AddRows make progress.
  wrapColumns_ = std::max((viewport()->width() - 2 * kMargin) / ColumnWidth(), 1);
  for (const Line& line : logical_) AddRows(line);
}

void TextDisplayView::AddRows(const Line& line) {
  const std::string_view text = std::string_view(text_).substr(line.offset, line.length);
  // A line without tabs has no more columns than bytes: when it fits, it need not be counted.
  const bool noTabs = text.find('\t') == std::string_view::npos;
  // A tab-free line whose byte count is within the limit surely fits, since its columns never
  // exceed its bytes. When not wrapping, the limit is the widest line so far, which such a line
  // cannot widen.
  if (noTabs && static_cast<int>(text.size()) <= (wrap_ ? wrapColumns_ : widestColumns_)) {
    lines_.push_back(line);
    return;
  }
  const int columns = ExpandedColumns(text);
  if (!wrap_ || columns <= wrapColumns_) {
    lines_.push_back(line);
    widestColumns_ = std::max(widestColumns_, columns);
    return;
  }
  // Pieces of at most wrapColumns_ columns, cut between characters (never inside one).
  std::size_t pieceStart = 0;
  int pieceColumns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    const int width = text[i] == '\t' ? kTabColumns - pieceColumns % kTabColumns : 1;
    // The i > pieceStart test keeps at least one character per row, so no row comes out empty,
    // even when a single tab is wider than wrapColumns_.
    if (pieceColumns + width > wrapColumns_ && i > pieceStart) {
      lines_.push_back({line.offset + pieceStart, i - pieceStart});
      pieceStart = i;
      pieceColumns = 0;
    }
    pieceColumns += text[i] == '\t' ? kTabColumns - pieceColumns % kTabColumns : 1;
  }
  lines_.push_back({line.offset + pieceStart, text.size() - pieceStart});
  widestColumns_ = wrapColumns_;
}

int TextDisplayView::ColumnWidth() const {
  const QFontMetrics metrics(font());
  // A proportional font gets half again its average character width; for example, an average of 6
  // pixels gives 9.
  const int width = QFontInfo(font()).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char('M'))
                                                   : metrics.averageCharWidth() * 3 / 2;
  return std::max(width, 1);
}

QString TextDisplayView::Text() const {
  return QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
}

int TextDisplayView::FirstVisibleLine() const {
  return verticalScrollBar()->value();
}

QString TextDisplayView::LineText(int line) const {
  const Line& l = lines_[static_cast<std::size_t>(line)];
  const QString raw = QString::fromUtf8(text_.data() + l.offset, static_cast<qsizetype>(l.length));
  if (!raw.contains(QLatin1Char('\t'))) return raw;
  QString expanded;
  for (QChar c : raw) {
    if (c == QLatin1Char('\t')) {
      // Pads to the next multiple of kTabColumns counted from this row's start, so a wrapped piece
      // restarts its tab stops just as AddRows counts them.
      expanded += QString(kTabColumns - expanded.size() % kTabColumns, QLatin1Char(' '));
    } else {
      expanded += c;
    }
  }
  return expanded;
}

int TextDisplayView::LineHeight() const {
  return std::max(QFontMetrics(font()).height(), 1);
}

int TextDisplayView::LineAt(int y) const {
  // A y inside the top margin maps to the first visible row; the result can lie past the last row,
  // which mousePressEvent checks and mouseMoveEvent clamps.
  return FirstVisibleLine() + std::max(y - kMargin, 0) / LineHeight();
}

void TextDisplayView::UpdateScrollBars() {
  const int visible = std::max((viewport()->height() - 2 * kMargin) / LineHeight(), 1);
  // The scroll value is the first visible row, so the maximum brings the last full page into view;
  // fewer rows than one page gives a range of 0.
  verticalScrollBar()->setRange(0, std::max(LineCount() - visible, 0));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int columnWidth = ColumnWidth();
  // Wrapped text never scrolls sideways, so its content width is 0 and the range collapses.
  const int width = wrap_ ? 0 : widestColumns_ * columnWidth + 2 * kMargin;
  horizontalScrollBar()->setRange(0, std::max(width - viewport()->width(), 0));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(columnWidth);
}

void TextDisplayView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const int height = LineHeight();
  const int ascent = QFontMetrics(font()).ascent();
  const int x = kMargin - horizontalScrollBar()->value();
  const int first = FirstVisibleLine();
  const int low = std::min(anchor_, end_);
  const int high = std::max(anchor_, end_);
  painter.setFont(font());
  // Draws from the first visible row down until the rows or the viewport height run out; each
  // baseline sits ascent below the row's top.
  for (int line = first, y = kMargin; line < LineCount() && y < viewport()->height(); ++line, y += height) {
    const bool selected = low >= 0 && line >= low && line <= high;
    if (selected) painter.fillRect(QRect(0, y, viewport()->width(), height), pal.color(QPalette::Highlight));
    painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(x, y + ascent, LineText(line));
  }
}

void TextDisplayView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Read before relayout, so a view that follows the end keeps following it after its rows are
  // recut.
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  if (wrap_) {
    // Row indices change when rows are recut, so the selection is dropped.
    anchor_ = end_ = -1;
    Relayout();
  }
  UpdateScrollBars();
  if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TextDisplayView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Relayout();
    UpdateScrollBars();
  }
}

void TextDisplayView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const int line = LineAt(static_cast<int>(event->position().y()));
  // A click below the last row clears the selection instead of starting one.
  anchor_ = end_ = line < LineCount() ? line : -1;
  viewport()->update();
}

void TextDisplayView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0) return;
  // Dragging past either end stays on the existing rows.
  end_ = std::clamp(LineAt(static_cast<int>(event->position().y())), 0, std::max(LineCount() - 1, 0));
  viewport()->update();
}

void TextDisplayView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return CopySelection();
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  QAbstractScrollArea::keyPressEvent(event);
}

void TextDisplayView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &TextDisplayView::CopySelection);
  copy->setEnabled(anchor_ >= 0);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Select &All"), this, &TextDisplayView::SelectAll);
  menu.exec(event->globalPos());
}

void TextDisplayView::SelectAll() {
  if (lines_.empty()) return;
  anchor_ = 0;
  end_ = LineCount() - 1;
  viewport()->update();
}

QString TextDisplayView::SelectedText() const {
  if (anchor_ < 0) return {};
  const Line& first = lines_[static_cast<std::size_t>(std::min(anchor_, end_))];
  const Line& last = lines_[static_cast<std::size_t>(std::max(anchor_, end_))];
  std::size_t endOffset = last.offset + last.length;
  // Example: selecting both rows of "a\nb" gives "a\nb", since no byte follows the last row.
  if (endOffset < text_.size()) ++endOffset;  // the line end of the last selected line
  return QString::fromUtf8(text_.data() + first.offset, static_cast<qsizetype>(endOffset - first.offset));
}

void TextDisplayView::CopySelection() const {
  if (anchor_ < 0) return;
  QApplication::clipboard()->setText(SelectedText());
}

}  // namespace ui::qt
