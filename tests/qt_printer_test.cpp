// The printer object over Qt: the system's printers as a private CUPS scheduler offers
// them, documents printed through one of its queues, and PDF files read back with
// pdftotext to check where the text landed on the device grid.
#include "platform/qt_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtPrintSupport/QPrinter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "print/driver_compose.h"
#include "print/schedule.h"
#include "support/cups_support.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

using cups_test::CaptureOf;
using cups_test::kRawQueue;
using cups_test::kSecondQueue;

// With 720 device units per inch and a quarter-inch margin, device x = points * 10 - 180.
constexpr double kMarginUnits = 180.0;

struct Word {
  int page = 0;
  double x = 0;  // device units from the printable area's left edge
  double y = 0;  // device units from its top edge, at the top of the text
  std::string text;
};

// The words of a PDF with their positions, through `pdftotext -tsv`.
std::vector<Word> ReadWords(const std::string& pdf) {
  std::istringstream tsv(RunCommand("pdftotext -tsv '" + pdf + "' - 2>/dev/null"));
  std::vector<Word> words;
  std::string line;
  std::getline(tsv, line);  // the heading
  while (std::getline(tsv, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    if (f.size() < 12 || f[0] != "5") continue;  // level 5: a word
    words.push_back({std::stoi(f[1]), std::stod(f[6]) * 10 - kMarginUnits, std::stod(f[7]) * 10 - kMarginUnits, f[11]});
  }
  return words;
}

int PageCount(const std::string& pdf) {
  std::istringstream info(RunCommand("pdfinfo '" + pdf + "' 2>/dev/null"));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

const Word* FindWord(const std::vector<Word>& words, const std::string& text, int page = 0) {
  for (const Word& w : words) {
    if (w.text == text && (page == 0 || w.page == page)) return &w;
  }
  return nullptr;
}

// Positions are met to a tenth of a point (one device unit): the text's top is its
// baseline less the font's ascent, which Qt and poppler read from the same font.
constexpr double kTolerance = 1.0;

// ---------------------------------------------------------------------------------------
// The PDF printer

TEST(PdfPrinter, PrintableAreaIsAQuarterInchInsideThePaper) {
  struct Case {
    PdfPaper paper;
    PageOrientation orientation;
    int width, height;
  };
  const Case cases[] = {
      {PdfPaper::Letter, PageOrientation::Portrait, 5760, 7560},
      {PdfPaper::Letter, PageOrientation::Landscape, 7560, 5760},
      {PdfPaper::Legal, PageOrientation::Portrait, 5760, 9720},
      {PdfPaper::Legal, PageOrientation::Landscape, 9720, 5760},
      // Qt's A4 is 595 x 842 points
      {PdfPaper::A4, PageOrientation::Portrait, 5590, 8060},
  };
  TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto printer = MakePdfPrinter(temp.Path("size.pdf"), c.paper);
    EXPECT_EQ(printer->Orientation(), PageOrientation::Portrait);
    printer->SetOrientation(c.orientation);
    EXPECT_EQ(printer->Orientation(), c.orientation);
    EXPECT_EQ(printer->PageWidth(), c.width);
    EXPECT_EQ(printer->PageHeight(), c.height);
  }
}

TEST(PdfPrinter, TextLandsWithItsTopLeftCornerAtTheDevicePoint) {
  TempDir temp;
  const std::string pdf = temp.Path("text.pdf");
  struct Case {
    int page, x, y, size;
    bool bold;
    std::string bytes, shown;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 9, true, "Corner", "Corner"},
      {1, 1230, 90, 7, true, "Column", "Column"},
      {1, 4050, 7000, 12, false, "Low", "Low"},
      {1, 5000, 3600, 18, true, "Header", "Header"},
      // code page 437 bytes arrive as their own characters
      {1, 765, 1000, 9, true, "\xC4\xB3\xDB\x82\x9C", "\u2500\u2502\u2588\u00E9\u00A3"},
      {2, 180, 210, 7, true, "Second", "Second"},
  };
  {
    auto printer = MakePdfPrinter(pdf, PdfPaper::Letter);
    printer->BeginDoc();
    int page = 1;
    for (const Case& c : cases) {
      if (c.page != page) {
        printer->NewPage();
        page = c.page;
      }
      printer->SetFont("Courier New", c.size, c.bold);
      printer->TextOut(c.x, c.y, c.bytes);
    }
    printer->EndDoc();
  }
  EXPECT_EQ(PageCount(pdf), 2);
  const std::vector<Word> words = ReadWords(pdf);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const Word* w = FindWord(words, c.shown, c.page);
    ASSERT_NE(w, nullptr) << "not found on page " << c.page;
    EXPECT_NEAR(w->x, c.x, kTolerance);
    EXPECT_NEAR(w->y, c.y, kTolerance);
  }
  // "Courier New" is answered by a fixed-pitch face, embedded in the file.
  const std::string fonts = RunCommand("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
}

