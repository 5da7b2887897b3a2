// Text files of the program: the one line reader, the one line writer, and a writer that
// replaces a file only once it is complete and on the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "data/error.h"
#include "data/file.h"
#include "data/text_stamp.h"

namespace rozurazi {

constexpr char kTextEnd = 0x1A;  // ends a text for every reader

// Whether a byte 0x1A ends the text (every reader of outside text) or is a byte like any
// other (a report file the program rewrites in place, which must keep what the user typed).
enum class TextEnd { Stops, Ordinary };

// Reads a text file line by line. A line ends at LF or CR LF (the end is not part of
// the line); a byte 0x1A ends the text. Opening fails with IoError.
class LineReader {
 public:
  explicit LineReader(const std::string& path, TextEnd textEnd = TextEnd::Stops);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no further line can be read: the end of the file or a 0x1A byte is next.
  bool AtEnd();
  // Reads the next line into `line`. Returns false, leaving `line` empty, at the end of the text.
  bool ReadLine(std::string& line);
  // As above, keeping at most `maxChars` characters; the rest of the line is read and skipped.
  bool ReadLine(std::string& line, std::size_t maxChars);
  void Close();

  const std::string& path() const { return path_; }

 private:
  bool Fill();

  std::string path_;
  std::unique_ptr<char[]> buffer_;
  File file_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
  bool ended_ = false;  // 0x1A seen
  bool stopAtTextEnd_ = true;
};

// Writes a file from scratch (created, or truncated when it exists). Lines end with CR LF.
class LineWriter {
 public:
  // Errors name `shownPath` when it is given: the file that `path` stands in for.
  explicit LineWriter(const std::string& path, const std::string& shownPath = {},
                      File::Mode mode = File::Mode::Replace);
  virtual ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void WriteLine(std::string_view line);  // the line, then CR LF
  void Write(std::string_view bytes);     // bytes as they are
  void Close();                           // flushes and closes; IoError on failure
  // Every byte written from here on is added to `stamper` as it goes to the file, so the
  // file's stamp is known without reading it again.
  void StampInto(TextStamper& stamper) { stamper_ = &stamper; }

  const std::string& path() const { return path_; }  // the file asked for

 protected:
  void Flush();
  void Discard() noexcept;  // closes without reporting errors
  File& file() { return file_; }

 private:
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  File file_;
  std::size_t len_ = 0;
  TextStamper* stamper_ = nullptr;
};

// Writes the text at `path` to `out` line by line, each line ended by CR LF: the bytes a
// LineReader of it (0x1A ending the text) and a WriteLine of each line would give, at the
// speed of a copy where the text's lines already end in CR LF.
void CopyLines(const std::string& path, LineWriter& out);

// How a replaced file is put in place. Durable: the new file is on the disk before the
// rename and the rename is on the disk after it, so a power cut leaves the old file or the
// new one. Atomic: the rename alone, for a file the program can make again from another
// (an E report shortened from its twin), where waiting for the disk buys nothing.
enum class Replacement { Durable, Atomic };

// Writes a replacement for `path` into a temporary file in the same folder; Commit()
// closes it and renames it over `path`. Destroyed without Commit(), or when a write
// fails, it removes the temporary file and leaves `path` as it was. Errors name `path`,
// never the temporary file.
class ReplacingWriter : public LineWriter {
 public:
  explicit ReplacingWriter(const std::string& path, Replacement replacement = Replacement::Durable);
  ~ReplacingWriter() override;
  // With `replaced`, the file this one replaces is held open in it (File::Hold): its space
  // goes back to the disk when the caller lets it go, not in the rename. Nothing is held
  // when the commit fails.
  void Commit(File* replaced = nullptr);

  // The temporary name used for `path`. It holds a blank, which no report key can hold.
  static std::string TemporaryName(const std::string& path);

 private:
  void Abandon() noexcept;

  std::string target_;
  std::string temp_;
  Replacement replacement_;
  bool done_ = false;
};

}  // namespace rozurazi
