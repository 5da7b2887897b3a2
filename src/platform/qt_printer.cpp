// The printer object over Qt: QPrinterInfo for the installed printers, QPrinter and
// QPainter for the document. The same class writes PDF files at 720 dots per inch.
#include "platform/qt_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMarginsF>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryFile>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/cp437.h"
#include "platform/qt_text.h"

#ifndef _WIN32
#include <cups/cups.h>

#include "platform/cups_job.h"
#include "print/spool_raw.h"
#endif

namespace rozurazi {
namespace {

constexpr int kPdfResolution = 720;
constexpr double kPdfMarginInches = 0.25;

QString FromCp437(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) text.append(QChar(kCp437ToUnicode[static_cast<unsigned char>(c)]));
  return text;
}

QPageSize::PageSizeId PageSizeOf(PdfPaper paper) {
  switch (paper) {
    case PdfPaper::Legal:
      return QPageSize::Legal;
    case PdfPaper::A4:
      return QPageSize::A4;
    case PdfPaper::Letter:
      break;
  }
  return QPageSize::Letter;
}

void RequireApplication() {
  // QPrinter reaches the print system through the GUI application's platform plugins;
  // without one it would crash instead of failing.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    throw PrinterError("printing needs a running application");
  }
}

class QtPrinter final : public Printer {
 public:
  // The system's printers.
  QtPrinter() : kind_(Kind::System) {
    RequireApplication();
    owned_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_ = owned_.get();
    orientation_ = OrientationOf(*printer_);
  }

  // A PDF file as the only printer.
  QtPrinter(const std::string& pdfPath, PdfPaper paper) : kind_(Kind::Pdf), pdfPath_(pdfPath) {
    RequireApplication();
    owned_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_ = owned_.get();
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(FromUtf8(pdfPath));
    printer_->setResolution(kPdfResolution);
    printer_->setFullPage(false);
    printer_->setPageLayout(QPageLayout(
        QPageSize(PageSizeOf(paper)), QPageLayout::Portrait,
        QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches, kPdfMarginInches), QPageLayout::Inch));
    names_ = {pdfPath};
    namesLoaded_ = true;
    index_ = 0;
  }

  // Another's QPrinter as it stands (a print preview's), drawn on directly.
  explicit QtPrinter(QPrinter& target) : kind_(Kind::Target), printer_(&target) {
    RequireApplication();
    orientation_ = OrientationOf(target);
    names_ = {ToUtf8(target.printerName())};
    namesLoaded_ = true;
    index_ = 0;
  }

  QPrinter* qprinter() { return printer_; }
  bool printsToChosenPdfFile() const { return ChosenPdfFile(); }

  ~QtPrinter() override { Abort(); }

  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  std::vector<std::string> PrinterNames() override { return Names(); }

  int PrinterIndex() override {
    Adopt();
    return Resolve();
  }

  void SetPrinterIndex(int index) override {
    RequireIdle("choose another printer");
    if (kind_ != Kind::System) {
      if (index != -1 && index != 0) throw PrinterError("there is no printer number " + std::to_string(index));
      return;
    }
    const std::vector<std::string>& names = Names();
    if (index < -1 || index >= static_cast<int>(names.size())) {
      if (names.empty()) throw PrinterError("no printer is installed");
      throw PrinterError("there is no printer number " + std::to_string(index) + " (" + std::to_string(names.size()) +
                         " installed)");
    }
    index_ = index;
    // -1 means the default printer as it stands now; later changes of the system default
    // do not move the current printer.
    if (index_ == -1 && !names.empty()) index_ = DefaultIndex();
    // A printer chosen here replaces a PDF file chosen in the print-setup dialog.
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
      printer_->setOutputFileName(QString());
      printer_->setOutputFormat(QPrinter::NativeFormat);
    }
    // The name the QPrinter holds now is not a choice of the dialog: the next Bind replaces it.
    boundName_ = printer_->printerName();
  }

  std::string DeviceName() override {
    Adopt();
    return Names()[static_cast<std::size_t>(Resolve())];
  }

  PageOrientation Orientation() override { return orientation_; }

  void SetOrientation(PageOrientation orientation) override {
    RequireIdle("change the orientation");
    orientation_ = orientation;
    printer_->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
  }

  int PageWidth() override {
    Bind();
    return printer_->width();
  }

  int PageHeight() override {
    Bind();
    return printer_->height();
  }

  int Resolution() override {
    Bind();
    return printer_->resolution();
  }

  void BeginDoc() override {
    RequireIdle("begin a document");
    Bind();
    if (kind_ == Kind::Pdf) {
      // QPainter::begin only says that it failed; opening the file first gives the reason.
      QFile probe(FromUtf8(pdfPath_));
      if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw PrinterError("cannot write \"" + pdfPath_ + "\": " + ToUtf8(probe.errorString()));
      }
      probe.close();
    }
