#include "platform/font_warmup.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace rozurazi {

FontWarmUp::FontWarmUp() {
#ifndef _WIN32
  try {
    // The library's own start-up is safe from any thread; the window system's font database
    // then finds it done.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the fonts are read when first needed, as without this.
  }
#endif
}

FontWarmUp::~FontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

FontDatabaseWarmUp::FontDatabaseWarmUp(std::vector<QFont> faces) {
  try {
    thread_ = std::thread([faces = std::move(faces)] {
      QFontDatabase::families();
      // A face's look-up settles what stands in for a family the system lacks; the database
      // keeps that for every later look-up.
      for (const QFont& face : faces) (void)QFontInfo(face).family();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the window looks the faces up itself.
  }
}

FontDatabaseWarmUp::~FontDatabaseWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace rozurazi