TEST(PdfPrinter, FailuresArePrinterErrors) {
  TempDir temp;
  {
    const std::string bad = temp.Path("no-such-folder/out.pdf");
    auto printer = MakePdfPrinter(bad, PdfPaper::Letter);
    try {
      printer->BeginDoc();
      ADD_FAILURE() << "BeginDoc succeeded";
    } catch (const PrinterError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    printer->Abort();  // nothing begun: nothing to do
  }
  {
    auto printer = MakePdfPrinter(temp.Path("order.pdf"), PdfPaper::Letter);
    EXPECT_THROW(printer->NewPage(), PrinterError);
    EXPECT_THROW(printer->TextOut(0, 0, "x"), PrinterError);
    EXPECT_THROW(printer->EndDoc(), PrinterError);
    printer->BeginDoc();
    EXPECT_THROW(printer->BeginDoc(), PrinterError);
    EXPECT_THROW(printer->SetOrientation(PageOrientation::Landscape), PrinterError);
    printer->Abort();
    EXPECT_THROW(printer->EndDoc(), PrinterError);
  }
}

// ---------------------------------------------------------------------------------------
// Printing files with the printer-driver composer into a PDF

// Lines of a print file: CR LF line ends, paragraphs apart by blank lines.
std::string PrintFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

TEST(PdfPrinter, DriverComposedPagesShowTheLinesOnTheLayoutGrid) {
  // On letter paper both layouts map one layout unit onto one device unit (1/720 inch), a
  // short group advances by the largest step, 0.2 inch (144 units) a line, and a 7 pt
  // fixed-pitch character is 0.6 em = 42 units wide.
  std::vector<std::string> longPage = {"Alpha1 first", "Alpha2", "Alpha3"};
  for (int i = 0; i < 90; ++i) longPage.push_back("");
  longPage.insert(longPage.end(), {"Beta1", "Beta2 \xC4\xC4 \xB3", "Beta3"});
  struct Expect {
    std::string word;
    int page, x, y;
  };
  struct Case {
    char layout;
    PdfPaper paper;
    std::vector<std::string> lines;
    std::vector<Expect> words;
    int pages;
    bool legal;
  };
  const std::vector<Case> cases = {
      {'H',
       PdfPaper::Letter,
       {"", "Race1 head", "Race1 body", "", "", "", "Race2 head", "\014Next page"},
       {{"Race1", 1, 1230, 90}, {"body", 1, 1230 + 6 * 42, 90 + 144}, {"Race2", 1, 1230, 90 + 3 * 144}},
       2,  // the rest of the file starts a sheet, though its one line prints nothing
       false},
      // 96 lines make two groups, side by side on one landscape sheet
      {'G',
       PdfPaper::Letter,
       longPage,
       {{"Alpha1", 1, 180, 90},
        {"Alpha3", 1, 180, 90 + 2 * 144},
        {"Beta1", 1, 4050, 90},
        {"--", 1, 4050 + 6 * 42, 90 + 144},
        {"|", 1, 4050 + 9 * 42, 90 + 144},
        {"Beta3", 1, 4050, 90 + 2 * 144}},
       1,
       false},
      // legal paper moves the columns 360 layout units right; x scales by W' / 7200
      {'G',
       PdfPaper::Legal,
       longPage,
       {{"Alpha1", 1, 540 * 9257 / 7200, 90}, {"Beta1", 1, 4410 * 9257 / 7200, 90}},
       1,
       true},
  };
  TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.layout) + (c.legal ? " legal" : " letter"));
    const std::string prn = temp.Write("Rozurazi.PRN", PrintFile(c.lines));
    const std::string pdf = temp.Path(std::string("layout-") + c.layout + (c.legal ? "-legal" : "") + ".pdf");
    bool legalFlag = !c.legal;
    {
      auto printer = MakePdfPrinter(pdf, c.paper);
      DriverCompose(*printer, prn, c.layout, legalFlag);
    }
    EXPECT_EQ(legalFlag, c.legal);
    EXPECT_EQ(PageCount(pdf), c.pages);
    const std::vector<Word> words = ReadWords(pdf);
    for (const Expect& e : c.words) {
      SCOPED_TRACE(e.word);
      const Word* w = FindWord(words, e.word, e.page);
      ASSERT_NE(w, nullptr);
      EXPECT_NEAR(w->x, e.x, kTolerance);
      EXPECT_NEAR(w->y, e.y, kTolerance);
    }
  }
}

