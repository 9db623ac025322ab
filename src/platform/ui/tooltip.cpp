#include "platform/ui/tooltip.h"

#include <commctrl.h>

#include <algorithm>

namespace ui {

namespace {

// Wide enough for a retry's whole sentence on one line.
constexpr int kMaxTipWidth = 600;

bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE;
}

}  // namespace

UINT_PTR Tooltip::Add(const RECT& area, Text text) {
  const UINT_PTR id = next_id_++;
  tools_.push_back({id, false, area, std::move(text)});
  if (window_) Register(tools_.back());
  return id;
}

void Tooltip::AddWindow(HWND child, Text text) {
  tools_.push_back({reinterpret_cast<UINT_PTR>(child), true, RECT{}, std::move(text)});
  if (window_) Register(tools_.back());
}

void Tooltip::Place(UINT_PTR id, const RECT& area) {
  const auto tool = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return !t.window && t.id == id; });
  if (tool == tools_.end() || EqualRect(&tool->area, &area)) return;
  tool->area = area;
  if (!window_) return;
  TTTOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = owner_;
  info.uId = id;
  info.rect = area;
  SendMessageA(window_.get(), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::Make() {
  window_.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                                GetModuleHandleA(nullptr), nullptr));
  if (!window_) return;  // the tools simply show no tip
  SendMessageA(window_.get(), TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  for (const Tool& tool : tools_) Register(tool);
}

void Tooltip::Register(const Tool& tool) {
  TTTOOLINFOA info{};
  info.cbSize = sizeof info;
  info.uFlags = tool.window ? TTF_IDISHWND : 0;
  info.hwnd = owner_;
  info.uId = tool.id;
  info.rect = tool.area;
  info.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(window_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::Relay(HWND from, UINT msg, WPARAM wp, LPARAM lp) {
  if (!IsMouseMessage(msg) || tools_.empty() || !owner_) return;
  if (!window_) {
    if (msg != WM_MOUSEMOVE) return;
    Make();
    if (!window_) return;
  }
  MSG relayed{from, msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
  GetCursorPos(&relayed.pt);
  SendMessageA(window_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

std::optional<LRESULT> Tooltip::HandleNotify(LPARAM lp) {
  const auto* header = reinterpret_cast<const NMHDR*>(lp);
  if (!window_ || !header || header->hwndFrom != window_.get()) return std::nullopt;
  if (header->code != TTN_GETDISPINFOA && header->code != TTN_GETDISPINFOW) return std::nullopt;
  const auto tool = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.id == header->idFrom; });
  handed_ = tool != tools_.end() && tool->text ? tool->text() : std::string();
  if (header->code == TTN_GETDISPINFOA) {
    reinterpret_cast<NMTTDISPINFOA*>(lp)->lpszText = handed_.data();
  } else {
    // The window asks in UTF-16 when its owner is a Unicode window (the system's controls are).
    const int length = MultiByteToWideChar(CP_ACP, 0, handed_.c_str(), -1, nullptr, 0);
    handed_w_.assign(static_cast<size_t>(std::max(length, 1)), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, handed_.c_str(), -1, handed_w_.data(), length);
    reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = handed_w_.data();
  }
  return 0;
}

void Tooltip::Update() {
  if (!Shown()) return;
  TTTOOLINFOA current{};
  current.cbSize = sizeof current;
  if (!SendMessageA(window_.get(), TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current))) return;
  const auto tool = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.id == current.uId; });
  if (tool == tools_.end() || !tool->text || tool->text() == handed_) return;
  // Handed its text source again, the tip asks anew and redraws (TTM_UPDATE redraws a shown tip
  // under some versions only when it tracks a point).
  TTTOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = owner_;
  info.uId = current.uId;
  info.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(window_.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace ui
