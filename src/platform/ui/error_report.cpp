#include "platform/ui/error_report.h"

#include <stdexcept>
#include <utility>

namespace ui {

namespace {

struct Report {
  std::string caption;
  ErrorReporter reporter;
};

Report& TheReport() {
  static Report report;
  return report;
}

}  // namespace

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void SetErrorReporter(ErrorReporter reporter) { TheReport().reporter = std::move(reporter); }

void SetErrorReportCaption(const std::string& caption) { TheReport().caption = caption; }

void ReportError(const std::exception& error) noexcept {
  try {
    // Copies: a reporter may install another while it shows its report.
    const Report report = TheReport();
    if (report.reporter) report.reporter(report.caption, ErrorReportText(error.what()));
  } catch (...) {
    // The report itself failed; there is nowhere left to tell it.
  }
}

void ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportError(e);
  } catch (...) {
    ReportError(std::runtime_error("Unknown error"));
  }
}

void Guarded(const std::function<void()>& f) noexcept {
  CallReporting(0, [&] {
    if (f) f();
    return 0;
  });
}

}  // namespace ui
