// Tests of the shared thread hooks: which kinds exist, reference counts, and procedures that raise.
#include "toolbars/Tb2hook.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

std::vector<int> Calls;

void Raising(THookProcCode Code, HWND, WPARAM, LPARAM) {
  if (Code == hpGetMessage) {
    Calls.push_back(1);
    throw std::runtime_error("a procedure that fails");
  }
}

void Counting(THookProcCode Code, HWND, WPARAM, LPARAM LParam) {
  if (Code == hpGetMessage && reinterpret_cast<const MSG*>(LParam)->message == WM_USER + 77) {
    Calls.push_back(2);
  }
}

void PreDestroyOnly(THookProcCode, HWND, WPARAM, LPARAM) {}

class Tb2hook : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    Calls.clear();
  }
};

TEST_F(Tb2hook, OnlyTheKindsTheCodesNeedAreInstalled) {
  InstallHookProc(&Counting, {hpGetMessage});
  EXPECT_FALSE(HookKindInstalled(0));
  EXPECT_FALSE(HookKindInstalled(1));
  EXPECT_TRUE(HookKindInstalled(2));
  InstallHookProc(&PreDestroyOnly, {hpPreDestroy});
  EXPECT_TRUE(HookKindInstalled(1));
  UninstallHookProc(&PreDestroyOnly);
  EXPECT_FALSE(HookKindInstalled(1));
  UninstallHookProc(&Counting);
  EXPECT_FALSE(HookKindInstalled(2));
  EXPECT_EQ(HookProcCount(), 0);
}

TEST_F(Tb2hook, AProcedureInstalledTwiceNeedsTwoRemovals) {
  InstallHookProc(&Counting, {hpGetMessage});
  InstallHookProc(&Counting, {hpGetMessage});
  EXPECT_EQ(HookProcCount(), 1);
  UninstallHookProc(&Counting);
  EXPECT_TRUE(HookKindInstalled(2));
  EXPECT_EQ(HookProcCount(), 1);
  UninstallHookProc(&Counting);
  EXPECT_FALSE(HookKindInstalled(2));
  EXPECT_EQ(HookProcCount(), 0);
}

TEST_F(Tb2hook, AProcedureThatRaisesDoesNotStopTheOthers) {
  InstallHookProc(&Raising, {hpGetMessage});
  InstallHookProc(&Counting, {hpGetMessage});
  HWND Wnd = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 10, 10, 0, 0, nullptr, nullptr);
  PostMessage(Wnd, WM_USER + 77, 0, 0);
  MSG Msg;
  ASSERT_TRUE(PeekMessage(&Msg, Wnd, WM_USER + 77, WM_USER + 77, PM_REMOVE));
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.front(), 1);
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), 2), Calls.end());
  DestroyWindow(Wnd);
  UninstallHookProc(&Raising);
  UninstallHookProc(&Counting);
  EXPECT_EQ(HookProcCount(), 0);
}

// A window class of the layer's own, so that the windows the hook sees are real.
const char* PlainWindowClass() {
  static const bool Registered = [] {
    WNDCLASS WC;
    WC.lpfnWndProc = &DefWindowProc;
    WC.lpszClassName = "ZubHookTestWindow";
    return RegisterClass(&WC) != 0;
  }();
  (void)Registered;
  return "ZubHookTestWindow";
}

// (window, whether it still existed) for each window the pre-destroy procedure was told of.
std::vector<std::pair<HWND, bool>> Destroyed;

void RecordPreDestroy(THookProcCode Code, HWND Wnd, WPARAM, LPARAM) {
  if (Code == hpPreDestroy) {
    Destroyed.emplace_back(Wnd, IsWindow(Wnd) != FALSE);
  }
}

TEST_F(Tb2hook, PreDestroyReportsEachWindowBeingDestroyedWhileItStillExists) {
  Destroyed.clear();
  HWND Parent = CreateWindowEx(0, PlainWindowClass(), "parent", WS_POPUP, 0, 0, 40, 40, 0, 0, nullptr, nullptr);
  ASSERT_NE(Parent, 0u);
  // A popup it owns goes with it and is destroyed on its own account, so it is reported too.
  HWND Owned = CreateWindowEx(0, PlainWindowClass(), "owned", WS_POPUP, 0, 0, 10, 10, Parent, 0, nullptr, nullptr);
  ASSERT_NE(Owned, 0u);
  InstallHookProc(&RecordPreDestroy, {hpPreDestroy});
  ASSERT_TRUE(DestroyWindow(Parent));
  EXPECT_FALSE(IsWindow(Parent));
  EXPECT_FALSE(IsWindow(Owned));
  // The window asked for first, then the one it owns, each while it was still a window.
  EXPECT_EQ(Destroyed, (std::vector<std::pair<HWND, bool>>{{Parent, true}, {Owned, true}}));
  // Once the procedure is gone, nothing more is reported.
  UninstallHookProc(&RecordPreDestroy);
  Destroyed.clear();
  HWND Later = CreateWindowEx(0, PlainWindowClass(), "later", WS_POPUP, 0, 0, 10, 10, 0, 0, nullptr, nullptr);
  ASSERT_NE(Later, 0u);
  ASSERT_TRUE(DestroyWindow(Later));
  EXPECT_TRUE(Destroyed.empty());
}

}  // namespace
