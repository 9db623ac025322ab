// The parent's one link for its subclassed controls: each notification reaches the control it is
// about (WM_SIZE every control), the rest goes on to the parent's own procedure, and the parent
// gets that procedure back when its last control goes, or keeps working when another subclass was
// put over the link.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/subclassed_control.h"

namespace {

int g_parent_saw = 0;  // messages of the kinds below that reached the parent's own procedure

bool Counted(UINT msg) { return msg == WM_COMMAND || msg == WM_SIZE || msg == WM_MEASUREITEM; }

LRESULT CALLBACK ParentOwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Counted(msg)) ++g_parent_saw;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND MakeParent() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentOwnProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QbSubclassParent";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
}

// A system control that answers the notifications about itself and records what it was shown.
class Recorder : public ui::SubclassedControl {
 public:
  explicit Recorder(HWND parent) { CreateSubclassed("STATIC", 0, 0, parent, RECT{0, 0, 10, 10}, ""); }
  std::vector<UINT> seen;

 protected:
  bool HandleParentMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) override {
    seen.push_back(msg);
    *result = 7;
    return true;
  }
};

LRESULT Command(HWND parent, const Recorder& about) {
  return SendMessageA(parent, WM_COMMAND, MAKEWPARAM(about.id(), 0), reinterpret_cast<LPARAM>(about.hwnd()));
}

TEST(SubclassedParent, EachNotificationReachesItsControlAndTheRestTheParentsOwnProcedure) {
  const HWND parent = MakeParent();
  ASSERT_TRUE(parent);
  Recorder first(parent), second(parent);
  ASSERT_TRUE(first.hwnd() && second.hwnd());
  g_parent_saw = 0;

  EXPECT_EQ(Command(parent, second), 7);
  EXPECT_EQ(second.seen, std::vector<UINT>{WM_COMMAND});
  EXPECT_TRUE(first.seen.empty());
  MEASUREITEMSTRUCT item{};
  EXPECT_EQ(SendMessageA(parent, WM_MEASUREITEM, first.id(), reinterpret_cast<LPARAM>(&item)), 7);
  EXPECT_EQ(first.seen, std::vector<UINT>{WM_MEASUREITEM});
  EXPECT_EQ(g_parent_saw, 0) << "an answered notification went on to the parent";

  // WM_SIZE is every control's, and the parent's too; a command from elsewhere is the parent's.
  SendMessageA(parent, WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 50));
  EXPECT_EQ(first.seen.back(), static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(second.seen.back(), static_cast<UINT>(WM_SIZE));
  SendMessageA(parent, WM_COMMAND, 1, 0);
  EXPECT_EQ(g_parent_saw, 2);
  DestroyWindow(parent);
}

TEST(SubclassedParent, TheParentGetsItsProcedureBackWithItsLastControl) {
  const HWND parent = MakeParent();
  ASSERT_TRUE(parent);
  const LONG_PTR own = GetWindowLongPtrA(parent, GWLP_WNDPROC);
  auto first = std::make_unique<Recorder>(parent);
  auto second = std::make_unique<Recorder>(parent);
  EXPECT_NE(GetWindowLongPtrA(parent, GWLP_WNDPROC), own);
  first.reset();
  EXPECT_EQ(Command(parent, *second), 7) << "the other control lost its notifications";
  second.reset();
  EXPECT_EQ(GetWindowLongPtrA(parent, GWLP_WNDPROC), own);
  g_parent_saw = 0;
  SendMessageA(parent, WM_COMMAND, 1, 0);
  EXPECT_EQ(g_parent_saw, 1);
  DestroyWindow(parent);
}

int g_cover_saw = 0;

LRESULT CALLBACK Cover(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (Counted(msg)) ++g_cover_saw;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST(SubclassedParent, ALinkUnderAnotherSubclassPassesEverythingOnAfterItsControlsGo) {
  const HWND parent = MakeParent();
  ASSERT_TRUE(parent);
  auto control = std::make_unique<Recorder>(parent);
  ASSERT_TRUE(SetWindowSubclass(parent, Cover, 1, 0));
  control.reset();  // the link cannot come out from under the cover
  g_parent_saw = g_cover_saw = 0;
  SendMessageA(parent, WM_COMMAND, 1, 0);
  EXPECT_EQ(g_cover_saw, 1);
  EXPECT_EQ(g_parent_saw, 1);
  RemoveWindowSubclass(parent, Cover, 1);
  SendMessageA(parent, WM_COMMAND, 1, 0);
  EXPECT_EQ(g_cover_saw, 1);
  EXPECT_EQ(g_parent_saw, 2);
  // A control made again on the same parent is served again.
  Recorder again(parent);
  EXPECT_EQ(Command(parent, again), 7);
  DestroyWindow(parent);
}

}  // namespace
