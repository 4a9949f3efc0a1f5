/*
 * Forwards each static call to the ApplicationService of the current engine and keeps no state of
 * its own, so a quit request or a platform set for testing lasts only as long as that engine's
 * service.
 */
#include "host/app/application.h"

#include "host/app/application_service.h"

namespace host {

void Application::Quit() { ApplicationService::Get().RequestQuit(); }
bool Application::quitRequested() { return ApplicationService::Get().quitRequested(); }
bool Application::OpenURL(const std::string& url) { return ApplicationService::Get().OpenURL(url); }
bool Application::isDebugBuild() { return ApplicationService::Get().developmentBuild(); }
RuntimePlatform Application::platform() { return ApplicationService::Get().platform(); }
void Application::SetPlatformForTesting(RuntimePlatform platform) { ApplicationService::Get().SetPlatform(platform); }
std::string Application::identifier() { return ApplicationService::Get().identifier(); }

}  // namespace host
