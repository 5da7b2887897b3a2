// A printer that draws nothing: it logs every call made to it, for the composers' tests and
// benchmarks. Page sizes per orientation and the printer names are set by the test. It
// rejects the calls a real printer would reject (text outside a document, a second
// BeginDoc), so a composer that misuses the printer object fails its tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/printer.h"

namespace rozurazi {

struct PrinterCall {
  enum class Kind {
    PrinterNames,
    PrinterIndex,
    SetPrinterIndex,
    DeviceName,
    Orientation,
    SetOrientation,
    PageWidth,
    PageHeight,
    BeginDoc,
    NewPage,
    EndDoc,
    Abort,
    SetFont,
    TextOut,
  };
  PrinterCall(Kind k) : kind(k) {}  // NOLINT: a call is logged by its kind first

  Kind kind;
  int x = 0;  // TextOut: position; SetFont: size in points; SetPrinterIndex: the index
  int y = 0;
  std::string text;  // TextOut: the text; SetFont: the family
  bool bold = false;
  PageOrientation orientation = PageOrientation::Portrait;  // SetOrientation
};

// One line drawn on a sheet, as the tests look at it.
struct DrawnText {
  int x;
  int y;
  std::string text;
  bool operator==(const DrawnText&) const = default;
};

class RecordingPrinter : public Printer {
 public:
  struct PageSize {
    int width;
    int height;
  };

  // At 600 units per inch, the resolution the driver composer's numbers are written for, a
  // printable area of 5760 x 7560 units makes one layout unit of that composer one device unit.
  RecordingPrinter() : RecordingPrinter({5760, 7560}, {7560, 5760}) {}
  RecordingPrinter(PageSize portrait, PageSize landscape, int resolution = 600)
      : portrait_(portrait), landscape_(landscape), resolution_(resolution) {}

  // With false, calls are counted but not kept (for benchmarks).
  void set_store_calls(bool store) { store_ = store; }
  void set_printer_names(std::vector<std::string> names) { names_ = std::move(names); }
  // The `n`-th TextOut (counted from 1) throws PrinterError, as a printer that fails mid-job.
  void set_fail_on_text_out(std::size_t n) { failOnTextOut_ = n; }
  // BeginDoc throws PrinterError, as a printer that does not take the document.
  void set_fail_on_begin_doc(bool fail) { failOnBeginDoc_ = fail; }
  // Called with the count at every TextOut, on the thread that prints: a test can hold the
  // print there (a slow printer) while it looks at the window.
  void set_on_text_out(std::function<void(std::size_t)> hook) { onTextOut_ = std::move(hook); }

  const std::vector<PrinterCall>& calls() const { return calls_; }
  std::size_t call_count() const { return callCount_; }
  std::size_t text_out_count() const { return textOutCount_; }
  std::size_t text_bytes() const { return textBytes_; }
  bool in_document() const { return inDoc_; }

  // The kinds of the stored calls, in order.
  std::vector<PrinterCall::Kind> Kinds() const {
    std::vector<PrinterCall::Kind> kinds;
    for (const PrinterCall& c : calls_) kinds.push_back(c.kind);
    return kinds;
  }

  // The text drawn on each sheet of the documents recorded, sheet by sheet. A begun document
  // has at least one sheet, even when nothing is drawn on it.
  std::vector<std::vector<DrawnText>> Sheets() const {
    std::vector<std::vector<DrawnText>> sheets;
    for (const PrinterCall& c : calls_) {
      if (c.kind == PrinterCall::Kind::BeginDoc || c.kind == PrinterCall::Kind::NewPage) sheets.emplace_back();
      if (c.kind == PrinterCall::Kind::TextOut && !sheets.empty()) sheets.back().push_back({c.x, c.y, c.text});
    }
    return sheets;
  }

  std::vector<std::string> PrinterNames() override {
    Log({PrinterCall::Kind::PrinterNames});
    return names_;
  }
  int PrinterIndex() override {
    Log({PrinterCall::Kind::PrinterIndex});
    return index_;
  }
  void SetPrinterIndex(int index) override {
    PrinterCall c{PrinterCall::Kind::SetPrinterIndex};
    c.x = index;
    Log(std::move(c));
    if (index < -1 || index >= static_cast<int>(names_.size())) throw PrinterError("No printer with that index");
    index_ = index;
  }
  std::string DeviceName() override {
    Log({PrinterCall::Kind::DeviceName});
    if (names_.empty()) throw PrinterError("No printer is installed");
    return names_[index_ < 0 ? 0 : static_cast<std::size_t>(index_)];
  }

  PageOrientation Orientation() override {
    Log({PrinterCall::Kind::Orientation});
    return orientation_;
  }
  void SetOrientation(PageOrientation orientation) override {
    PrinterCall c{PrinterCall::Kind::SetOrientation};
    c.orientation = orientation;
    Log(std::move(c));
    if (inDoc_) throw PrinterError("The orientation cannot change inside a document");
    orientation_ = orientation;
  }
  int PageWidth() override {
    Log({PrinterCall::Kind::PageWidth});
    return Size().width;
  }
  int PageHeight() override {
    Log({PrinterCall::Kind::PageHeight});
    return Size().height;
  }

  int Resolution() override { return resolution_; }

  void BeginDoc() override {
    Log({PrinterCall::Kind::BeginDoc});
    if (inDoc_) throw PrinterError("A document is already open");
    if (failOnBeginDoc_) throw PrinterError("The printer did not start the document");
    inDoc_ = true;
  }
  void NewPage() override {
    Log({PrinterCall::Kind::NewPage});
    if (!inDoc_) throw PrinterError("NewPage outside a document");
  }
  void EndDoc() override {
    Log({PrinterCall::Kind::EndDoc});
    if (!inDoc_) throw PrinterError("EndDoc outside a document");
    inDoc_ = false;
  }
  void Abort() override {
    Log({PrinterCall::Kind::Abort});
    inDoc_ = false;
  }

  void SetFont(const std::string& name, int sizePoints, bool bold) override {
    PrinterCall c{PrinterCall::Kind::SetFont};
    c.text = name;
    c.x = sizePoints;
    c.bold = bold;
    Log(std::move(c));
  }
  void TextOut(int x, int y, std::string_view text) override {
    ++textOutCount_;
    if (onTextOut_) onTextOut_(textOutCount_);
    textBytes_ += text.size();
    if (store_) {
      PrinterCall c{PrinterCall::Kind::TextOut};
      c.x = x;
      c.y = y;
      c.text.assign(text);
      Log(std::move(c));
    } else {
      ++callCount_;
    }
    if (!inDoc_) throw PrinterError("TextOut outside a document");
    if (failOnTextOut_ != 0 && textOutCount_ == failOnTextOut_) throw PrinterError("The printer stopped");
  }

 private:
  const PageSize& Size() const { return orientation_ == PageOrientation::Portrait ? portrait_ : landscape_; }
  void Log(PrinterCall call) {
    ++callCount_;
    if (store_) calls_.push_back(std::move(call));
  }

  PageSize portrait_;
  PageSize landscape_;
  int resolution_;
  std::vector<std::string> names_{"Recorder"};
  int index_ = -1;
  PageOrientation orientation_ = PageOrientation::Portrait;
  bool inDoc_ = false;
  bool store_ = true;
  bool failOnBeginDoc_ = false;
  std::size_t failOnTextOut_ = 0;
  std::function<void(std::size_t)> onTextOut_;
  std::vector<PrinterCall> calls_;
  std::size_t callCount_ = 0;
  std::size_t textOutCount_ = 0;
  std::size_t textBytes_ = 0;
};

}  // namespace rozurazi
