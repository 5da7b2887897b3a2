// Writes the seed inputs of every fuzz harness from the invented sample day, one folder per
// harness under the folder given: pieces of the day's text cut to a size a fuzzer mutates
// quickly, in each harness's input form.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sample_day.h"

namespace {

// A string literal whole, with the NUL bytes inside it (a plain conversion stops at the first).
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

namespace fs = std::filesystem;

class SeedFolder {
 public:
  // Every seed of the folder begins with `prefix`.
  SeedFolder(const fs::path& root, const std::string& name, std::string prefix = {})
      : dir_(root / name), prefix_(std::move(prefix)) {
    fs::create_directories(dir_);
  }
  void Add(std::string_view text) {
    const std::string bytes = prefix_ + std::string(text);
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03d", ++count_);
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path dir_;
  std::string prefix_;
  int count_ = 0;
};

// The day's text cut into its sections (each from its section-start line), the text before
// the first one as section 0.
std::vector<std::string> Sections(std::string_view text) {
  std::vector<std::string> sections(1);
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1);
    if (line.find_first_of("\x0c\x02") != std::string_view::npos && line.find('@') != std::string_view::npos)
      sections.emplace_back();
    sections.back().append(line);
    text.remove_prefix(line.size());
  }
  return sections;
}

// The first `lines` lines of a section.
std::string Head(std::string_view section, int lines) {
  std::size_t end = 0;
  for (int i = 0; i < lines && end < section.size(); ++i) {
    const std::size_t lf = section.find('\n', end);
    end = lf == std::string_view::npos ? section.size() : lf + 1;
  }
  return std::string(section.substr(0, end));
}

std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const rozurazi::sample::Day day = rozurazi::sample::MakeSampleDay({});
  const std::vector<std::string> sections = Sections(day.text);

  // One piece per report kind and track: the start of each of the first sections.
  std::vector<std::string> pieces;
  for (std::size_t i = 1; i < sections.size() && pieces.size() < 24; i += 2) pieces.push_back(Head(sections[i], 30));

  {  // The decoder: the header's count and day, then encoded blocks.
    SeedFolder seeds(root, "decode");
    const std::string data = rozurazi::sample::EncodeDataFile(day.text, day.dayNumber);
    for (unsigned blocks : {0u, 1u, 2u}) {
      seeds.Add(Le16(blocks) + data.substr(2, 2) + data.substr(4096, blocks * 4096));
    }
    seeds.Add(Le16(3) + Le16(15338) + data.substr(4096, 4096 + 100));  // a block and a bit short
    seeds.Add(Le16(1) + Le16(65535) + data.substr(4096, 4096 - 100));
    seeds.Add("\x01");  // a file shorter than one block
  }
  {  // The split: a choice byte (limit 3, every report type), then runs of whole sections cut
     // short, with and without text before them.
    SeedFolder seeds(root, "split", "\x03");
    for (std::size_t i = 1; i + 2 < sections.size() && i < 40; i += 3)
      seeds.Add(Head(sections[i], 25) + Head(sections[i + 1], 25) + Head(sections[i + 2], 25));
    seeds.Add(Head(sections[0], 5) + Head(sections[1], 40));
    seeds.Add(Head(day.schedule, 8));
    // Keys that cannot name a file as they stand, or that would share one.
    std::string hostile;
    for (const char* key : {"../x",
                            "..\\x",
                            "/abs",
                            "C:x",
                            "a/b",
                            "k\x01y",
                            "Rozurazi.TXT",
                            "rozurazi.txt",
                            "EXEC",
                            "DezoDump.LST",
                            "CON",
                            "nul.txt",
                            "COM1",
                            "LPT9",
                            "Ends.",
                            "EPFAqu1128",
                            "EPGAqu1128",
                            "E",
                            "E~",
                            "A0-Tam123456789",
                            "A0-Tam1234567890",
                            "BFer1128",
                            "bfer1128",
                            "ETa~1128",
                            "..",
                            "."}) {
      hostile += std::string("\x0c@") + key + " Report\r\nline of " + key + "\r\n";
    }
    hostile += "\x0c@" + std::string(200, 'K') + "\r\nlong\r\n";
    seeds.Add(hostile);
  }
  {  // The options reader.
    SeedFolder seeds(root, "options");
    seeds.Add("0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n");
    seeds.Add("0000\r\nAXEB\r\nABC\r\n3e\r\n");
    seeds.Add("x\r\nE\r\n");
    seeds.Add("1\n2\n3\n5");
    seeds.Add("0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZGGGG\r\nzz\r\n\x1a");
  }
  {  // The number helpers: number, width, base, text.
    SeedFolder seeds(root, "numbers");
    // Every byte of each literal, the NULs inside included.
    seeds.Add(
        Bytes("\x1a\0\0\0"
              "\x01\x10"
              "1A"));
    seeds.Add(
        Bytes("\0\0\0\0"
              "\x03\x10"
              "7"));
    seeds.Add(
        Bytes("\xff\xff\xff\xff"
              "\x00\x10"
              "1z2"));
    seeds.Add(
        Bytes("\x10\x27\0\0"
              "\x05\x0a"
              "12345678901234567890"));
  }
  {  // The composers: a choice byte (layout, paper, flags), then a print file of reports.
    SeedFolder driver(root, "driver_compose");
    SeedFolder pcl(root, "pcl_compose");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::string print = pieces[i] + (i + 1 < pieces.size() ? pieces[i + 1] : std::string());
      const char choice = static_cast<char>(i * 37 % 128);
      driver.Add(std::string(1, choice) + print);
      pcl.Add(std::string(1, choice) + print);
    }
    // One long page, which the layouts spread over several groups.
    const std::string longPage = Head(sections[1], 200);
    for (char choice : {'\x00', '\x01', '\x03', '\x0a', '\x1b'}) {
      driver.Add(std::string(1, choice) + longPage);
      pcl.Add(std::string(1, choice) + longPage);
    }
  }
  return 0;
}
