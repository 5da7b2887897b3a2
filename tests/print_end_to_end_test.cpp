// Printing end to end against the private CUPS scheduler: print requests refused by the print
// server, and rozurazi-tool's print and schedule on a sample day, read back from the queue's
// device (PCL bytes) or from the PDF file (pdftotext -tsv).
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/work_folder.h"
#include "platform/system_spooler.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "print/print_request.h"
#include "support/cups_support.h"
#include "support/pdf_words.h"
#include "support/recording_printer.h"
#include "support/test_support.h"
#include "tools/sample_day.h"

namespace rozurazi {
namespace {

using cups_test::CaptureOf;
using cups_test::kRawQueue;
using cups_test::kSecondQueue;

using ToolRun = ProgramRun;

ToolRun RunTool(const std::vector<std::string>& args) { return RunProgram(ROZURAZI_TOOL, args); }

using Word = PdfWord;

std::vector<Word> ReadWords(const std::string& pdf) { return ReadPdfWords(pdf); }

int PageCount(const std::string& pdf) {
  std::istringstream info(RunCommand("pdfinfo " + ShellQuoted(pdf) + " 2>/dev/null"));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

std::set<std::string> Listing(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Folder())) names.insert(e.path().filename().string());
  return names;
}

// A work folder holding the standard sample day's combined text and schedule.
class SampleDay : public ::testing::Test {
 protected:
  SampleDay() {
    const sample::Day day = sample::MakeSampleDay({});
    text_ = sample::WithSubscriberTag(day.text, SettingsRecord().SubscriberTag.str());
    work_.Write(std::string(names::kCombinedText), text_);
    work_.Write(std::string(names::kSchedule), day.schedule);
  }

  // The day split and listed with the default settings in the separate folder `copy`.
  std::vector<CatalogueRow> ListInCopy(const TempDir& copy, ReportStore& keys) {
    copy.Write(std::string(names::kCombinedText), text_);
    copy.Write(std::string(names::kSchedule), work_.Read(std::string(names::kSchedule)));
    ScheduleLines schedule;
    SplitReports(copy.Folder(), keys, schedule);
    SettingsRecord settings;
    settings.WorkFolder = copy.Folder();
    settings.EmaxChanged = true;
    return BuildCatalogue(settings, keys).Rows;
  }

  // The keys the report list shows with the default settings, checked or not.
  std::vector<CatalogueRow> Rows() {
    TempDir copy;
    ReportStore keys;
    std::vector<CatalogueRow> rows = ListInCopy(copy, keys);
    MergeReports(copy.Folder(), keys);
    return rows;
  }

  // What PclCompose makes of the reports `keys` (or the default marks when empty), as PRINT
  // would gather them in a separate copy of the day.
  std::string ExpectedPcl(const std::vector<std::string>& only, char letter, bool legal, bool duplex) {
    TempDir copy;
    ReportStore keys;
    std::vector<std::string> sources;
    for (const CatalogueRow& row : ListInCopy(copy, keys)) {
      const bool wanted = only.empty() ? row.Checked : std::find(only.begin(), only.end(), row.Text) != only.end();
      if (wanted && !row.Text.empty()) sources.push_back(RowReportPath(keys, row));
    }
    BuildPrintFile(copy.Path("p"), sources);
    PclCompose(copy.Path("p"), copy.Path("q"), letter, legal, duplex);
    const std::string pcl = copy.Read("q");
    MergeReports(copy.Folder(), keys);
    return pcl;
  }

  // The folder holds the day as before: merged back, no temporary file left (the folder's
  // lock file stays, free).
  void ExpectDayUnchanged(const std::set<std::string>& extra = {}) {
    std::set<std::string> expected = {std::string(names::kCombinedText), std::string(names::kSchedule),
                                      std::string(names::kLockFile)};
    expected.insert(extra.begin(), extra.end());
    EXPECT_EQ(Listing(work_), expected);
    EXPECT_EQ(work_.Read(std::string(names::kCombinedText)), text_);
  }

