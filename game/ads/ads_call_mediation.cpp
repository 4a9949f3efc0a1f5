/*
 * Hands start-up to the shared mediation instance when Start runs.
 */
#include "game/ads/ads_call_mediation.h"

#include "host/ads/ad_mediation.h"

void AdsCallMediation::Start() { host::ads::AdMediation::Instance().Initialize(); }
