// The suite's scratch folder goes at the end of the run, whatever the flows left in it.
#include <gtest/gtest.h>

#include "e2e/files.h"

namespace {

class ScratchEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { e2e::RemoveScratch(); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);

}  // namespace