// A report's figures and names in a WIN mode: letters, fractions and signs print as
// themselves, each in its fixed-pitch cell, while box lines print as their ASCII fallback.
TEST(PdfPrinter, DriverComposedPagesKeepTheReportsFiguresAndNames) {
  TempDir temp;
  const std::string prn = temp.Write("Rozurazi.PRN", PrintFile({"\xC9\xCD\xCD\xCD\xCD\xBB",
                                                                "\xBA 5\xAB"
                                                                "f  Ni\xA4o Mu\xA4oz  3\xAC \xBA",
                                                                "\xC8\xCD\xCD\xCD\xCD\xBC", "",
                                                                "Jos\x82 \x9C"
                                                                "12 \xF1\xFD 90\xF8 \xE0\xE1"}));
  const std::string pdf = temp.Path("figures.pdf");
  bool legalFlag = false;
  {
    auto printer = MakePdfPrinter(pdf, PdfPaper::Letter);
    DriverCompose(*printer, prn, 'H', legalFlag);
  }
  // Layout H on letter paper: the column at 1230, lines 144 units apart, 42 units a character.
  struct Expect {
    std::string word;
    int column, line;
  };
  const Expect expected[] = {
      {"+----+", 0, 0},       {"|", 0, 1},           {"5\u00BDf", 2, 1},
      {"Ni\u00F1o", 7, 1},    {"Mu\u00F1oz", 12, 1}, {"3\u00BC", 19, 1},
      {"+----+", 0, 2},       {"Jos\u00E9", 0, 4},   {"\u00A312", 5, 4},
      {"\u00B1\u00B2", 9, 4}, {"90\u00B0", 12, 4},   {"\u03B1\u00DF", 16, 4},
  };
  const std::vector<Word> words = ReadWords(pdf);
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.word);
    const Word* found = nullptr;
    for (const Word& w : words)
      if (found == nullptr && w.text == e.word && std::abs(w.y - (90 + e.line * 144)) <= kTolerance) found = &w;
    ASSERT_NE(found, nullptr);
    EXPECT_NEAR(found->x, 1230 + e.column * 42, kTolerance);
  }
  // The box's right side is one cell after the margin figure, as in the viewer.
  const Word* right = nullptr;
  for (const Word& w : words)
    if (w.text == "|" && std::abs(w.y - (90 + 144)) <= kTolerance && w.x > 1230 + kTolerance) right = &w;
  ASSERT_NE(right, nullptr);
  EXPECT_NEAR(right->x, 1230 + 22 * 42, kTolerance);
}

