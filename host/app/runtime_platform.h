#pragma once
// The platform the game believes it runs on (the desktop and headless builds are LinuxPlayer;
// tests may pose as a phone).
namespace host {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, IPhonePlayer, Android };

const char* RuntimePlatformName(RuntimePlatform platform);

}  // namespace host