  TempDir work_;
  std::string text_;
};

using ToolPrint = SampleDay;

TEST_F(ToolPrint, PclModeReachesTheQueueAsPclComposeWritesIt) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kSecondQueue);
  std::filesystem::remove(capture);
  const ToolRun r = RunTool({"print", work_.Folder(), "--mode", "6", "--printer", kSecondQueue});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("in mode 6 (PCL Portrait 6pt) to rozurazi-second"), std::string::npos) << r.out;
  const auto got = cups_test::WaitForCapture(capture);
  ASSERT_TRUE(got.has_value()) << "nothing reached the queue";
  const std::string expected = ExpectedPcl({}, 'H', false, false);
  EXPECT_GT(expected.size(), 10000u);
  EXPECT_TRUE(*got == expected) << "the queue received " << got->size() << " bytes, PclCompose wrote "
                                << expected.size();
  ExpectDayUnchanged();
}

// Two prints of one folder at once: the second waits for the first's lock, or, when it
// waits too long, is refused naming the holder; the day's text stays whole either way.
TEST_F(ToolPrint, ConcurrentPrintsOfOneFolderLoseNothing) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  TempDir io;
  for (int pair = 0; pair < 10; ++pair) {
    SCOPED_TRACE(pair);
    std::string command;
    for (const char* side : {"a", "b"}) {
      command += "(" + ShellQuoted(ROZURAZI_TOOL) + " print " + ShellQuoted(work_.Folder()) + " --mode 4 --printer " +
                 kSecondQueue + " >/dev/null 2>" + ShellQuoted(io.Path(side)) + "; echo $? >" +
                 ShellQuoted(io.Path(std::string(side) + ".rc")) + ") & ";
    }
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int printed = 0;
    for (const char* side : {"a", "b"}) {
      const std::string rc = io.Read(std::string(side) + ".rc");
      const std::string err = io.Read(side);
      if (rc == "0\n") {
        ++printed;
      } else {
        EXPECT_EQ(rc, "1\n");
        EXPECT_NE(err.find("the work folder is in use by Rozurazi (pid "), std::string::npos) << err;
      }
    }
    EXPECT_GE(printed, 1);
    ExpectDayUnchanged();
  }
}

// A print server that stopped answering (its process stopped) ends the print with an
// error naming the printer once the timeout has passed without an answer, in a PCL mode (the
// raw spooler) and in a WIN mode (the drawing printer of rozurazi-tool-qt); the day is merged
// back whole. The timeout is shortened here; the program's own is 30 seconds.
TEST_F(ToolPrint, AStoppedPrintServerEndsThePrintWithAnError) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  for (const char* mode : {"4", "0"}) {
    SCOPED_TRACE(mode);
    cups_test::StoppedScheduler stopped(scheduler);
    ASSERT_TRUE(stopped.stopped());
    const auto started = std::chrono::steady_clock::now();
    cups_test::ShortServerTimeout timeout("2");
    const ToolRun r = RunTool({"print", work_.Folder(), "--mode", mode, "--printer", kSecondQueue});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.exit, 1) << r.out;
    EXPECT_NE(r.err.find("The printer \"rozurazi-second\" did not take the job: the print server did not answer for "
                         "2 seconds"),
              std::string::npos)
        << r.err;
    EXPECT_LT(took, std::chrono::seconds(20));
    stopped.Resume();
    ExpectDayUnchanged();
  }
}

