#pragma once
// WallClock: the calendar time the rewards package counts days and waits on. The system one
// reads the computer's clock and local time zone; tests use ManualWallClock.
#include <cstdint>

namespace host::rewards {

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t NowSeconds() const = 0;  // seconds since 1970-01-01T00:00:00Z
  // Seconds to add to UTC for local time at that moment (time zones, summer time).
  virtual int UtcOffsetSeconds(int64_t atSeconds) const = 0;
  // The local calendar day of a moment, as days since 1970-01-01.
  int64_t DayNumber(int64_t atSeconds) const;
  int64_t Today() const { return DayNumber(NowSeconds()); }
  // Seconds from now until the next local midnight.
  int64_t SecondsUntilTomorrow() const;
};

class SystemWallClock : public WallClock {
 public:
  int64_t NowSeconds() const override;
  int UtcOffsetSeconds(int64_t atSeconds) const override;
};

class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(int64_t nowSeconds = 1767225600 /* 2026-01-01T00:00:00Z */, int utcOffset = 0)
      : now_(nowSeconds), offset_(utcOffset) {}
  int64_t NowSeconds() const override { return now_; }
  int UtcOffsetSeconds(int64_t) const override { return offset_; }
  void Set(int64_t nowSeconds) { now_ = nowSeconds; }
  void Advance(int64_t seconds) { now_ += seconds; }
  void SetUtcOffset(int seconds) { offset_ = seconds; }

 private:
  int64_t now_;
  int offset_;
};

}  // namespace host::rewards
