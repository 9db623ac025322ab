#pragma once
// Runs an action when the scope it guards is left, by any path: the one scope guard of the program,
// for a step undone on every path (a state put back, a helper released before what it was given).
// The action must not throw: it may run while an exception leaves the scope.
#include <utility>

template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action_(); }

 private:
  Action action_;
};