TEST_F(ToolPrint, ChosenKeysPaperDuplexAndDarknessReachTheDefaultQueue) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kRawQueue);
  std::filesystem::remove(capture);
  std::vector<std::string> keys;
  for (const CatalogueRow& row : Rows())
    if (!row.Text.empty() && keys.size() < 3) keys.push_back(row.Text);
  ASSERT_EQ(keys.size(), 3u);
  const ToolRun r = RunTool({"print", work_.Folder(), "--mode", "4", "--keys", keys[2] + "," + keys[0], "--legal",
                             "--duplex", "--darkness", "dark"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto got = cups_test::WaitForCapture(capture);
  ASSERT_TRUE(got.has_value());
  // The reports print in list order, whatever the order of --keys.
  const std::string pcl = ExpectedPcl({keys[0], keys[2]}, 'J', true, true);
  EXPECT_NE(pcl.find("\x1b&l1S\x1b&l3A"), std::string::npos);
  EXPECT_TRUE(*got == "\x1b%-12345X@PJL SET DENSITY=4\r\n@PJL ENTER LANGUAGE=PCL\r\n" + pcl + "\x1b%-12345X");
  ExpectDayUnchanged();

  const ToolRun unknown = RunTool({"print", work_.Folder(), "--mode", "4", "--keys", "Z99Nowhere"});
  EXPECT_EQ(unknown.exit, 2);
  EXPECT_NE(unknown.err.find("\"Z99Nowhere\""), std::string::npos) << unknown.err;
  ExpectDayUnchanged();
}

// print-file prints a print file made already, in a PCL mode raw to a queue and in a WIN mode
// through the printer driver into a PDF file.
TEST_F(ToolPrint, PrintFileReachesTheQueueAndThePdf) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  TempDir copy, out;
  ReportStore keys;
  std::vector<std::string> sources;
  for (const CatalogueRow& row : ListInCopy(copy, keys))
    if (row.Checked && !row.Text.empty() && sources.size() < 2) sources.push_back(RowReportPath(keys, row));
  ASSERT_EQ(sources.size(), 2u);
  const std::string prn = out.Path("day.prn");
  BuildPrintFile(prn, sources);
  MergeReports(copy.Folder(), keys);
  PclCompose(prn, out.Path("expected.pcl"), 'H', false, false);
  const std::string expected = out.Read("expected.pcl");

  const auto capture = CaptureOf(scheduler, kSecondQueue);
  std::filesystem::remove(capture);
  const ToolRun pcl = RunTool({"print-file", prn, "--mode", "6", "--printer", kSecondQueue});
  ASSERT_EQ(pcl.exit, 0) << pcl.err;
  const auto got = cups_test::WaitForCapture(capture);
  ASSERT_TRUE(got.has_value()) << "nothing reached the queue";
  EXPECT_TRUE(*got == expected) << "the queue received " << got->size() << " bytes, PclCompose wrote "
                                << expected.size();

  const std::string pdf = out.Path("day.pdf");
  const ToolRun win = RunTool({"print-file", prn, "--mode", "2", "--pdf", pdf});
  ASSERT_EQ(win.exit, 0) << win.err;
  EXPECT_EQ(win.out, "long paper: no\n");
  const std::vector<Word> words = ReadWords(pdf);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front().text.front(), '@');
  EXPECT_GT(PageCount(pdf), 0);

  const ToolRun missing = RunTool({"print-file", out.Path("none.prn"), "--mode", "6", "--printer", kSecondQueue});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find(out.Path("none.prn")), std::string::npos) << missing.err;
}

TEST_F(ToolPrint, WinModeIntoAPdfPutsTheReportsOnTheLayoutGrid) {
  const std::vector<CatalogueRow> rows = Rows();
  const std::string key = rows.front().Text;
  TempDir out;
  const std::string pdf = out.Path("report.pdf");
  // A repeated option: the last one holds, in the choice of the executable as in the print.
  const ToolRun r = RunTool({"print", work_.Folder(), "--mode", "5", "--keys", key, "--mode", "2", "--pdf", pdf});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("long paper: no"), std::string::npos) << r.out;
  const std::vector<Word> words = ReadWords(pdf);
  ASSERT_FALSE(words.empty());
  // Layout H: the column at 1230 and the first line at 90 device units (1/720 inch) inside a
  // quarter-inch margin, so at (1230 + 180) / 10 and (90 + 180) / 10 points.
  const Word& first = words.front();
  EXPECT_EQ(first.page, 1);
  EXPECT_NEAR(first.left, 141.0, 0.05);
  EXPECT_NEAR(first.top, 27.0, 0.05);
  // The report's first line is its section-start line, from the "@" on.
  EXPECT_EQ(first.text, "@" + key);
  ExpectDayUnchanged();
}

