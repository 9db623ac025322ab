// What a screen reader learns of the window: each control's accessible object, asked from outside
// through AccessibleObjectFromWindow, the way assistive technology asks.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

#include "e2e/accessible_reader.h"
#include "e2e/flow_support.h"
#include "e2e/settings_key.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

// Names the listed bits of s in the table's order, joined by ", ". Bits outside the table are left
// out, and a state with none of the listed bits gives "-". Example: focused and focusable both set
// read "focused, focusable".
std::string StateText(long s) {
  std::string t;
  const std::pair<long, const char*> names[] = {
      {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
      {STATE_SYSTEM_CHECKED, "checked"},         {STATE_SYSTEM_READONLY, "read-only"},
      {STATE_SYSTEM_FOCUSABLE, "focusable"},     {STATE_SYSTEM_LINKED, "linked"},
      {STATE_SYSTEM_INVISIBLE, "invisible"},     {STATE_SYSTEM_OFFSCREEN, "offscreen"},
      {STATE_SYSTEM_COLLAPSED, "collapsed"},     {STATE_SYSTEM_HASPOPUP, "has popup"}};
  for (const auto& [bit, name] : names)
    if (s & bit) t += std::string(t.empty() ? "" : ", ") + name;
  return t.empty() ? "-" : t;
}

// Writes one row of a pipe table to standard output. A value is printed in quotes and a missing
// one as -, so "" and no value read differently.
void Print(const char* control, const Read& r) {
  std::cout << "| " << control << " | " << r.role << " | \"" << r.name << "\" | " << StateText(r.state) << " | "
            << (r.value ? "\"" + *r.value + "\"" : std::string("-")) << " | "
            << (r.shortcut.empty() ? "-" : r.shortcut) << " |\n";
}

// What one control must answer. Every bit of state_on must be set and every bit of state_off must
// be clear; bits in neither are not checked.
struct Expected {
  const char* label;
  Control control;
  long role;
  const char* name;  // nullptr: the control's own text
  std::optional<std::string> value;
  long state_on, state_off;
  const char* shortcut;
};

// The suite's environment makes the COM apartment the readers need.
class Accessibility : public ::testing::Test {};

TEST_F(Accessibility, EachControlTellsItsRoleNameStateAndValue) {
  DeleteSettingsKey();
  Program program;
  MainWindow window(program);
  ASSERT_TRUE(WindowHasControls(program));
  const std::string documents = DocumentsFolder();
  // The server and port fields are expected to be unavailable and the proxy box unchecked; the
  // second test checks that checking the box lifts this for the server field.
  const Expected table[] = {
      {"Start", Control::StartAdvToolButton, ROLE_SYSTEM_PUSHBUTTON, "Start", std::nullopt, 0,
       STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE, "Alt+S"},
      {"Stop", Control::StopButton, ROLE_SYSTEM_PUSHBUTTON, "Stop", std::nullopt, STATE_SYSTEM_UNAVAILABLE, 0, "Esc"},
      {"Use HTTP proxy", Control::ProxyALCheckBox, ROLE_SYSTEM_CHECKBUTTON, "Use HTTP proxy", std::nullopt,
       STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE, ""},
      {"format list", Control::AviALComboBox, ROLE_SYSTEM_COMBOBOX, "Save As", "AVI", STATE_SYSTEM_FOCUSABLE,
       STATE_SYSTEM_UNAVAILABLE, ""},
      {"link field", Control::LinkAdvEdit, ROLE_SYSTEM_TEXT, "Link", "", STATE_SYSTEM_FOCUSABLE,
       STATE_SYSTEM_READONLY | STATE_SYSTEM_UNAVAILABLE, ""},
      {"folder field", Control::SaveAdvDirectoryEdit, ROLE_SYSTEM_TEXT, "Save To", documents,
       STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE, ""},
      {"server field", Control::ServerALEdit, ROLE_SYSTEM_TEXT, "Server", "", STATE_SYSTEM_UNAVAILABLE,
       STATE_SYSTEM_READONLY, ""},
      {"port field", Control::PortALEdit, ROLE_SYSTEM_TEXT, "Port", "", STATE_SYSTEM_UNAVAILABLE,
       STATE_SYSTEM_READONLY, ""},
      {"site link", Control::SiteLabel, ROLE_SYSTEM_LINK, nullptr, std::nullopt, STATE_SYSTEM_LINKED,
       STATE_SYSTEM_UNAVAILABLE, ""},
      {"partner link", Control::PartnerLink, ROLE_SYSTEM_LINK, nullptr, std::nullopt, STATE_SYSTEM_LINKED,
       STATE_SYSTEM_INVISIBLE, ""},
      {"Open ...", Control::OpenLabel, ROLE_SYSTEM_LINK, "Open ...", std::nullopt, STATE_SYSTEM_LINKED,
       STATE_SYSTEM_UNAVAILABLE, ""},
      {"status bar", Control::MainStatusBar, ROLE_SYSTEM_STATUSBAR, "", std::nullopt, 0, 0, ""},
  };
  std::cout << "| control | role | name | state | value | shortcut |\n";
  for (const Expected& e : table) {
    const HWND hwnd = window.Find(e.control);
    Reader reader(hwnd);
    ASSERT_TRUE(reader.ok()) << e.label;
    const Read r = reader.Get();
    Print(e.label, r);
    EXPECT_EQ(r.role, e.role) << e.label;
    // With no expected name, the accessible name must equal the control's window text, which is
    // read here from outside the program.
    EXPECT_EQ(r.name, e.name ? std::string(e.name) : WindowText(hwnd)) << e.label;
    // Both sides are optional: nullopt needs get_accValue to give no value, while "" needs it to
    // give an empty one.
    EXPECT_EQ(r.value, e.value) << e.label;
    EXPECT_EQ(r.state & e.state_on, e.state_on) << e.label << ": " << StateText(r.state);
    // The failure message lists the state names that were actually read, through StateText.
    EXPECT_EQ(r.state & e.state_off, 0) << e.label << ": " << StateText(r.state);
    EXPECT_EQ(r.shortcut, e.shortcut) << e.label;
  }

  // The status bar's panels read as texts of their own.
  Reader bar(window.Find(Control::MainStatusBar));
  ASSERT_EQ(bar.ChildCount(), 4);
  const std::string panels[] = {"Version: 2.4.1.0", "0%", "  ", ""};
  // Children are numbered from 1, because 0 (CHILDID_SELF) is the bar itself; the printed label
  // counts panels from 0.
  for (long i = 1; i <= 4; ++i) {
    const Read panel = bar.Get(i);
    Print(("status panel " + std::to_string(i - 1)).c_str(), panel);
    EXPECT_EQ(panel.role, ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(panel.name, panels[i - 1]);
  }
  EXPECT_TRUE(program.Close());
}

// The readers are made before the changes and used again afterwards; each Get calls the object's
// methods anew, so it must see the control's current state and value.
TEST_F(Accessibility, StateAndValueFollowTheControls) {
  DeleteSettingsKey();
  Program program;
  MainWindow window(program);
  ASSERT_TRUE(WindowHasControls(program));
  Reader box(window.Find(Control::ProxyALCheckBox));
  Reader server(window.Find(Control::ServerALEdit));
  Reader format(window.Find(Control::AviALComboBox));
  ASSERT_TRUE(box.ok() && server.ok() && format.ok());

  window.MouseClick(Control::ProxyALCheckBox);
  // Waits for the window's own checked state first, so the accessible state is read only after the
  // click has taken effect.
  ASSERT_TRUE(WaitUntil([&] { return window.Checked(Control::ProxyALCheckBox); }));
  EXPECT_TRUE(box.Get().state & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(server.Get().state & STATE_SYSTEM_UNAVAILABLE);
  // The field's new text must show up as its accessible value, and the format list must likewise
  // report its new selection.
  window.SetText(Control::ServerALEdit, "proxy.local");
  EXPECT_EQ(server.Get().value, "proxy.local");
  window.SetFormat(kFlv);
  EXPECT_EQ(format.Get().value, "FLV");
  EXPECT_TRUE(program.Close());
}

}  // namespace
}  // namespace e2e