#ifndef _WIN32
    else if (Spooled()) {
      OpenSpoolFile();
    }
#endif
    if (!painter_.begin(printer_)) {
      DropSpoolFile();
      throw PrinterError("the printer \"" + DeviceName() + "\" could not begin a document");
    }
    painter_.setFont(font_);
  }

  void NewPage() override {
    RequirePrinting("start a new page");
    if (!printer_->newPage()) throw PrinterError("the printer \"" + DeviceName() + "\" could not start a new page");
  }

  void EndDoc() override {
    RequirePrinting("end a document");
    const bool ended = painter_.end();
    if (!ended) {
      DropSpoolFile();
      throw PrinterError("the printer \"" + DeviceName() + "\" could not finish the document");
    }
#ifndef _WIN32
    if (spoolFile_) SubmitSpoolFile();
#endif
  }

  void WatchForCancel(const PrintProgress* progress) noexcept override { watch_ = progress; }

  void Abort() override {
    if (!painter_.isActive()) return;
#ifdef _WIN32
    printer_->abort();
#endif
    painter_.end();
    DropSpoolFile();
  }

  void SetFont(const std::string& name, int sizePoints, bool bold) override {
    font_ = QFont(FromUtf8(name));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setPointSize(std::max(1, sizePoints));
    font_.setBold(bold);
    if (painter_.isActive()) painter_.setFont(font_);
  }

  void TextOut(int x, int y, std::string_view text) override {
    RequirePrinting("draw text");
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    painter_.drawText(QPointF(x, y + metrics.ascent()), FromCp437(text));
  }

 private:
  const std::vector<std::string>& Names() {
    // The list is read once: indexes stay valid for the printer object's life, as a printer
    // installed or removed meanwhile would otherwise shift them.
    if (!namesLoaded_) {
      for (const QString& name : QPrinterInfo::availablePrinterNames()) names_.push_back(ToUtf8(name));
      namesLoaded_ = true;
    }
    return names_;
  }

  int DefaultIndex() {
    const std::vector<std::string>& names = Names();
    const std::string def = ToUtf8(QPrinterInfo::defaultPrinterName());
    auto it = std::find(names.begin(), names.end(), def);
    // A system without a chosen default prints to its first printer.
    return it == names.end() ? 0 : static_cast<int>(it - names.begin());
  }

  // The index of the current printer; PrinterError when there is none.
  int Resolve() {
    if (Names().empty()) throw PrinterError("no printer is installed");
    if (index_ == -1) index_ = DefaultIndex();
    return index_;
  }

  static PageOrientation OrientationOf(const QPrinter& printer) {
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                        : PageOrientation::Portrait;
  }

  // A system printer's documents go through our own CUPS submission; a PDF file chosen in
  // the print-setup dialog is written by Qt itself.
  bool Spooled() const { return kind_ == Kind::System && printer_->outputFormat() == QPrinter::NativeFormat; }

  // A PDF file named in the print-setup dialog. (With no printer installed a QPrinter starts in
  // PDF format, but names no file.)
  bool ChosenPdfFile() const {
    return kind_ == Kind::System && printer_->outputFormat() == QPrinter::PdfFormat &&
           !printer_->outputFileName().isEmpty();
  }

  // Takes over a printer chosen in the print-setup dialog, which sets the QPrinter directly.
  void Adopt() {
    if (kind_ != Kind::System || !Spooled() || painter_.isActive()) return;
    const QString chosen = printer_->printerName();
    if (chosen.isEmpty() || chosen == boundName_) return;
    const std::vector<std::string>& names = Names();
    auto it = std::find(names.begin(), names.end(), ToUtf8(chosen));
    if (it == names.end()) return;
    index_ = static_cast<int>(it - names.begin());
    boundName_ = chosen;
    orientation_ = OrientationOf(*printer_);
  }

  // Points the QPrinter at the current printer.
  void Bind() {
    if (kind_ != Kind::System) return;
    Adopt();
    // A PDF file chosen in the print-setup dialog is written as the dialog set it up, with or
    // without a printer installed.
    if (ChosenPdfFile()) return;
    const int index = Resolve();
    if (!Spooled()) return;
    const QString name = FromUtf8(names_[static_cast<std::size_t>(index)]);
    if (printer_->printerName() == name) {
      boundName_ = name;
      return;
    }
    printer_->setPrinterName(name);
    if (printer_->printerName() != name) {
      throw PrinterError("the printer \"" + names_[static_cast<std::size_t>(index)] + "\" is not available");
    }
    boundName_ = name;
    // A new printer brings its own page layout; the orientation chosen stays.
    printer_->setPageOrientation(orientation_ == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
  }

  void RequireIdle(const char* what) {
    if (painter_.isActive()) throw PrinterError(std::string("cannot ") + what + " while a document is printing");
  }

  void RequirePrinting(const char* what) {
    if (!painter_.isActive()) throw PrinterError(std::string("cannot ") + what + ": no document has begun");
  }

#ifndef _WIN32
  // Qt's CUPS engine submits whatever was drawn when the painter ends, even after an abort,
  // and does not say whether CUPS took the job. So the document is drawn into a file of
  // our own and submitted here, where a refusal can be reported and an abort drops it.
  void OpenSpoolFile() {
    spoolFile_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/rozurazi-print-XXXXXX.job");
    if (!spoolFile_->open()) {
      const std::string reason = ToUtf8(spoolFile_->errorString());
      spoolFile_.reset();
      throw PrinterError("cannot make a temporary file for the printer \"" + DeviceName() + "\": " + reason);
    }
    spoolFile_->close();
    // A name without the .pdf suffix keeps the printer's own engine (page sizes, margins).
    printer_->setOutputFileName(spoolFile_->fileName());
  }

  // Over a connection of the document's own, whose waits end after the print server timeout
  // or at once on a cancel (the library's shared connection waits without a limit).
  void SubmitSpoolFile() {
    printer_->setOutputFileName(QString());
    const std::string name = DeviceName();
    CupsJobOptions options = {{"media", ToUtf8(printer_->pageLayout().pageSize().key())}, {"sides", "one-sided"}};
    if (orientation_ == PageOrientation::Landscape) options.emplace_back("landscape", "");
    // The server tells the document's type (Qt's printer engine writes PDF).
    auto job = MakeCupsSpooler(CUPS_FORMAT_AUTO, std::move(options));
    job->WatchForCancel(watch_);
    try {
      SpoolRaw(ToUtf8(spoolFile_->fileName()), name, *job);
    } catch (...) {
      spoolFile_.reset();
      throw;
    }
    spoolFile_.reset();
  }
#endif

  void DropSpoolFile() {
#ifndef _WIN32
    if (spoolFile_) printer_->setOutputFileName(QString());
    spoolFile_.reset();
#endif
  }

  enum class Kind { System, Pdf, Target };
  const Kind kind_;
  const std::string pdfPath_;
  std::unique_ptr<QPrinter> owned_;
  QPrinter* printer_ = nullptr;
  QString boundName_;  // the system printer name last set on the QPrinter by us or adopted
  QPainter painter_;
  std::vector<std::string> names_;
  bool namesLoaded_ = false;
  int index_ = -1;  // -1 until the default printer is first needed
  PageOrientation orientation_ = PageOrientation::Portrait;
  QFont font_;
  const PrintProgress* watch_ = nullptr;
#ifndef _WIN32
  std::unique_ptr<QTemporaryFile> spoolFile_;
#endif
};

}  // namespace

std::unique_ptr<Printer> MakeSystemPrinter() { return std::make_unique<QtPrinter>(); }

std::unique_ptr<Printer> MakePdfPrinter(const std::string& pdfPath, PdfPaper paper) {
  return std::make_unique<QtPrinter>(pdfPath, paper);
}

std::unique_ptr<Printer> MakePrinterOn(QPrinter& target) { return std::make_unique<QtPrinter>(target); }

QPrinter* QtPrinterOf(Printer& printer) {
  auto* qt = dynamic_cast<QtPrinter*>(&printer);
  return qt != nullptr ? qt->qprinter() : nullptr;
}

bool PrintsToChosenPdfFile(Printer& printer) {
  auto* qt = dynamic_cast<QtPrinter*>(&printer);
  return qt != nullptr && qt->printsToChosenPdfFile();
}

}  // namespace rozurazi
