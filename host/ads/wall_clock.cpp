/*
 * Turns Unix seconds into local calendar days by adding the UTC offset and dividing by the length
 * of a day.
 */
#include "host/ads/wall_clock.h"

#include <chrono>
#include <ctime>

namespace host::rewards {

namespace {
constexpr int64_t kDay = 86400;
// Rounds down, where C++ division rounds towards zero: second -1 falls on day -1, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t WallClock::DayNumber(int64_t atSeconds) const {
  return FloorDiv(atSeconds + UtcOffsetSeconds(atSeconds), kDay);
}

int64_t WallClock::SecondsUntilTomorrow() const {
  const int64_t now = NowSeconds();
  const int64_t local = now + UtcOffsetSeconds(now);
  // At exactly local midnight this gives a full 86400, not 0.
  return (FloorDiv(local, kDay) + 1) * kDay - local;
}

int64_t SystemWallClock::NowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::UtcOffsetSeconds(int64_t atSeconds) const {
  std::time_t t = static_cast<std::time_t>(atSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace host::rewards
