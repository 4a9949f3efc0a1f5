/*
 * Maps each platform value to a fixed string literal, which callers may keep and need not free.
 */
#include "host/app/runtime_platform.h"

namespace host {

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::Android:
      return "Android";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

}  // namespace host
