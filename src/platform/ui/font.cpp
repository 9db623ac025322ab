/*
 * Creates fonts and measures text for the controls. One memory DC, made on first use and kept for
 * the program's run, both checks whether a face is installed and measures text. MakeFont picks the
 * first installed face from a fallback list and scales the pixel height from 96 DPI to the given
 * DPI. MakeStatusBarFont copies the system's status-bar font.
 */
#include "platform/ui/font.h"

#include <cstring>
#include <vector>

namespace ui {

namespace {

// The measuring DC's owner, for the run of the program.
class OwnedMemoryDC {
 public:
  OwnedMemoryDC() : dc_(CreateCompatibleDC(nullptr)) {}
  ~OwnedMemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  OwnedMemoryDC(const OwnedMemoryDC&) = delete;
  OwnedMemoryDC& operator=(const OwnedMemoryDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

int CALLBACK FoundFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Faces tried, in order, when the asked one is missing.
std::vector<std::string> Candidates(const std::string& face) {
  // The asked face comes first, then a substitute for that face, then general faces. If none is
  // installed, MakeFont keeps the asked face unchanged.
  std::vector<std::string> list{face};
  if (face == "Tahoma") list.push_back("Verdana");
  if (face == "MS Sans Serif") list.push_back("Microsoft Sans Serif");
  list.push_back("Arial");
  list.push_back("DejaVu Sans");
  return list;
}

}  // namespace

HDC MeasuringDC() {
  // As a function-local static, the DC is created on the first call, and that initialisation is
  // thread-safe.
  static const OwnedMemoryDC dc;
  return dc.get();
}

bool FontFaceInstalled(const std::string& face) {
  // A name that does not fit LOGFONT's face field together with its terminator is rejected before
  // copying.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(lf.lfFaceName, face.c_str(), face.size() + 1);
  bool found = false;
  EnumFontFamiliesExA(MeasuringDC(), &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

Font MakeFont(const FontParams& params, UINT dpi) {
  std::string face = params.face ? params.face : "";
  for (const auto& candidate : Candidates(face)) {
    if (FontFaceInstalled(candidate)) {
      face = candidate;
      break;
    }
  }
  LOGFONTA lf{};
  // Example: 11 pixels at 144 DPI gives -MulDiv(11, 144, 96) = -17, since 16.5 is rounded.
  lf.lfHeight = -MulDiv(params.pixelHeight, static_cast<int>(dpi), 96);  // character height, not cell
  lf.lfWeight = params.bold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = params.underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  // The copy is cut to LF_FACESIZE - 1 characters; lf was zeroed, so the name stays terminated.
  const size_t n = face.size() < LF_FACESIZE ? face.size() : LF_FACESIZE - 1;
  std::memcpy(lf.lfFaceName, face.c_str(), n);
  return Font(CreateFontIndirectA(&lf));
}

Font MakeStatusBarFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    return Font(CreateFontIndirectA(&metrics.lfStatusFont));
  // Older systems know a shorter structure.
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
    return Font(CreateFontIndirectA(&metrics.lfStatusFont));
  // Both queries failed, so a null font is returned.
  return Font(static_cast<HFONT>(nullptr));
}

SIZE MeasureText(HFONT font, const std::string& text) {
  const HDC dc = MeasuringDC();
  SelectedObject selected(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // An empty string measures zero height, so the font's line height is used instead; the width
  // stays 0.
  if (text.empty()) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    size.cy = tm.tmHeight;
  }
  return size;
}

}  // namespace ui