// The schedule into a PDF file on each paper: the header and the first line sit where they
// sit at 600 units per inch (here 720: each position times 1.2), on a portrait page even
// after a landscape report print.
TEST(PdfPrinter, SchedulePagesSitWhereTheyDoAt600UnitsPerInch) {
  struct Case {
    PdfPaper paper;
    int height;  // the printable area at 720 units per inch
    const char* pageSize;
  };
  const Case cases[] = {
      {PdfPaper::Letter, 7560, "612 x 792 pts"},
      {PdfPaper::Legal, 9720, "612 x 1008 pts"},
      {PdfPaper::A4, 8060, "595 x 842 pts"},
  };
  TempDir temp;
  std::string text;
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "        %2d:%02d - %2d Tam  -  %3.1ff T       ", 1 + i / 6, i * 7 % 60,
                  i % 12 + 1, 5.0 + i % 5);
    text += std::string(line) + "\r\n";
  }
  const std::string list = temp.Write("DezoPrint.LST", text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageSize);
    const std::string pdf = temp.Path("schedule.pdf");
    {
      auto printer = MakePdfPrinter(pdf, c.paper);
      printer->SetOrientation(PageOrientation::Landscape);
      PrintSchedule(*printer, list, "Fri 18-Dec-2026", {40, SchedulePageKind::Single}, false);
    }
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Page size:       " + std::string(c.pageSize)), std::string::npos) << info;
    const std::vector<Word> words = ReadWords(pdf);
    const Word* header = FindWord(words, "Fri");
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->x, 525 * 1.2, kTolerance);
    EXPECT_NEAR(header->y, 75 * 1.2, kTolerance);
    // The first line's post time, eight blanks and a blank in: 9 cells of 12 pt (72 units).
    const int step = static_cast<int>(c.height * 600.0 / 720 * 0.9375 / (40 * 1.0625));
    const Word* first = FindWord(words, "1:00");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x, 9 * 72, kTolerance);
    EXPECT_NEAR(first->y, static_cast<int>((325 + step / 4 / 2) * 1.2), kTolerance);
    // The fortieth line is the last on the page, above its bottom.
    const Word* last = FindWord(words, "7:33");
    ASSERT_NE(last, nullptr);
    const int lastY = 325 + step / 4 / 2 + 39 * step + 9 * (step / 4);
    EXPECT_NEAR(last->y, static_cast<int>(lastY * 1.2), kTolerance);
    EXPECT_LT(last->y, c.height);
  }
}

// ---------------------------------------------------------------------------------------
// The system's printers: the private scheduler's queues

TEST(SystemPrinter, ListsThePrivateQueuesAndSelectsThemByIndex) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  auto printer = MakeSystemPrinter();
  const std::vector<std::string> names = printer->PrinterNames();
  ASSERT_EQ(names.size(), 2u);
  const int raw = static_cast<int>(std::find(names.begin(), names.end(), kRawQueue) - names.begin());
  const int second = static_cast<int>(std::find(names.begin(), names.end(), kSecondQueue) - names.begin());
  ASSERT_LT(raw, 2);
  ASSERT_LT(second, 2);
  // At first the system default is current.
  EXPECT_EQ(printer->PrinterIndex(), raw);
  EXPECT_EQ(printer->DeviceName(), kRawQueue);
  struct Step {
    int set, index;
    const char* device;
  };
  const Step steps[] = {
      {second, second, kSecondQueue}, {raw, raw, kRawQueue}, {second, second, kSecondQueue}, {-1, raw, kRawQueue}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.set);
    printer->SetPrinterIndex(s.set);
    EXPECT_EQ(printer->PrinterIndex(), s.index);
    EXPECT_EQ(printer->DeviceName(), s.device);
    EXPECT_GT(printer->PageWidth(), 0);
    EXPECT_GT(printer->PageHeight(), printer->PageWidth());
  }
  for (int bad : {2, -2, 99}) {
    EXPECT_THROW(printer->SetPrinterIndex(bad), PrinterError) << bad;
  }
  EXPECT_EQ(printer->DeviceName(), kRawQueue);
  printer->SetOrientation(PageOrientation::Landscape);
  EXPECT_GT(printer->PageWidth(), printer->PageHeight());
}

TEST(SystemPrinter, PrintsADocumentThroughTheChosenQueue) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kSecondQueue);
  std::filesystem::remove(capture);
  auto printer = MakeSystemPrinter();
  const std::vector<std::string> names = printer->PrinterNames();
  printer->SetPrinterIndex(static_cast<int>(std::find(names.begin(), names.end(), kSecondQueue) - names.begin()));
  printer->SetOrientation(PageOrientation::Portrait);
  printer->BeginDoc();
  printer->SetFont("Courier New", 12, true);
  printer->TextOut(100, 100, "Sheet-one \xC4\xC4");
  printer->NewPage();
  printer->TextOut(100, 100, "Sheet-two");
  printer->EndDoc();

  const auto got = cups_test::WaitForCapture(capture);
  ASSERT_TRUE(got.has_value()) << "the queue's device received nothing";
  ASSERT_EQ(got->rfind("%PDF", 0), 0u) << "not a PDF";
  TempDir temp;
  const std::string pdf = temp.Write("captured.pdf", *got);
  EXPECT_EQ(PageCount(pdf), 2);
  const std::vector<Word> words = ReadWords(pdf);
  EXPECT_NE(FindWord(words, "Sheet-one", 1), nullptr);
  EXPECT_NE(FindWord(words, "\u2500\u2500", 1), nullptr);
  EXPECT_NE(FindWord(words, "Sheet-two", 2), nullptr);
}

