// Renders a program's user manual from its Markdown source into a PDF: A4 pages, the text font
// the window uses, screenshots scaled to the text width, the manual's title (its first heading)
// and page numbers at the foot.
//
// Usage: kvdiag_manual SOURCE.md OUTPUT.pdf
// Images are found relative to the Markdown file.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The document is laid out in screen pixels (96 per inch), so screenshots keep their look.
constexpr double kLayoutDpi = 96.0;

struct ImageSpot {
  int position;
  int length;
  QTextImageFormat format;
};

// Screenshots are wider than the text column: shrink each to fit, keeping its proportions.
void FitImages(QTextDocument& document, double textWidth) {
  std::vector<ImageSpot> spots;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
      QImage image = resource.value<QImage>();
      if (image.isNull()) {
        const QUrl url = document.baseUrl().resolved(QUrl(format.name()));
        image.load(url.toLocalFile());
        if (image.isNull()) {
          std::fprintf(stderr, "image not found: %s\n", qPrintable(format.name()));
          continue;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
      }
      const double width = std::min<double>(image.width(), textWidth);
      format.setWidth(width);
      format.setHeight(image.height() * width / image.width());
      spots.push_back({fragment.position(), fragment.length(), format});
    }
  }
  for (const ImageSpot& spot : spots) {
    QTextCursor cursor(&document);
    cursor.setPosition(spot.position);
    cursor.setPosition(spot.position + spot.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(spot.format);
  }
}

bool HoldsImage(const QTextBlock& block) {
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    if (it.fragment().charFormat().isImageFormat()) return true;
  }
  return false;
}

// A section that opens with a screenshot starts on a new page, so heading, picture and text stay
// together.
void BreakBeforePictureSections(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() != 2 || !HoldsImage(block.next())) continue;
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
  }
}

// Tables as a reader expects them: single ruled lines, some room in the cells, a shaded header.
void StyleTables(QTextDocument& document) {
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    QTextTableFormat format = table->format();
    format.setBorder(0.75);
    format.setBorderBrush(QColor(150, 150, 150));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(4);
    format.setBottomMargin(8);
    table->setFormat(format);
    for (int column = 0; column < table->columns(); ++column) {
      QTextTableCell cell = table->cellAt(0, column);
      QTextCharFormat header = cell.format();
      header.setBackground(QColor(230, 233, 240));
      cell.setFormat(header);
    }
  }
}

// The text of the first level-one heading ("# Title"), or an empty string.
QString FirstHeading(const QString& markdown) {
  for (const QString& line : markdown.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("# "))) return line.mid(2).trimmed();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE.md OUTPUT.pdf\n", argv[0]);
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QString markdown = QString::fromUtf8(source.readAll());

  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setTitle(FirstHeading(markdown));
  writer.setCreator(QStringLiteral("kvdiag_manual"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                   QPageLayout::Millimeter));

  QTextDocument document;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(10);
  document.setDefaultFont(font);
  document.setDefaultStyleSheet(QStringLiteral("code { font-family: 'Liberation Mono'; }"));
  document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()));
  document.setMarkdown(markdown);

  // Lay the text out in screen pixels, one page of text at a time, and scale it onto the PDF page.
  const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Inch);
  const QSizeF page(paint.width() * kLayoutDpi, paint.height() * kLayoutDpi);
  const double footer = 28.0;
  document.setDocumentMargin(0);
  document.setPageSize(QSizeF(page.width(), page.height() - footer));
  FitImages(document, page.width());
  StyleTables(document);
  BreakBeforePictureSections(document);

  QPainter painter(&writer);
  const double scale = writer.resolution() / kLayoutDpi;
  const int pages = document.pageCount();
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.save();
    painter.scale(scale, scale);
    const double top = i * (page.height() - footer);
    painter.translate(0, -top);
    document.drawContents(&painter, QRectF(0, top, page.width(), page.height() - footer));
    painter.restore();
    painter.save();
    painter.scale(scale, scale);
    QFont small = font;
    small.setPixelSize(11);  // in layout pixels, like the text above it
    painter.setFont(small);
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(QPointF(0, page.height() - footer + 8),
                     QPointF(page.width(), page.height() - footer + 8));
    painter.drawText(QRectF(0, page.height() - footer + 10, page.width(), footer - 10),
                     Qt::AlignLeft | Qt::AlignVCenter, writer.title());
    painter.drawText(QRectF(0, page.height() - footer + 10, page.width(), footer - 10),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
    painter.restore();
  }
  painter.end();
  std::printf("wrote %s (%d pages)\n", argv[2], pages);
  return 0;
}
