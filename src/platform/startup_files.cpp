/*
 * Hands the start-up sequence's file steps to free functions through one object shared by the
 * whole process.
 */
#include "platform/startup_files.h"

#include "platform/desktop_shortcut.h"
#include "platform/embedded_files.h"

namespace rozurazi {

namespace {

class StartupFiles : public StartupFileHost {
 public:
  void CreateDesktopShortcut(const std::string& target, const std::string& caption) override {
    // Without the namespace the name would find this method and call itself forever.
    rozurazi::CreateDesktopShortcut(target, caption);
  }
  void CopyResourceToFile(const std::string& resource, const std::string& path) override {
    rozurazi::CopyResourceToFile(resource, path);
  }
};

}  // namespace

StartupFileHost& SystemStartupFiles() {
  static StartupFiles files;
  return files;
}

}  // namespace rozurazi
