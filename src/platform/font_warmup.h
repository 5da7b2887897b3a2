// The fonts made ready on threads of their own while the window system starts: the first text
// the main window lays out would otherwise wait for them (the system's font configuration and
// caches, the font database, the faces standing in for those the design names).
#pragma once

#include <QFont>
#include <thread>
#include <vector>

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

// Once the application object exists: the window system's font database read, and the faces
// the main window will ask for looked up (with the faces standing in for those the system lacks),
// on a thread of its own while the splash shows. The database is shared by every thread, so
// the window finds them done. To be made after the application object and gone before it.
class FontDatabaseWarmUp {
 public:
  explicit FontDatabaseWarmUp(std::vector<QFont> faces);
  ~FontDatabaseWarmUp();  // waits for the thread
  FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
  FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace rozurazi
