// Paints the window programs' icons, which their code draws, into the PNG files a desktop menu
// shows:   render_icons DIR PROGRAM...
// writes DIR/hicolor/<n>x<n>/apps/rp1210-suite-<program in lower case>.png for n = 16, 32, 48, 64.
// Exit status 0, or 1 when a program is unknown or a file cannot be written.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#ifdef KV_ICON_KVDIAGNOSTICS
#include "ui/qt/artwork.h"
#endif
#ifdef KV_ICON_LCT
#include "lct_artwork.h"
#endif
#ifdef KV_ICON_TIDIER
#include "tidier_window.h"
#endif
#ifdef KV_ICON_RLXOPTIONS
#include "options_window.h"
#endif
#ifdef KV_ICON_RLXFIRMWAREUPDATER
#include "updater_icon.h"
#endif

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc < 3) {
    std::fputs("usage: render_icons DIR PROGRAM...\n", stderr);
    return 2;
  }
  const std::map<std::string, std::function<QIcon()>> icons = {
#ifdef KV_ICON_KVDIAGNOSTICS
      {"KVDiagnostics", ui::qt::ApplicationIcon},
#endif
#ifdef KV_ICON_LCT
      {"LCT", linkcheck::qt::LinkCheckIcon},
#endif
#ifdef KV_ICON_TIDIER
      {"Tidier", tidier::qt::TidierIcon},
#endif
#ifdef KV_ICON_RLXOPTIONS
      {"RLXOptions", options::qt::OptionsIcon},
#endif
#ifdef KV_ICON_RLXFIRMWAREUPDATER
      {"RLXFirmwareUpdater", firmware::qt::UpdaterIcon},
#endif
  };
  const QString dir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const auto icon = icons.find(argv[i]);
    if (icon == icons.end()) {
      std::fprintf(stderr, "render_icons: no icon for %s\n", argv[i]);
      return 1;
    }
    const QIcon drawn = icon->second();
    for (int size : {16, 32, 48, 64}) {
      const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
      const QString file =
          QStringLiteral("%1/rp1210-suite-%2.png").arg(folder, QString::fromLatin1(argv[i]).toLower());
      if (!QDir().mkpath(folder) || !drawn.pixmap(size, size).save(file, "PNG")) {
        std::fprintf(stderr, "render_icons: cannot write %s\n", file.toLocal8Bit().constData());
        return 1;
      }
    }
  }
  return 0;
}
