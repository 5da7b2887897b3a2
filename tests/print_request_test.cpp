/*
 * Exercises report printing end to end with a recording printer, a recording spooler and real
 * files in a temporary folder. BuildPrintFile joins the report sources into one print file.
 * RunPrintRequest then draws its pages through the printer in modes 0 to 3, or composes a PCL file
 * from it and spools the bytes as one job in modes 4 to 7. It returns the legal flag, judged from
 * the printer's page in the first group and handed back unchanged in the second. Success, refusal,
 * cancel and failure are each followed by a check that the intermediate files are gone.
 */
#include "print/print_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/work_folder.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "support/failing_files.h"
#include "support/print_test_support.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

using Kind = PrinterCall::Kind;

// The letters repeat with a period of four, so modes 2 and 6 share 'H' and differ only in family.
// A mode outside 0 to 7 yields the null character rather than a neighbour's letter.
TEST(PrintModes, LayoutLetterAndFamilyOfEveryMode) {
  const char letters[] = {'J', 'I', 'H', 'G', 'J', 'I', 'H', 'G'};
  for (int mode = 0; mode < 8; ++mode) {
    EXPECT_EQ(LayoutLetterOf(mode), letters[mode]) << mode;
    EXPECT_EQ(IsPclMode(mode), mode >= 4) << mode;
  }
  EXPECT_EQ(LayoutLetterOf(-1), '\0');
  EXPECT_EQ(LayoutLetterOf(8), '\0');
}