TEST_F(ToolPrint, ScheduleIntoAPdfPrintsTheCheckedTracksUnderTheDate) {
  // The tracks of the first few reports, each with its lines of the day's schedule.
  const std::vector<CatalogueRow> rows = Rows();
  std::vector<std::string> keys;
  std::set<std::string> tracks;
  for (const CatalogueRow& row : rows) {
    if (row.Text.size() < 6 || tracks.count(row.Text.substr(3, 3))) continue;
    tracks.insert(row.Text.substr(3, 3));
    keys.push_back(row.Text);
    if (keys.size() == 5) break;
  }
  std::string list;
  for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
  std::vector<std::string> kept;
  {
    std::istringstream in(work_.Read(std::string(names::kSchedule)));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= 22 && tracks.count(line.substr(19, 3))) kept.push_back(line);
    }
  }
  ASSERT_GT(kept.size(), 32u);
  ASSERT_LE(kept.size(), 64u);

  struct Case {
    bool twoUp;
    int pages;
  };
  for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
    SCOPED_TRACE(c.twoUp);
    TempDir out;
    const std::string pdf = out.Path("schedule.pdf");
    std::vector<std::string> args = {
        "schedule", work_.Folder(), "--keys",          list,    "--optimum", "32", "--maximum",
        "32",       "--date",       "Fri 18-Dec-2026", "--pdf", pdf};
    if (c.twoUp) args.push_back("--x2");
    const ToolRun r = RunTool(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("32 a page (two pages)"), std::string::npos) << r.out;
    EXPECT_EQ(PageCount(pdf), c.pages);
    const std::vector<Word> words = ReadWords(pdf);
    // The header at (525, 75) of each page or half page in units of 1/600 inch (630 of the
    // PDF's 1/720), the right half from 5760 / 2 on.
    std::vector<std::pair<int, double>> headers;
    for (const Word& w : words)
      if (w.text == "Fri") headers.push_back({w.page, w.left});
    const std::vector<std::pair<int, double>> expected =
        c.twoUp ? std::vector<std::pair<int, double>>{{1, 81.0}, {1, 369.0}}
                : std::vector<std::pair<int, double>>{{1, 81.0}, {2, 81.0}};
    ASSERT_EQ(headers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(headers[i].first, expected[i].first);
      EXPECT_NEAR(headers[i].second, expected[i].second, 0.05);
    }
    // The first line's post time, eight blanks in from the left edge, its top at
    // 325 + gap / 2 with the line step of 32 lines on a page 6300 units of 1/600 inch high.
    const int step = static_cast<int>(6300 * 0.9375 / (32 * 1.0625));
    const std::string time = kept[0].substr(8, 5).substr(kept[0].substr(8, 5).find_first_not_of(' '));
    const Word* line = nullptr;
    for (const Word& w : words)
      if (w.text == time && line == nullptr) line = &w;
    ASSERT_NE(line, nullptr) << time;
    EXPECT_NEAR(line->top, ((325 + step / 4 / 2) * 720 / 600 + 180) / 10.0, 0.05);
    // The 33rd line opens the second page or the right half.
    const std::string time33 = kept[32].substr(8, 5).substr(kept[32].substr(8, 5).find_first_not_of(' '));
    bool found = false;
    for (const Word& w : words)
      if (w.text == time33 && (c.twoUp ? w.page == 1 && w.left > 288 : w.page == 2)) found = true;
    EXPECT_TRUE(found) << time33;
    // The day's schedule stays whole for the next split.
    ExpectDayUnchanged({std::string(names::kSchedulePrint)});
  }
}