TEST(SystemPrinter, TakesOverWhatThePrintSetupDialogChoseOnItsQPrinter) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  auto printer = MakeSystemPrinter();
  QPrinter* qprinter = QtPrinterOf(*printer);
  ASSERT_NE(qprinter, nullptr);
  const std::vector<std::string> names = printer->PrinterNames();
  const int second = static_cast<int>(std::find(names.begin(), names.end(), kSecondQueue) - names.begin());
  const int raw = 1 - second;
  EXPECT_EQ(printer->DeviceName(), kRawQueue);

  // The dialog sets the QPrinter's printer: the printer object follows.
  qprinter->setPrinterName(QString::fromUtf8(kSecondQueue));
  EXPECT_EQ(printer->PrinterIndex(), second);
  EXPECT_EQ(printer->DeviceName(), kSecondQueue);
  // A printer chosen by index (the PCL dialog) replaces it again.
  printer->SetPrinterIndex(raw);
  EXPECT_EQ(printer->DeviceName(), kRawQueue);
  EXPECT_GT(printer->PageWidth(), 0);
  EXPECT_EQ(qprinter->printerName().toStdString(), kRawQueue);

  // The dialog's "print to PDF file": the document goes into that file, not to a queue.
  TempDir temp;
  const std::string pdf = temp.Path("chosen.pdf");
  const int before = cups_test::NewestJobId(kRawQueue);
  qprinter->setOutputFormat(QPrinter::PdfFormat);
  qprinter->setOutputFileName(QString::fromStdString(pdf));
  printer->BeginDoc();
  printer->SetFont("Courier New", 12, true);
  printer->TextOut(100, 100, "Into-the-file");
  printer->EndDoc();
  EXPECT_NE(FindWord(ReadWords(pdf), "Into-the-file", 1), nullptr);
  EXPECT_EQ(cups_test::NewestJobId(kRawQueue), before);
  // Choosing a printer by index prints to the queue again.
  printer->SetPrinterIndex(raw);
  EXPECT_EQ(qprinter->outputFormat(), QPrinter::NativeFormat);

  // Other printer objects have no QPrinter of ours.
  struct NotQt : Printer {
    std::vector<std::string> PrinterNames() override { return {}; }
    int PrinterIndex() override { return 0; }
    void SetPrinterIndex(int) override {}
    std::string DeviceName() override { return {}; }
    PageOrientation Orientation() override { return PageOrientation::Portrait; }
    void SetOrientation(PageOrientation) override {}
    int PageWidth() override { return 0; }
    int PageHeight() override { return 0; }
    int Resolution() override { return 600; }
    void BeginDoc() override {}
    void NewPage() override {}
    void EndDoc() override {}
    void Abort() override {}
    void SetFont(const std::string&, int, bool) override {}
    void TextOut(int, int, std::string_view) override {}
  } other;
  EXPECT_EQ(QtPrinterOf(other), nullptr);
}

TEST(SystemPrinter, AbortedDocumentIsNotPrinted) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const int before = cups_test::NewestJobId(kRawQueue);
  {
    auto printer = MakeSystemPrinter();
    printer->BeginDoc();
    printer->SetFont("Courier New", 9, true);
    printer->TextOut(0, 0, "never printed");
    printer->Abort();
    printer->BeginDoc();  // the printer can start again after an abort
    printer->TextOut(0, 0, "left open");
  }  // destroyed with a document open: aborted too
  // A document is handed to the scheduler only when it ends, so no job was created.
  EXPECT_EQ(cups_test::NewestJobId(kRawQueue), before);
}

