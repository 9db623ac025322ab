// The one owner of closable handles: each handle is closed exactly once whichever way it leaves
// (end of scope, Reset, being moved over), the "none" value never, and a real kernel handle is
// really closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace {

// Handles are numbers; -1 means none, as INVALID_HANDLE_VALUE does for files, so a test would see
// an owner that treats 0 as none.
std::vector<int>& Closed() {
  static std::vector<int> closed;
  return closed;
}

struct CountedTraits {
  using Value = int;
  static Value None() { return -1; }
  static void Close(Value handle) { Closed().push_back(handle); }
};
using Counted = UniqueHandle<CountedTraits>;

class UniqueHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { Closed().clear(); }
};

TEST_F(UniqueHandleTest, EachHandleIsClosedOnceWhicheverWayItLeaves) {
  {
    Counted a(0);  // 0 is a handle like any other here
    Counted b(std::move(a));
    EXPECT_FALSE(a);
    Counted c(2);
    c = std::move(b);  // 2 goes now, 0 moves on
    EXPECT_EQ(Closed(), std::vector<int>{2});
    Counted& same = c;
    c = std::move(same);
    EXPECT_EQ(c.get(), 0) << "a move onto itself keeps the handle";
    c.Reset(3);
    EXPECT_EQ(Closed(), (std::vector<int>{2, 0}));
  }
  EXPECT_EQ(Closed(), (std::vector<int>{2, 0, 3}));
}

TEST_F(UniqueHandleTest, TheNoneValueIsNeverClosed) {
  {
    Counted empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), -1);
    Counted failed(-1);
    failed.Reset();
    Counted taken(std::move(empty));
  }
  EXPECT_TRUE(Closed().empty());
}

TEST(KernelHandleTest, ClosesTheSystemsHandle) {
  HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  DWORD flags = 0;
  { const KernelHandle event(raw); }
  EXPECT_FALSE(GetHandleInformation(raw, &flags)) << "the event is still open";
  EXPECT_FALSE(KernelHandle());
  EXPECT_FALSE(FileHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
