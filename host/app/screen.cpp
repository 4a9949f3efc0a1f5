#include "host/app/screen.h"

#include "host/app/application_service.h"

namespace host {

int Screen::width() { return ApplicationService::Get().screenWidth(); }
int Screen::height() { return ApplicationService::Get().screenHeight(); }
void Screen::SetResolution(int width, int height) { ApplicationService::Get().SetResolution(width, height); }
int Screen::sleepTimeout() { return ApplicationService::Get().sleepTimeout(); }
void Screen::SetSleepTimeout(int timeout) { ApplicationService::Get().SetSleepTimeout(timeout); }


}  // namespace host