// A print server that stopped answering while a document was drawn: the document's end
// waits the print server timeout (shortened here) and fails naming the printer, or ends at
// once when the user cancels; nothing reaches the queue and the drawn file is deleted.
TEST(SystemPrinter, AStoppedServerEndsTheDocumentWithAnErrorOrACancel) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  // Cancelled from the start, as a Cancel clicked while the document's end waits.
  class Cancelled final : public PrintProgress {
   public:
    bool SheetDone(int) override { return false; }
    bool CancelRequested() const noexcept override { return true; }
  } cancelled;
  const auto capture = CaptureOf(scheduler, kRawQueue);
  const auto spoolFiles = [] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (entry.path().filename().string().rfind("rozurazi-print-", 0) == 0) ++n;
    return n;
  };
  const int filesBefore = spoolFiles();
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "timed out");
    std::filesystem::remove(capture);
    cups_test::ShortServerTimeout timeout("2");
    auto printer = MakeSystemPrinter();
    printer->PageWidth();
    if (cancel) printer->WatchForCancel(&cancelled);
    printer->BeginDoc();
    printer->SetFont("Courier New", 12, true);
    printer->TextOut(100, 100, "never printed");
    cups_test::StoppedScheduler stopped(scheduler);
    ASSERT_TRUE(stopped.stopped());
    const auto started = std::chrono::steady_clock::now();
    try {
      printer->EndDoc();
      ADD_FAILURE() << "the document ended without an error";
    } catch (const PrintCancelled&) {
      EXPECT_TRUE(cancel);
    } catch (const SpoolError& e) {
      EXPECT_FALSE(cancel);
      EXPECT_EQ(e.printer(), kRawQueue);
      EXPECT_EQ(e.reason(), "the print server did not answer for 2 seconds");
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, cancel ? std::chrono::milliseconds(1500) : std::chrono::milliseconds(6000));
    if (!cancel) {
      EXPECT_GE(took, std::chrono::milliseconds(1900));
    }
    EXPECT_EQ(spoolFiles(), filesBefore);
    stopped.Resume();
    // The printer object prints again once the server answers, and the dropped document
    // never reaches the device: the next job is what it gets.
    printer->WatchForCancel(nullptr);
    printer->BeginDoc();
    printer->TextOut(100, 100, "printed-after");
    printer->EndDoc();
    const auto got = cups_test::WaitForCapture(capture);
    ASSERT_TRUE(got.has_value());
    TempDir temp;
    const std::vector<Word> words = ReadWords(temp.Write("after.pdf", *got));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "printed-after");
  }
}

TEST(SystemPrinter, NoPrinterInstalledIsAPrinterErrorNeverACrash) {
  // A server with no queues at all: a socket where none listens.
  TempDir temp;
  const std::string nowhere = temp.Path("no-scheduler.sock");
  cupsSetServer(nowhere.c_str());
  auto printer = MakeSystemPrinter();
  EXPECT_TRUE(printer->PrinterNames().empty());
  printer->SetOrientation(PageOrientation::Landscape);  // kept for when a printer is used
  EXPECT_EQ(printer->Orientation(), PageOrientation::Landscape);
  printer->SetPrinterIndex(-1);
  printer->SetFont("Courier New", 9, true);
  const std::vector<std::pair<const char*, void (*)(Printer&)>> needs = {
      {"PrinterIndex", [](Printer& p) { p.PrinterIndex(); }},
      {"DeviceName", [](Printer& p) { p.DeviceName(); }},
      {"PageWidth", [](Printer& p) { p.PageWidth(); }},
      {"PageHeight", [](Printer& p) { p.PageHeight(); }},
      {"BeginDoc", [](Printer& p) { p.BeginDoc(); }},
      {"SetPrinterIndex(0)", [](Printer& p) { p.SetPrinterIndex(0); }},
  };
  for (const auto& [what, call] : needs) {
    try {
      call(*printer);
      ADD_FAILURE() << what << " did not fail";
    } catch (const PrinterError& e) {
      EXPECT_STREQ(e.what(), "no printer is installed") << what;
    }
  }
  printer.reset();
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace rozurazi

int main(int argc, char** argv) {
  // Without a display the tests draw on the offscreen platform (ctest sets it too).
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
