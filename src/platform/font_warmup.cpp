#include "platform/font_warmup.h"

#include <system_error>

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

}  // namespace rozurazi
