#pragma once
// The program's standard error report, all of it: the one catch at a window-procedure boundary
// (CallReporting, and Guarded for callbacks such as onClick), the report's text, and the one hook
// that shows it. What leaves a handler ends here; the program then goes on.
#include <exception>
#include <functional>
#include <string>

namespace ui {

// The report's text: the message with a full stop appended when its last character sorts after
// "." (so "...abc" gets one, "...'", "...)" and "....": none).
std::string ErrorReportText(const std::string& message);

// What shows a report: its caption (the application's title) and its text. The application
// object installs its message box for its lifetime; tests record instead. Without one a report
// is dropped.
using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;
void SetErrorReporter(ErrorReporter reporter);
void SetErrorReportCaption(const std::string& caption);

// Reports `error` with its text; never throws.
void ReportError(const std::exception& error) noexcept;
// Inside a catch block: reports the exception being handled ("Unknown error" for one that is no
// std::exception).
void ReportCurrentException() noexcept;

// The one catch at a window-procedure boundary: f's result, or `fallback` after its exception has
// gone to the error report.
template <class R, class F>
R CallReporting(R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    ReportCurrentException();
    return fallback;
  }
}
// Runs f, reporting any exception; for callbacks such as onClick.
void Guarded(const std::function<void()>& f) noexcept;

}  // namespace ui
