/*
 * Translates the ad enums to and from their text names, recognises the sample ad units and defines
 * the banner sizes. The name functions are thin wrappers over two templates that search a table of
 * name and value pairs. An enum that converts both ways uses one table for both, so the directions
 * cannot disagree. A new enumerator needs a row in its table, or it prints as "?" and cannot be
 * read by name.
 */
#include "host/ads/ad_types.h"

#include <algorithm>

namespace host::ads {

namespace {
// Taking the table by array reference lets the compiler deduce its length, so adding a row needs
// no count. Matching is exact and case-sensitive: "sdk" finds ReportThread::Sdk, while "SDK" gives
// nullopt.
template <class E, size_t N>
std::optional<E> FromName(std::string_view name, const std::pair<const char*, E> (&table)[N]) {
  for (const auto& [text, value] : table)
    if (name == text) return value;
  return std::nullopt;
}
const std::pair<const char*, Network> kNetworks[] = {
    {"mobile", Network::Mobile}, {"video", Network::Video}, {"mediation", Network::Mediation}};
const std::pair<const char*, AdKind> kKinds[] = {{"banner", AdKind::Banner},
                                                 {"interstitial", AdKind::Interstitial},
                                                 {"rewarded", AdKind::Rewarded},
                                                 {"rewarded_interstitial", AdKind::RewardedInterstitial}};
const std::pair<const char*, ViewerOutcome> kOutcomes[] = {{"finish", ViewerOutcome::Finish},
                                                           {"skip", ViewerOutcome::Skip},
                                                           {"close_early", ViewerOutcome::CloseEarly},
                                                           {"fail", ViewerOutcome::Fail},
                                                           {"viewer", ViewerOutcome::Viewer}};
const std::pair<const char*, ReportThread> kThreads[] = {{"main", ReportThread::Main}, {"sdk", ReportThread::Sdk}};
const std::pair<const char*, AdPosition> kPositions[] = {{"top", AdPosition::Top},
                                                         {"bottom", AdPosition::Bottom},
                                                         {"top_left", AdPosition::TopLeft},
                                                         {"top_right", AdPosition::TopRight},
                                                         {"bottom_left", AdPosition::BottomLeft},
                                                         {"bottom_right", AdPosition::BottomRight},
                                                         {"center", AdPosition::Center}};
// The result is a string literal even when no row matches, so callers can append it without a null
// check and must not free it.
template <class E, size_t N>
const char* NameOf(E value, const std::pair<const char*, E> (&table)[N]) {
  for (const auto& [text, v] : table)
    if (v == value) return text;
  return "?";
}
}  // namespace

const char* ToString(Network n) { return NameOf(n, kNetworks); }
const char* ToString(AdKind k) { return NameOf(k, kKinds); }
const char* ToString(ViewerOutcome o) { return NameOf(o, kOutcomes); }
const char* ToString(ReportThread t) { return NameOf(t, kThreads); }
const char* ToString(AdPosition p) { return NameOf(p, kPositions); }
std::optional<Network> NetworkFromName(std::string_view name) { return FromName(name, kNetworks); }
std::optional<AdKind> AdKindFromName(std::string_view name) { return FromName(name, kKinds); }
std::optional<ViewerOutcome> ViewerOutcomeFromName(std::string_view name) { return FromName(name, kOutcomes); }
std::optional<ReportThread> ReportThreadFromName(std::string_view name) { return FromName(name, kThreads); }

// The whole id has to match; a shared prefix is not enough.
bool SampleAdUnits::IsSample(std::string_view unitId) {
  return unitId == Banner || unitId == Interstitial || unitId == Rewarded || unitId == RewardedInterstitial;
}

// The values are width and height, which the banner layout reads as points, then the adaptive
// flag. With the flag false, a positive height is used as given.
const AdSize AdSize::Banner{320, 50, false};
const AdSize AdSize::MediumRectangle{300, 250, false};

// The zero height is a placeholder: RefreshPresentation works it out from the width because the
// flag is set. A width of 400 gives 62.5, rounded to 63 points.
AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) { return AdSize{width, 0, true}; }

}  // namespace host::ads
