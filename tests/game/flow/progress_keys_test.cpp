// The guarded cash change: additions hold at the 32-bit limits.
#include "game/flow/progress_keys.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/prefs/player_prefs.h"
#include "support/world.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(ProgressKeys, AddCurrencySaturates) {
  struct Row {
    int balance, amount, expected;
  };
  // The rows near the limits must stop there instead of wrapping: kMax - 3 plus 13 would pass the
  // top by 10, and kMin + 1 minus 5 would pass the bottom by 4. A negative amount is a withdrawal,
  // as in 100 - 100 = 0.
  for (Row r : {Row{0, 7, 7}, Row{100, 14, 114}, Row{kMax - 3, 13, kMax}, Row{kMax, 1, kMax}, Row{kMax, kMax, kMax},
                Row{100, -100, 0}, Row{kMin + 1, -5, kMin}}) {
    host::testing::World world;
    host::PlayerPrefs::SetInt("Currency", r.balance);
    EXPECT_EQ(ProgressKeys::AddCurrency(r.amount), r.expected) << r.balance << " + " << r.amount;
    EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), r.expected);
  }
}

}  // namespace