// Line ends are normalised on the way: LF and CR LF both become CR LF, and a last line without an
// end gets one, so "c" at the end of a source comes out as "c\r\n".
TEST(PrintFile, CopiesTheLinesOfTheSourcesWholeWithCrLf) {
  TempDir dir;
  const std::string longLine(300, 'L');
  struct Case {
    const char* name;
    std::vector<std::string> contents;  // one source per entry
    std::string expected;
  };
  // The 0x1A case drops only the rest of its own source, and the next source's "d" is still
  // copied. Its literal is split after \x1a because a following "c" would be read as another hex
  // digit.
  const Case cases[] = {
      {"LF and CR LF ends", {"a\nb\r\nc"}, "a\r\nb\r\nc\r\n"},
      {"files follow each other with nothing between", {"one\r\n", "two\r\n"}, "one\r\ntwo\r\n"},
      {"a long line stays whole", {longLine + "\r\n"}, longLine + "\r\n"},
      {"form feed and 0x02 stay in their lines", {"\x0c@AxyzTam\r\nx\x02y\r\n"}, "\x0c@AxyzTam\r\nx\x02y\r\n"},
      {"a lone CR is part of its line", {"a\rb\n"}, "a\rb\r\n"},
      {"0x1A ends a source's text",
       {"a\r\nb\x1a"
        "c\r\n",
        "d\n"},
       "a\r\nb\r\nd\r\n"},
      {"empty sources add nothing", {"", "x\n", ""}, "x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < c.contents.size(); ++i)
      sources.push_back(dir.Write("source" + std::to_string(i), c.contents[i]));
    // The old content is longer than any expected result, the longest being 302 bytes, so a file
    // overwritten without truncation would show a tail of z's.
    dir.Write("Rozurazi.PRN", std::string(1000, 'z'));  // an old print file is replaced
    BuildPrintFile(dir.Path("Rozurazi.PRN"), sources);
    EXPECT_EQ(dir.Read("Rozurazi.PRN"), c.expected);
  }
}

// Unreadable input and unwritable output are treated differently: a source that isn't there costs
// nothing, while a print file that can't be created throws.
TEST(PrintFile, MissingSourcesAreSkippedAndFailuresAreIoErrors) {
  TempDir dir;
  const std::string a = dir.Write("A", "first\r\n");
  const std::string b = dir.Write("B", "second\r\n");
  // Gaps come first, in the middle and as an empty name, so skipping one must not stop the copy or
  // disturb the order of the rest.
  BuildPrintFile(dir.Path("Rozurazi.PRN"), {dir.Path("gone"), a, "", dir.Path("also-gone"), b});
  EXPECT_EQ(dir.Read("Rozurazi.PRN"), "first\r\nsecond\r\n");
  BuildPrintFile(dir.Path("Rozurazi.PRN"), {dir.Path("gone")});
  EXPECT_EQ(dir.Read("Rozurazi.PRN"), "");

  // A folder is no report file: skipped like a missing one.
  dir.MakeDir("folder");
  BuildPrintFile(dir.Path("Rozurazi.PRN"), {dir.Path("folder"), a});
  EXPECT_EQ(dir.Read("Rozurazi.PRN"), "first\r\n");

  EXPECT_THROW(BuildPrintFile(dir.Path("no-folder/Rozurazi.PRN"), {a}), IoError);
}

// A work folder with two reports, each starting with its section-start line.
class PrintRequestTest : public ::testing::Test {
 protected:
  // The two reports open with different break bytes, form feed and 0x02, so both kinds of page
  // break are covered. The blank line in the first report matters too: it produces no drawn text.
  PrintRequestTest() {
    first_ = dir_.Write("A01Tam", "\x0c@A01Tam\r\nTampa head\r\nTampa body\r\n\r\nTampa race 1\r\n");
    second_ = dir_.Write("B02GPx", "\x02@B02GPx\r\nGulf head\r\n");
  }

  // The missing path between the two reports makes each test built on this request also cover the
  // skipping of absent sources. Legal, duplex, darkness and raw queue keep their defaults unless a
  // test sets them.
  PrintRequest Request(int mode) const {
    PrintRequest r;
    r.workFolder = dir_.Folder();
    r.sources = {first_, dir_.Path("missing"), second_};
    r.printMode = mode;
    return r;
  }

  // What PclCompose makes of the request's print file.
  std::string ExpectedPcl(const PrintRequest& r) {
    // Composing in a folder of its own keeps these files out of dir_, where ExpectNoTemporaryFiles
    // looks. The result comes from the same functions the request is checked against, so a match
    // proves the right inputs and order, not the PCL itself.
    TempDir other;
    BuildPrintFile(other.Path("p"), r.sources);
    PclCompose(other.Path("p"), other.Path("q"), LayoutLetterOf(r.printMode), r.legal, r.duplex);
    return other.Read("q");
  }

  void ExpectNoTemporaryFiles() {
    EXPECT_FALSE(dir_.Exists(std::string(names::kPrintFile)));
    EXPECT_FALSE(dir_.Exists(std::string(names::kPclFile)));
  }

  TempDir dir_;
  std::string first_, second_;
};

TEST_F(PrintRequestTest, WinModesDrawThroughThePrinterAndLeaveNoFile) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    // These modes spool nothing, yet the final check wants this file gone as well, so the cleanup
    // must cover both names whatever the mode.
    dir_.Write(std::string(names::kPclFile), "stale");  // left by an interrupted request
    RecordingPrinter printer;
    RecordingSpooler spooler;
    EXPECT_FALSE(RunPrintRequest(Request(mode), printer, spooler));
    // Each report starts a sheet of its own: the form feed and 0x02 break pages.
    std::vector<std::vector<std::string>> texts;
    for (const auto& sheet : printer.Sheets()) {
      texts.emplace_back();
      for (const DrawnText& t : sheet) texts.back().push_back(t.text);
    }
    // The text after the break byte starts the page's first line.
    const std::vector<std::vector<std::string>> expected = {{"@A01Tam", "Tampa head", "Tampa body", "Tampa race 1"},
                                                            {"@B02GPx", "Gulf head"}};
    // Comparing nested lists checks the page split as well as the text: two sheets, with four
    // lines and two lines.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(printer.Kinds().back(), Kind::EndDoc);
    EXPECT_TRUE(spooler.jobs.empty());
    ExpectNoTemporaryFiles();
  }
}

