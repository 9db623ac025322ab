/*
 * Checks that an Error caught as std::exception returns exactly its message.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

TEST(Error, CarriesOnlyItsMessage) {
  try {
    throw Error("Key not found");
  } catch (const std::exception& e) {
    EXPECT_STREQ("Key not found", e.what());
  }
}
