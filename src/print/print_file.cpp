#include "print/print_file.h"

#include "data/text_io.h"

namespace rozurazi {

void BuildPrintFile(const std::string& printFilePath, const std::vector<std::string>& sources) {
  LineWriter out(printFilePath);
  std::string line;
  for (const std::string& source : sources) {
    // A report deleted since the list was made, or a padding row's empty name, is skipped.
    if (source.empty() || !FileExists(source)) continue;
    LineReader in(source);
    while (in.ReadLine(line)) out.WriteLine(line);
  }
  out.Close();
}

}  // namespace rozurazi