// Here the returned flag comes from the page the printer reports, not from the request. A height
// of 7560 gives false and 9720 gives true.
TEST_F(PrintRequestTest, WinModesReturnTheLongPaperTest) {
  struct Case {
    RecordingPrinter::PageSize portrait;
    // In the first two cases this is the opposite of the expected result, so merely echoing the
    // request's flag would fail.
    bool legalBefore;
    std::vector<std::string> sources;
    bool legalAfter;
  };
  const RecordingPrinter::PageSize letter{5760, 7560}, legal{5760, 9720};
  const Case cases[] = {
      {letter, true, {first_}, false},
      {legal, false, {first_}, true},
      // No page laid out: the flag stays as it was.
      {legal, false, {}, false},
      {letter, true, {}, true},
  };
  for (const Case& c : cases) {
    // The second size is the first with its sides swapped, giving the printer a matching page for
    // the other orientation.
    RecordingPrinter printer(c.portrait, {c.portrait.height, c.portrait.width});
    RecordingSpooler spooler;
    PrintRequest r = Request(0);
    r.sources = c.sources;
    r.legal = c.legalBefore;
    EXPECT_EQ(RunPrintRequest(r, printer, spooler), c.legalAfter);
  }
}

// To the printer object's current printer, or to the raw queue the request names.
TEST_F(PrintRequestTest, PclModesSpoolTheComposedStreamToTheCurrentPrinter) {
  // The defaults serve the four cases that name no queue; their jobs go to the selected printer.
  struct Case {
    int mode;
    bool legal;
    bool duplex;
    const char* rawQueue = "";
    const char* spooledTo = "Back Office";
  };
  const Case cases[] = {
      {4, false, false},
      {5, false, true},
      {6, true, false},
      {7, true, true},
      {6, false, false, "Front Desk", "Front Desk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingPrinter printer;
    printer.set_printer_names({"Front Desk", "Back Office"});
    // Selecting the second name tells the current printer apart from the first in the list. The
    // last case then names "Front Desk", which is not current, so the raw queue has to win over
    // the selection.
    printer.SetPrinterIndex(1);
    RecordingSpooler spooler;
    PrintRequest r = Request(c.mode);
    r.legal = c.legal;
    r.duplex = c.duplex;
    r.rawQueue = c.rawQueue;
    EXPECT_EQ(RunPrintRequest(r, printer, spooler), c.legal);
    ASSERT_EQ(spooler.jobs.size(), 1u);
    EXPECT_EQ(spooler.jobs[0].printer, c.spooledTo);
    EXPECT_EQ(spooler.jobs[0].title, "Rozurazi");
    EXPECT_TRUE(spooler.jobs[0].finished);
    const std::string expected = ExpectedPcl(r);
    // Guards the comparison below, which two empty streams would also pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(spooler.jobs[0].bytes, expected);
    // ESC &l3A is the PCL command for legal paper. It is searched for in the expected stream
    // because that stream is built by the code under test and could lose the flag unnoticed.
    EXPECT_EQ(expected.find("\x1b&l3A") != std::string::npos, c.legal);
    // Nothing is drawn through the printer object in a PCL mode.
    for (Kind k : printer.Kinds()) EXPECT_NE(k, Kind::BeginDoc);
    ExpectNoTemporaryFiles();
  }
}

// Density goes in front of the PCL stream as a printer job language header, and the composed bytes
// stay untouched inside the frame.
TEST_F(PrintRequestTest, DarknessFramesThePclJobWithAPjlDensityHeader) {
  struct Case {
    std::optional<PrintDarkness> darkness;
    const char* density;  // nullptr: the stream goes out unchanged
  };
  const Case cases[] = {
      {std::nullopt, nullptr},    {PrintDarkness::Light, "1"},     {PrintDarkness::Medium, "3"},
      {PrintDarkness::Dark, "4"}, {PrintDarkness::ExtraDark, "5"},
  };
  for (const Case& c : cases) {
    RecordingPrinter printer;
    RecordingSpooler spooler;
    PrintRequest r = Request(4);
    r.darkness = c.darkness;
    RunPrintRequest(r, printer, spooler);
    ASSERT_EQ(spooler.jobs.size(), 1u);
    const std::string pcl = ExpectedPcl(r);
    if (c.density == nullptr) {
      EXPECT_EQ(spooler.jobs[0].bytes, pcl);
    } else {
      // The ESC %-12345X sequence hands the printer to PJL at the start and closes the job at the
      // end. For Dark the header therefore reads DENSITY=4, then switches to PCL.
      EXPECT_EQ(spooler.jobs[0].bytes, std::string("\x1b%-12345X@PJL SET DENSITY=") + c.density +
                                           "\r\n@PJL ENTER LANGUAGE=PCL\r\n" + pcl + "\x1b%-12345X");
    }
  }
  // Nothing to print: no header either, the job stays empty.
  RecordingPrinter printer;
  RecordingSpooler spooler;
  PrintRequest r = Request(6);
  r.sources.clear();
  r.darkness = PrintDarkness::Dark;
  RunPrintRequest(r, printer, spooler);
  // A job is still started for an empty request, so the count is one even though it holds no
  // bytes.
  ASSERT_EQ(spooler.jobs.size(), 1u);
  EXPECT_EQ(spooler.jobs[0].bytes, "");
}

TEST_F(PrintRequestTest, SpoolerRefusalsNameThePrinterAfterTheFilesAreDeleted) {
  // A refusal at any of the three stages must look the same to the caller: a SpoolError with the
  // printer's name and the spooler's own reason, and no job left open.
  for (auto refuse :
       {RecordingSpooler::Refuse::Start, RecordingSpooler::Refuse::Write, RecordingSpooler::Refuse::Finish}) {
    RecordingPrinter printer;
    printer.set_printer_names({"Gone Laser"});
    RecordingSpooler spooler(refuse, "The printer or class does not exist.");
    try {
      RunPrintRequest(Request(7), printer, spooler);
      // Without this a normal return would skip the catch block and pass silently.
      ADD_FAILURE() << "a refused job passed as printed";
    } catch (const SpoolError& e) {
      EXPECT_EQ(e.printer(), "Gone Laser");
      EXPECT_NE(std::string(e.what()).find("\"Gone Laser\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(spooler.open());
    ExpectNoTemporaryFiles();
  }
}

TEST_F(PrintRequestTest, OtherFailuresPropagateAfterTheFilesAreDeleted) {
  {
    // The printer stops in the middle of a WIN print: the document is aborted.
    RecordingPrinter printer;
    // Text is already being drawn when this fails, so a document is open and has to be closed with
    // Abort.
    printer.set_fail_on_text_out(2);
    RecordingSpooler spooler;
    EXPECT_THROW(RunPrintRequest(Request(2), printer, spooler), PrinterError);
    EXPECT_EQ(printer.Kinds().back(), Kind::Abort);
    ExpectNoTemporaryFiles();
  }
  {
    // No printer installed: a PCL mode has nowhere to send the job.
    RecordingPrinter printer;
    printer.set_printer_names({});
    RecordingSpooler spooler;
    EXPECT_THROW(RunPrintRequest(Request(4), printer, spooler), PrinterError);
    EXPECT_TRUE(spooler.jobs.empty());
    ExpectNoTemporaryFiles();
  }
  {
    // A work folder where the print file cannot be written.
    PrintRequest r = Request(4);
    r.workFolder = dir_.Path("no-such-folder/");
    RecordingPrinter printer;
    RecordingSpooler spooler;
    EXPECT_THROW(RunPrintRequest(r, printer, spooler), IoError);
    // The print file is built before any job is started, so its failure leaves the spooler unused.
    EXPECT_TRUE(spooler.jobs.empty());
    ExpectNoTemporaryFiles();
  }
  {
    // A print mode that does not exist touches nothing.
    RecordingPrinter printer;
    RecordingSpooler spooler;
    // Mode 8 is one past the last valid mode. The zero call count shows the mode is checked before
    // the printer is even queried.
    EXPECT_THROW(RunPrintRequest(Request(8), printer, spooler), UsageError);
    EXPECT_EQ(printer.call_count(), 0u);
  }
}

TEST_F(PrintRequestTest, EveryFileFailureIsAnIoErrorAndNoJobIsFinished) {
  struct Case {
    const char* name;
    int mode;
    // Arms one fault by file name, optionally after a number of bytes, so a failure can also
    // strike partway through a file.
    std::function<void(FailingFiles&)> fail;
    bool printFileKept;  // the failure is the print file's deletion itself
  };
  const Case cases[] = {
      {"the print file cannot be written", 4, [](FailingFiles& f) { f.FailWriteAfter("Rozurazi.PRN", 10); }, false},
      {"a report cannot be read", 0, [](FailingFiles& f) { f.FailReadAfter("A01Tam", 5); }, false},
      {"the PCL file cannot be created", 6, [](FailingFiles& f) { f.FailCreate("Rozurazi.PCL"); }, false},
      {"the PCL file cannot be written", 6, [](FailingFiles& f) { f.FailWriteAfter("Rozurazi.PCL", 100); }, false},
      {"the PCL file cannot be read back", 7, [](FailingFiles& f) { f.FailReadAfter("Rozurazi.PCL", 0); }, false},
      {"the print file cannot be deleted", 2, [](FailingFiles& f) { f.FailDelete("Rozurazi.PRN"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter printer;
    RecordingSpooler spooler;
    {
      // The faults live only in this inner block, so the checks and the deletion below work on the
      // real file system again.
      FailingFiles faults;
      c.fail(faults);
      EXPECT_THROW(RunPrintRequest(Request(c.mode), printer, spooler), IoError);
      // Proves that the armed fault was really hit and the IoError did not come from elsewhere.
      EXPECT_GT(faults.Failures(), 0);
    }
    // A job may already have been started when the failure comes, so the rule is that none is
    // finished, not that none exists.
    for (const auto& job : spooler.jobs) EXPECT_FALSE(job.finished);
    EXPECT_FALSE(spooler.open());
    EXPECT_FALSE(printer.in_document());
    EXPECT_FALSE(dir_.Exists(std::string(names::kPclFile)));
    EXPECT_EQ(dir_.Exists(std::string(names::kPrintFile)), c.printFileKept);
    // The cases share one folder, and a print file left here would spoil the check of any case
    // placed after this one.
    if (c.printFileKept) DeleteFile(dir_.Path(std::string(names::kPrintFile)));
  }
}

// Counts the sheets and cancels at a chosen one.
class CountingProgress : public PrintProgress {
 public:
  // Sheets are counted from 1, so the default of 0 matches none and the print runs to its end.
  explicit CountingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
  // The number is recorded before the answer is given, so the cancelling sheet is the last entry
  // in seen. Returning false is what cancels.
  bool SheetDone(int sheetsDone) override {
    seen.push_back(sheetsDone);
    return sheetsDone != cancelAt_;
  }
  std::vector<int> seen;

 private:
  int cancelAt_;
};

TEST_F(PrintRequestTest, ProgressHearsOfEverySheetAndCancelAbortsTheDocument) {
  // Three sheets in portrait: one report page, then a page of two groups.
  dir_.Write("C03Lrl", "\x0c@C03Lrl\r\n" + NumberedLines(150, 9));
  PrintRequest r = Request(0);
  r.sources = {first_, dir_.Path("C03Lrl")};
  {
    RecordingPrinter printer;
    RecordingSpooler spooler;
    CountingProgress progress;
    RunPrintRequest(r, printer, spooler, &progress);
    // The count runs on across reports instead of restarting with each one.
    EXPECT_EQ(progress.seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(printer.Sheets().size(), 3u);
  }
  // Cancelling at 3 covers the last sheet: everything is drawn by then, but the document must
  // still be aborted.
  for (int cancelAt : {1, 2, 3}) {
    SCOPED_TRACE(cancelAt);
    RecordingPrinter printer;
    RecordingSpooler spooler;
    CountingProgress progress(cancelAt);
    try {
      RunPrintRequest(r, printer, spooler, &progress);
      ADD_FAILURE() << "a cancelled print ended normally";
    } catch (const PrintCancelled& e) {
      EXPECT_STREQ(e.what(), "Printing cancelled");
    }
    EXPECT_EQ(progress.seen.back(), cancelAt);
    // Nothing is drawn after the cancel, and the document is dropped, never ended.
    const auto kinds = printer.Kinds();
    EXPECT_EQ(kinds.back(), Kind::Abort);
    for (Kind k : kinds) EXPECT_NE(k, Kind::EndDoc);
    // Progress is reported after a sheet is drawn, so cancelling at 2 leaves two sheets, not one.
    EXPECT_EQ(printer.Sheets().size(), static_cast<std::size_t>(cancelAt));
    EXPECT_FALSE(printer.in_document());
    ExpectNoTemporaryFiles();
  }
}

}  // namespace
}  // namespace rozurazi
