// The steps that check what a player hears and sees beyond fields: audio, animators, materials,
// the scene's render settings and the ads on screen.
#include <algorithm>

#include "host/ads/ad_presentation.h"
#include "host/anim/animator.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/core/game_object.h"
#include "host/render/material.h"
#include "host/render/render_settings.h"
#include "host/render/renderer.h"
#include "host/render/shader.h"
#include "scenario_player.h"

namespace strandfall {

namespace {

// Checks sound, animation, materials, render settings and ads by reading the engine's state
// without changing it or running frames. Each step first passes its map through NeedKeys, then
// finds the system or component it needs, and compares the keys that were given one after another;
// the first mismatch ends the step. Most values are turned into nodes and handed to Expect, which
// applies the tolerance, while playing clips and full-screen ads are compared by hand because they
// have special forms.
host::DataNode Text(const std::string& s) { return host::DataNode::Scalar(s); }
// Written as the words true and false so Expect can compare a flag like other scalar values.
host::DataNode Flag(bool b) { return Text(b ? "true" : "false"); }

// Without this a misspelt key would be skipped by the Find calls and the step would pass
// unchecked. It also makes sure the argument is a map, which the callers rely on. It looks at key
// names only; values are checked where they are used.
void NeedKeys(const host::DataNode& a, const char* step, std::initializer_list<const char*> keys) {
  if (!a.IsMap()) Fail(std::string(step) + " is a map of what to check");
  for (auto& entry : a.entries()) {
    const std::string& key = entry.first;  // a plain name: clang 14 cannot capture a binding
    const host::DataNode& value = entry.second;
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
      std::string known;
      for (const char* k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
      FailAt(value, "unknown key '" + key + "' in " + step + " (" + known + ")");
    }
  }
}

}  // namespace

// Covers two separate things: the master volume and global pause, which need no object, and one
// AudioSource, which does. Both may be checked in one step. With an object and nothing else, the
// step only checks that the object has an AudioSource.
void ScenarioPlayer::ExpectAudio(const host::DataNode& a) {
  NeedKeys(a, "expect_audio", {"object", "playing", "one_shots", "volume", "paused", "tolerance"});
  host::AudioSystem* audio = host::AudioSystem::Find();
  if (!audio) Fail("the engine has no audio system");
  // Only the volume uses it; flags, clip names and counts are compared exactly.
  double tolerance = ToleranceOf(a);
  // The listener: master volume and global pause.
  if (const host::DataNode* v = a.Find("volume"))
    Expect(*v, Text(FormatNumber(audio->volume())), tolerance, "the master volume");
  if (const host::DataNode* p = a.Find("paused")) Expect(*p, Flag(audio->paused()), 0, "the global audio pause");
  const host::DataNode* object = a.Find("object");
  // A step without an object must name volume or paused, so a map holding only a tolerance is
  // refused.
  if (!object) {
    if (a.Find("playing") || a.Find("one_shots")) Fail("playing and one_shots need the object of the AudioSource");
    if (!a.Find("volume") && !a.Find("paused"))
      Fail("expect_audio checks {object, playing, one_shots} or {volume, paused}");
    return;
  }
  std::string path = NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  auto* source = go.GetComponent<host::AudioSource>();
  if (!source) Fail("'" + path + "' has no AudioSource", "an AudioSource", "none");
  if (const host::DataNode* want = a.Find("playing")) {
    bool playing = source->isPlaying();
    // A source may have no clip, in which case the name is empty.
    std::string clip = source->clip ? source->clip->name() : "";
    bool flag;
    std::string found = playing ? clip : "nothing";
    // The order decides what a word means: none first, then true or false, then a clip name or
    // pattern. So none and false both ask for silence, and a clip with one of these names can be
    // asked for only through a pattern.
    if (want->IsScalar() && want->scalar() == "none") {
      if (playing) Fail(path + " plays " + clip + ", expected nothing", "nothing", clip);
    } else if (want->AsBool(flag)) {
      if (playing != flag)
        Fail(path + (playing ? " plays " + clip : " plays nothing"), flag ? "playing" : "nothing", found);
    } else if (!playing || !TextMatches(*want, clip)) {
      Fail(path + (playing ? " plays " + clip : " plays nothing") + ", expected " + Describe(*want), Describe(*want),
           found);
    }
  }
  if (const host::DataNode* shots = a.Find("one_shots")) {
    if (!shots->IsMap() || shots->entries().empty()) FailAt(*shots, "one_shots is a map of clip names to counts");
    // Taken once, so all the counts below describe the same moment.
    std::vector<host::AudioSystem::VoiceView> voices = audio->Voices();
    for (auto& [clip, want] : shots->entries()) {
      if (!IsRange(want)) NeedWhole(want, "the count of " + clip, 0, 1000000);
      // Counts only one-shots started on this very source. With two Step one-shots here, a third
      // on another object and Step also as the source's main clip, n is 2. The clip name is
      // captured by copy because it is a structured binding.
      long n = std::count_if(voices.begin(), voices.end(), [&, c = clip](const host::AudioSystem::VoiceView& v) {
        return v.oneShot && v.source == source && v.clip == c;
      });
      // A clip with no voice gives 0, so {Step: 0} checks that it is not sounding.
      Expect(want, Text(std::to_string(n)), 0, path + " one-shots of " + clip + " sounding");
    }
  }
}

// State, clip and in_transition can be given together and are checked in that order, followed by
// one parameter with its value. At least one check must be named beside the object.
void ScenarioPlayer::ExpectAnimator(const host::DataNode& a) {
  NeedKeys(a, "expect_animator", {"object", "state", "clip", "in_transition", "parameter", "value", "tolerance"});
  std::string path = NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  auto* animator = go.GetComponent<host::Animator>();
  if (!animator) Fail("'" + path + "' has no Animator", "an Animator", "none");
  // Must come before the checks below: they ask for the current state, and the parameter lookup
  // goes through the controller pointer.
  if (!animator->hasController()) Fail("the Animator of '" + path + "' has no controller", "a controller", "none");
  if (const host::DataNode* s = a.Find("state")) Expect(*s, Text(animator->currentStateName()), 0, path + " state");
  if (const host::DataNode* c = a.Find("clip")) Expect(*c, Text(animator->currentClipName()), 0, path + " clip");
  if (const host::DataNode* t = a.Find("in_transition"))
    Expect(*t, Flag(animator->IsInTransition()), 0, path + " in transition");
  if (const host::DataNode* p = a.Find("parameter")) {
    if (!p->IsScalar()) FailAt(*p, "parameter is a parameter's name");
    const auto& params = animator->runtimeAnimatorController->parameters();
    auto it = std::find_if(params.begin(), params.end(), [&](const auto& q) { return q.name == p->scalar(); });
    // Reading an unknown name could look like a real value, so the name is looked up first and the
    // message lists those the controller has.
    if (it == params.end()) {
      std::string known;
      for (const auto& q : params) known += (known.empty() ? "" : ", ") + q.name;
      FailAt(*p, "the controller of '" + path + "' has no parameter '" + p->scalar() + "' (parameters: " + known + ")");
    }
    host::DataNode got;
    switch (it->type) {
      case host::AnimatorControllerParameterType::Float:
        got = Text(FormatNumber(animator->GetFloat(it->name)));
        break;
      case host::AnimatorControllerParameterType::Int:
        got = Text(std::to_string(animator->GetInteger(it->name)));
        break;
      // Parameters that are neither Float nor Int are read as flags, so their value is written
      // true or false.
      default:
        got = Flag(animator->GetBool(it->name));
        break;
    }
    // A parameter must come with a value; there is no form that only checks that the parameter
    // exists.
    Expect(Need(a, "value"), got, ToleranceOf(a), path + " parameter " + it->name);
  } else if (a.Find("value")) {
    // A value without a parameter is refused, since nothing would compare it.
    Fail("value goes with parameter: {object, parameter: Speed, value: 2}");
  } else if (!a.Find("state") && !a.Find("clip") && !a.Find("in_transition")) {
    Fail("expect_animator checks state, clip, in_transition or a parameter's value");
  }
}

// Picks a material by slot, 0 unless given, reads one property into a node and compares it. The
// property can be name, shader, a texture's .offset or .scale, or a color, float or texture the
// material or its shader knows.
void ScenarioPlayer::ExpectMaterial(const host::DataNode& a) {
  NeedKeys(a, "expect_material", {"object", "slot", "property", "value", "tolerance"});
  std::string path = NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  auto* renderer = go.GetComponent<host::Renderer>();
  if (!renderer) Fail("'" + path + "' has no Renderer", "a Renderer", "none");
  int slot = 0;
  if (const host::DataNode* s = a.Find("slot")) slot = NeedWhole(*s, "slot", 0, 1000);
  auto materials = renderer->sharedMaterials();
  // An empty slot counts the same as one past the end. Both must be ruled out before the material
  // is dereferenced below.
  if (slot >= static_cast<int>(materials.size()) || !materials[slot])
    Fail(path + " has no material in slot " + std::to_string(slot), "a material", "none");
  const host::Material& m = *materials[slot];
  // Splits off a trailing part for PickComponent. The code below counts on .offset and .scale
  // staying in prop.field, as it looks for them there.
  FieldPath prop = SplitFieldPath(NeedString(a, "property"));
  std::string what = path + " material " + m.name() + " " + prop.text;
  host::DataNode got;
  const std::string& name = prop.field;
  // A texture is known if the material sets it or the shader declares it as a texture. Checking
  // this first keeps a misspelt name from being compared with some default offset or scale.
  auto texture = [&](const std::string& tex) -> const host::ShaderProperty* {
    const host::Shader* shader = m.shader();
    const host::ShaderProperty* sp = shader ? shader->FindProperty(tex) : nullptr;
    bool set = std::any_of(m.textures().begin(), m.textures().end(), [&](const auto& t) { return t.name == tex; });
    if (!set && (!sp || sp->type != host::ShaderPropertyType::Texture))
      Fail(path + " material " + m.name() + " has no texture " + tex, "texture " + tex, "none");
    return sp;
  };
  // The name must be longer than the suffix, so some texture name is left in front. For
  // _MainTex.offset, 15 characters with a suffix of 7, the comparison starts at 8.
  auto ends = [&](const char* suffix) {
    std::string s = suffix;
    return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  // The words name and shader are taken before the property lookup, so a shader property with one
  // of these names can't be reached.
  if (name == "name") {
    got = Text(m.name());
  } else if (name == "shader") {
    got = Text(m.shader() ? m.shader()->name() : "none");
  } else if (ends(".offset") || ends(".scale")) {
    // Cuts at the last dot: _MainTex.offset gives _MainTex.
    std::string tex = name.substr(0, name.rfind('.'));
    texture(tex);
    got = host::FieldCodec<host::Vector2>::Write(ends(".offset") ? m.GetTextureOffset(tex) : m.GetTextureScale(tex));
  } else {
    const host::Shader* shader = m.shader();
    const host::ShaderProperty* sp = shader ? shader->FindProperty(name) : nullptr;
    auto has = [&](const auto& list) {
      return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
    };
    // For each kind, a value set on the material or a declaration in the shader is enough, so a
    // declared property can be checked before anything sets it. Colors are tried first, then
    // floats. Other declared properties are read as textures, where an empty name becomes none. A
    // name that neither side knows fails.
    if (has(m.colors()) || (sp && sp->type == host::ShaderPropertyType::Color))
      got = host::FieldCodec<host::Color>::Write(m.GetColor(name));
    else if (has(m.floats()) || (sp && sp->type == host::ShaderPropertyType::Float))
      got = Text(FormatNumber(m.GetFloat(name)));
    else if (has(m.textures()) || sp)
      got = Text(m.GetTexture(name).empty() ? "none" : m.GetTexture(name));
    else
      Fail(path + " material " + m.name() + " has no property " + name, "property " + name, "none");
  }
  Expect(Need(a, "value"), PickComponent(got, prop), ToleranceOf(a), what);
}

void ScenarioPlayer::ExpectRenderSettings(const host::DataNode& a) {
  NeedKeys(a, "expect_render_settings",
           {"fog", "fogColor", "fogMode", "fogDensity", "fogStartDistance", "fogEndDistance", "ambientLight", "skybox",
            "tolerance"});
  if (a.entries().empty()) Fail("expect_render_settings names what to check: {fog: true, ambientLight: [...]}");
  double tolerance = ToleranceOf(a);
  for (auto& [key, want] : a.entries()) {
    host::DataNode got;
    // It is a setting for the comparisons, not something to compare; it was read before the loop,
    // so its place in the map does not matter.
    if (key == "tolerance") continue;
    if (key == "fog")
      got = Flag(host::RenderSettings::fog());
    else if (key == "fogColor")
      got = host::FieldCodec<host::Color>::Write(host::RenderSettings::fogColor());
    else if (key == "fogMode")
      got = host::FieldCodec<host::FogMode>::Write(host::RenderSettings::fogMode());
    else if (key == "fogDensity")
      got = Text(FormatNumber(host::RenderSettings::fogDensity()));
    else if (key == "fogStartDistance")
      got = Text(FormatNumber(host::RenderSettings::fogStartDistance()));
    else if (key == "fogEndDistance")
      got = Text(FormatNumber(host::RenderSettings::fogEndDistance()));
    else if (key == "ambientLight")
      got = host::FieldCodec<host::Color>::Write(host::RenderSettings::ambientLight());
    else {
      // Only skybox gets here, because NeedKeys has refused unknown keys. A key added to that list
      // also needs a branch above, or it would be compared with the skybox name.
      host::Ref<host::Material> sky = host::RenderSettings::skybox();
      got = Text(sky ? sky->name() : "none");
    }
    Expect(want, got, tolerance, "the render settings' " + key);
  }
}

// Banners and full-screen ads are kept apart: several banners can be up at once and are counted,
// while the overlay holds a single ad that either fits the description or does not. Network,
// advertiser and position narrow the search when they are given.
void ScenarioPlayer::ExpectAd(const host::DataNode& a) {
  NeedKeys(a, "expect_ad", {"kind", "network", "shown", "count", "position", "advertiser"});
  const host::ads::AdPresentation* screen = host::ads::CurrentAdPresentation();
  if (!screen) Fail("the engine has no ad network");
  const host::DataNode& kindNode = Need(a, "kind");
  auto kind = host::ads::AdKindFromName(kindNode.scalar());
  if (!kind) FailAt(kindNode, "kind is banner, interstitial, rewarded or rewarded_interstitial");
  std::optional<host::ads::Network> network;
  if (const host::DataNode* n = a.Find("network")) {
    network = host::ads::NetworkFromName(n->scalar());
    if (!network) FailAt(*n, "network is mobile, video or mediation");
  }
  const host::DataNode* advertiser = a.Find("advertiser");
  // Leaving shown out asks for the ad to be on screen.
  bool shown = true;
  if (const host::DataNode* s = a.Find("shown"); s && !s->AsBool(shown)) FailAt(*s, "shown is true or false");
  std::string what = std::string(host::ads::ToString(*kind)) + " ad";
  if (*kind == host::ads::AdKind::Banner) {
    // Any other network is refused as a mistake in the scenario; with shown: false it would
    // otherwise pass without checking anything.
    if (network && *network != host::ads::Network::Mobile)
      FailAt(*a.Find("network"), "banners come from the mobile network only");
    std::optional<host::ads::AdPosition> position;
    if (const host::DataNode* p = a.Find("position")) {
      // Names are compared with ToString of each position, so a new position must be added to this
      // list and to the message below. No match leaves position empty, which is told apart from a
      // step that gives no position because this code runs only when the key is there.
      for (auto pos : {host::ads::AdPosition::Top, host::ads::AdPosition::Bottom, host::ads::AdPosition::TopLeft,
                       host::ads::AdPosition::TopRight, host::ads::AdPosition::BottomLeft,
                       host::ads::AdPosition::BottomRight, host::ads::AdPosition::Center})
        if (p->scalar() == host::ads::ToString(pos)) position = pos;
      if (!position) FailAt(*p, "position is top, bottom, top_left, top_right, bottom_left, bottom_right or center");
    }
    long n = std::count_if(screen->banners.begin(), screen->banners.end(), [&](const host::ads::BannerStrip& b) {
      return (!position || b.position == *position) && (!advertiser || TextMatches(*advertiser, b.advertiser));
    });
    std::string found = std::to_string(n) + " banner" + (n == 1 ? "" : "s") + " on screen";
    // A count replaces shown, which is then not compared. Without a count, one matching banner is
    // enough for shown: true, and shown: false needs none.
    if (const host::DataNode* c = a.Find("count")) {
      if (!IsRange(*c)) NeedWhole(*c, "count", 0, 1000);
      Expect(*c, Text(std::to_string(n)), 0,
             "the banners on screen" + std::string(position ? " at " + a.Find("position")->scalar() : ""));
    } else if ((n > 0) != shown) {
      Fail(found + ", expected " + (shown ? "one or more" : "none"), shown ? "a banner on screen" : "no banner", found);
    }
    return;
  }
  if (a.Find("count") || a.Find("position"))
    Fail("count and position are for banners; one full-screen ad shows at a time");
  const host::ads::AdOverlay& o = screen->overlay;
  // The overlay must fit everything given. With an interstitial up, kind: rewarded does not match,
  // so shown: false passes and shown: true fails with the interstitial named as what was found.
  bool match = o.showing && o.kind == *kind && (!network || o.network == *network) &&
               (!advertiser || TextMatches(*advertiser, o.advertiser));
  std::string found = o.showing ? std::string(host::ads::ToString(o.kind)) + " ad of the " +
                                      host::ads::ToString(o.network) + " network by " + o.advertiser + " on screen"
                                : "no full-screen ad on screen";
  std::string wanted = what + (network ? std::string(" of the ") + host::ads::ToString(*network) + " network" : "");
  if (match != shown)
    Fail(shown ? "no " + wanted + " on screen: " + found : "a " + wanted + " is on screen",
         (shown ? "" : "no ") + wanted + " on screen", found);
}

}  // namespace strandfall
