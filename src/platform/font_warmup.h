// The system's font configuration read on a thread of its own while the window system starts:
// the first text the main window lays out would otherwise wait for it (a few milliseconds of
// configuration files and font caches on Linux; nothing to do on Windows).
#pragma once

#include <thread>

namespace rozurazi {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();  // waits for the thread, should it still run
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace rozurazi