TEST_F(ToolPrint, RefusalsAreOneLineNamingThePrinterAndTheDayStaysWhole) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const ToolRun unknown = RunTool({"print", work_.Folder(), "--mode", "4", "--printer", "no-such-queue"});
  EXPECT_EQ(unknown.exit, 1);
  EXPECT_NE(unknown.err.find("\"no-such-queue\""), std::string::npos) << unknown.err;
  EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
  ExpectDayUnchanged();

  // A queue that does not accept jobs.
  ASSERT_EQ(std::system(("cupsreject -r 'out of paper' " + std::string(kSecondQueue)).c_str()), 0);
  const ToolRun rejected = RunTool({"print", work_.Folder(), "--mode", "7", "--printer", kSecondQueue});
  std::system(("cupsaccept " + std::string(kSecondQueue)).c_str());
  EXPECT_EQ(rejected.exit, 1);
  EXPECT_NE(rejected.err.find("\"rozurazi-second\""), std::string::npos) << rejected.err;
  EXPECT_NE(rejected.err.find("not accepting jobs"), std::string::npos) << rejected.err;
  EXPECT_EQ(std::count(rejected.err.begin(), rejected.err.end(), '\n'), 1) << rejected.err;
  ExpectDayUnchanged();
}

// RunPrintRequest with the real spooler: every refusal of the print server is a SpoolError
// naming the printer and the server's reason, after the temporary files are deleted.
TEST(PrintRequestSpooling, EveryRefusalIsASpoolErrorNamingThePrinter) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  TempDir work;
  const std::string report = work.Write("A01Tam", "\x0c@A01Tam\r\nTampa\r\n");
  TempDir temp;
  const std::string nowhere = temp.Path("no-scheduler.sock");
  struct Case {
    const char* name;
    std::string printer;
    std::string reason;
    bool reject, noServer;
  };
  const Case cases[] = {
      {"unknown printer", "no-such-queue", "no-such-queue", false, false},
      {"queue not accepting jobs", kSecondQueue, "not accepting jobs", true, false},
      {"no print server", kRawQueue, "cannot reach the print server", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reject) {
      ASSERT_EQ(std::system(("cupsreject " + c.printer).c_str()), 0);
    }
    const int before = cups_test::NewestJobId(kSecondQueue);
    // The server as a user's setting names it, for every thread of the program.
    const std::string server = std::getenv("CUPS_SERVER");
    if (c.noServer) {
      setenv("CUPS_SERVER", nowhere.c_str(), 1);
      cupsSetServer(nullptr);
    }
    RecordingPrinter printer;
    printer.set_printer_names({c.printer});
    auto spooler = MakeSystemSpooler();
    PrintRequest request;
    request.workFolder = work.Folder();
    request.sources = {report};
    request.printMode = 4;
    try {
      RunPrintRequest(request, printer, *spooler);
      ADD_FAILURE() << "a refused job passed as printed";
    } catch (const SpoolError& e) {
      EXPECT_EQ(e.printer(), c.printer);
      EXPECT_NE(std::string(e.what()).find("\"" + c.printer + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    if (c.noServer) {
      setenv("CUPS_SERVER", server.c_str(), 1);
      cupsSetServer(nullptr);
    }
    if (c.reject) std::system(("cupsaccept " + c.printer).c_str());
    EXPECT_FALSE(work.Exists(std::string(names::kPrintFile)));
    EXPECT_FALSE(work.Exists(std::string(names::kPclFile)));
    EXPECT_EQ(cups_test::NewestJobId(kSecondQueue), before);
  }
}

}  // namespace
}  // namespace rozurazi
