// Draws the Windows programs' icons (.ico) and banners (.bmp) from the artwork the Qt windows
// paint, so both systems show the same pictures:
//   make_windows_artwork OUTPUT_DIR      (scripts/make-windows-artwork runs it)
// The files are kept in the repository beside this program; the Windows build, which has no Qt,
// compiles them into the programs' resources.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lct_artwork.h"
#include "options_window.h"
#include "tidier_window.h"
#include "ui/qt/artwork.h"
#include "updater_icon.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A BITMAPINFOHEADER.
void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int height, int bits, std::uint32_t imageSize) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 dots per inch
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
}

// One icon image: 32-bit BGRA rows bottom-up, then the 1-bit mask (set where transparent).
std::vector<std::uint8_t> IconImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int size = image.width();
  const int maskRow = ((size + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  PutInfoHeader(out, size, size * 2, 32, static_cast<std::uint32_t>(size * size * 4 + maskRow * size));
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const QRgb p = image.pixel(x, y);
      out.push_back(static_cast<std::uint8_t>(qBlue(p)));
      out.push_back(static_cast<std::uint8_t>(qGreen(p)));
      out.push_back(static_cast<std::uint8_t>(qRed(p)));
      out.push_back(static_cast<std::uint8_t>(qAlpha(p)));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
    for (int x = 0; x < size; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> IconFile(const QIcon& icon) {
  const int sizes[] = {16, 24, 32, 48, 64};
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, 0, 0, size, size);
    painter.end();
    images.push_back(IconImage(image));
  }
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(static_cast<std::uint8_t>(sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// A 24-bit bitmap file of the banner drawn `width` x `height` pixels.
std::vector<std::uint8_t> BannerFile(int width, int height, const QString& caption) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  ui::qt::PaintBanner(painter, image.rect(), caption);
  painter.end();
  const int row = ((width * 3 + 3) / 4) * 4;
  const auto imageSize = static_cast<std::uint32_t>(row * height);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 14 + 40 + imageSize);
  Put32(out, 0);
  Put32(out, 14 + 40);
  PutInfoHeader(out, width, height, 24, imageSize);
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const QRgb p = image.pixel(x, y);
      out.push_back(static_cast<std::uint8_t>(qBlue(p)));
      out.push_back(static_cast<std::uint8_t>(qGreen(p)));
      out.push_back(static_cast<std::uint8_t>(qRed(p)));
    }
    out.resize(start + static_cast<std::size_t>(row), 0);
  }
  return out;
}

bool Write(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 64;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
  // Banners at twice the pixels of their dialog-unit size in an 8-point dialog font at 96 dots per
  // inch (a unit is 1.5 pixels both ways), so they are scaled down, not up, on most screens.
  const auto banner = [](int widthUnits, int heightUnits, const char* caption) {
    return BannerFile(widthUnits * 3, heightUnits * 3, QString::fromUtf8(caption));
  };
  const bool ok = Write(dir + "lct.ico", IconFile(linkcheck::qt::LinkCheckIcon())) &&
                  Write(dir + "tidier.ico", IconFile(tidier::qt::TidierIcon())) &&
                  Write(dir + "rlxoptions.ico", IconFile(options::qt::OptionsIcon())) &&
                  Write(dir + "rlxfirmwareupdater.ico", IconFile(firmware::qt::UpdaterIcon())) &&
                  Write(dir + "kvdiagnostics.ico", IconFile(ui::qt::ApplicationIcon())) &&
                  Write(dir + "lct-banner.bmp", banner(356, 62, "RP1210 Link Check Tool")) &&
                  Write(dir + "rlxfirmwareupdater-banner.bmp", banner(356, 62, "RLX Firmware Updater")) &&
                  Write(dir + "kvdiagnostics-banner.bmp", banner(407, 70, ""));
  return ok ? 0 : 1;
}
