// The steps that check scenes, objects, fields, labels, preferences, the log and the clock.
#include <optional>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/devtools/live_objects.h"
#include "host/prefs/preference_store.h"
#include "host/scene/scene.h"
#include "scenario_player.h"

namespace strandfall {

namespace {

// Compares the engine's present state with what a step asks for and fails on the first difference.
// Values found are mostly turned into text nodes, so the shared matchers can hold them against a
// plain value, a range or a pattern. No step here runs a frame; they see what the acting steps
// before them left behind. The log steps share QueryOf and Hit and search all the lines the
// session's log holds, not just those written since the previous step.
host::DataNode Text(const std::string& s) { return host::DataNode::Scalar(s); }

// Without a level the result is empty, which Hit takes as any level, and name stays empty so the
// message leaves the level out. An unknown level fails the step instead of widening the search.
std::optional<host::LogLevel> LevelOf(const host::DataNode& args, std::string& name) {
  const host::DataNode* l = args.IsMap() ? args.Find("level") : nullptr;
  if (!l) return std::nullopt;
  name = l->scalar();
  if (name == "info") return host::LogLevel::Info;
  if (name == "warning") return host::LogLevel::Warning;
  if (name == "error") return host::LogLevel::Error;
  FailAt(*l, "level is info, warning or error");
}

// A log line to look for: "fragment", {regex: pattern}, or {text: fragment or {regex}, level}.
struct LogQuery {
  // Either a scalar fragment or a map holding a regex; FragmentMatches and IsPattern tell them
  // apart.
  host::DataNode text;
  std::optional<host::LogLevel> level;
  std::string what;  // for messages
};

// Brings the accepted spellings to one form, so matching and messages need not know how the line
// was written. The map forms may carry a level; a count beside them is left for ExpectLog to read.
LogQuery QueryOf(const host::DataNode& a) {
  LogQuery q;
  std::string levelName;
  if (a.IsScalar() || IsPattern(a)) {
    q.text = a;
  } else if (a.IsMap() && a.Find("text")) {
    q.text = *a.Find("text");
    q.level = LevelOf(a, levelName);
  } else if (a.IsMap() && a.Find("regex")) {  // {regex, level, count}
    // Only the regex is copied into a new map, which keeps level and count out of the pattern.
    // Passing a.where() keeps the place in the scenario file for error reports.
    q.text = host::DataNode::Map(a.where());
    q.text.Set("regex", *a.Find("regex"));
    q.level = LevelOf(a, levelName);
  } else {
    FailAt(a, "a log line is \"fragment\", {regex: pattern} or {text: fragment, level: error}");
  }
  // For {text: boom, level: error} this gives: error log line with "boom".
  q.what = (levelName.empty() ? "" : levelName + " ") + "log line " +
           (IsPattern(q.text) ? Describe(q.text) : "with \"" + q.text.scalar() + "\"");
  return q;
}

bool Hit(const LogQuery& q, const host::LogLine& line) {
  return (!q.level || line.level == *q.level) && FragmentMatches(q.text, line.text);
}

}  // namespace

void ScenarioPlayer::ExpectScene(const host::DataNode& a) {
  host::Scene* s = engine_.activeScene();
  // With no active scene the text is "none", so expect_scene: none can ask for that state. The
  // index form below fails without a scene, whatever the index.
  std::string found = s ? s->name() : "none";
  int index;
  if (a.AsInt(index)) {
    if (!s || s->buildIndex() != index)
      Fail("the current scene is " + found + " (build index " + std::to_string(s ? s->buildIndex() : -1) + ")",
           "build index " + a.scalar(), found);
    return;
  }
  if (!a.IsScalar() && !IsPattern(a)) Fail("expect_scene is a scene name, {regex: pattern} or a build index");
  if (!TextMatches(a, found)) Fail("the current scene is " + found, Describe(a), found);
}

void ScenarioPlayer::ExpectActive(const host::DataNode& a) {
  std::string path = NeedString(a, "object");
  bool want;
  if (!Need(a, "active").AsBool(want)) FailAt(Need(a, "active"), "'active' is true or false");
  // NeedObject is not used here because a missing object is a valid answer when active is false.
  host::GameObject* go = host::FindObjectInActiveOrLive(engine_, path);
  bool self = false;
  if (const host::DataNode* s = a.Find("self"); s && !s->AsBool(self)) FailAt(*s, "'self' is true or false");
  if (!go) {
    if (!want) return;  // not there counts as not shown
    Fail("no object '" + path + "'", path + " active", "no such object");
  }
  // By default an object counts as active only if its parents are too. With self: true only its
  // own switch counts, so a switched-on child under a switched-off parent passes as active.
  bool is = self ? go->activeSelf() : go->activeInHierarchy();
  if (is != want)
    Fail(path + " is " + (is ? "active" : "inactive"), path + (want ? " active" : " inactive"),
         is ? "active" : "inactive");
}

// Reads the field through its write function, narrows it to a part when the path names one
// (position.y), and leaves the comparison to Expect with the step's tolerance.
void ScenarioPlayer::ExpectField(const host::DataNode& a) {
  std::string path = NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  const host::TypeInfo* type = nullptr;
  host::Object& receiver = Receiver(go, a, type);
  FieldPath field = SplitFieldPath(NeedString(a, "field"));
  const host::FieldInfo* f = type->FindField(field.field);
  if (!f) FailAt(Need(a, "field"), "unknown field '" + field.field + "' on " + type->name);
  Expect(Need(a, "value"), PickComponent(f->write(receiver), field), ToleranceOf(a),
         path + " " + type->name + "." + field.text);
}

void ScenarioPlayer::ExpectText(const host::DataNode& a) {
  std::string path = NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  // Found by name in the type registry, so this code needs no UI header and can report a build
  // without the UI.
  const host::TypeInfo* text = host::TypeRegistry::Get().Find("Text");
  if (!text) Fail("the engine has no Text type (the UI is not built in)");
  host::Component* c = go.GetComponent(*text);
  if (!c) Fail("'" + path + "' has no Text", "a Text", "none");
  const host::FieldInfo* field = text->FindField("text");
  if (!field) Fail("Text has no text field");
  std::string got = field->write(*c).scalar();
  const host::DataNode& want = Need(a, "text");
  if (!TextMatches(want, got)) {
    std::string w = IsPattern(want) ? Describe(want) : "\"" + want.scalar() + "\"";
    Fail("the label " + path + " reads \"" + got + "\", expected " + w, w, "\"" + got + "\"");
  }
}

void ScenarioPlayer::ExpectPref(const host::DataNode& a) {
  if (!a.IsMap() || a.entries().empty()) Fail("expect_pref is a map of keys to whole numbers (or absent)");
  auto* prefs = host::PreferenceStore::Find();
  if (!prefs) Fail("the engine has no preference store");
  for (auto& [key, value] : a.entries()) {
    bool has = prefs->HasKey(key);
    // GetInt is asked only for keys that exist, so a default value can't be mistaken for a stored
    // one.
    std::string found = has ? std::to_string(prefs->GetInt(key)) : "absent";
    bool wantAbsent = value.IsScalar() && value.scalar() == "absent";
    // Checked before comparing, so a slip such as abset is reported as a bad value and not as a
    // preference that differs.
    if (!wantAbsent && !IsRange(value)) NeedWhole(value, key, INT32_MIN, INT32_MAX);
    // Absent is its own case on both sides. If 3 is wanted and the key is missing, has is false
    // and the step fails before Matches would be given the text "absent".
    bool ok = wantAbsent ? !has : has && Matches(value, Text(found), 0);
    if (!ok) {
      std::string want = wantAbsent ? "absent" : Describe(value);
      Fail("preference " + key + " is " + found + ", expected " + want, key + " = " + want, key + " = " + found);
    }
  }
}

// Counts the matching lines and sets what for the caller's message. When first is given it
// receives the earliest match, and it is left alone if nothing matches.
size_t ScenarioPlayer::CountLog(const host::DataNode& a, std::string& what, std::string* first) {
  LogQuery q = QueryOf(a);
  what = q.what;
  size_t n = 0;
  for (const host::LogLine& line : session_.log().Lines())
    if (Hit(q, line)) {
      if (n == 0 && first) *first = line.text;
      ++n;
    }
  return n;
}

void ScenarioPlayer::ExpectLog(const host::DataNode& a) {
  std::string what;
  size_t n = CountLog(a, what);
  // With a count the number must match it, exactly or within a range, and count: 0 asks for no
  // such line. Without one, a single match is enough.
  const host::DataNode* count = a.IsMap() ? a.Find("count") : nullptr;
  if (count) {
    if (!IsRange(*count)) NeedWhole(*count, "count", 0, INT32_MAX);
    if (!Matches(*count, Text(std::to_string(n)), 0))
      Fail(std::to_string(n) + " " + what + ", expected " + Describe(*count), Describe(*count) + " " + what,
           std::to_string(n));
    return;
  }
  if (n == 0) Fail("no " + what, what, "none");
}

void ScenarioPlayer::ExpectNoLog(const host::DataNode& a) {
  std::string what, first;
  size_t n = CountLog(a, what, &first);
  if (n > 0) Fail("found " + std::to_string(n) + " " + what + ", the first: " + first, "no " + what, first);
}

void ScenarioPlayer::ExpectLogOrder(const host::DataNode& a) {
  if (!a.IsSequence() || a.items().empty()) Fail("expect_log_order is a list of log lines, in the order they come");
  std::vector<LogQuery> queries;
  // All items are parsed before the search starts, so a malformed last item is reported even if
  // the first line is missing too.
  for (const host::DataNode& item : a.items()) queries.push_back(QueryOf(item));
  const auto& lines = session_.log().Lines();
  size_t next = 0;  // the first line the next query may match
  for (size_t k = 0; k < queries.size(); ++k) {
    size_t at = next;
    while (at < lines.size() && !Hit(queries[k], lines[at])) ++at;
    if (at == lines.size()) {
      bool earlier = false;
      for (size_t i = 0; i < next && !earlier; ++i) earlier = Hit(queries[k], lines[i]);
      // From the second query on, next is at least 1 and lines[next - 1] is the line the previous
      // query matched.
      std::string after = k == 0 ? "" : " after the " + queries[k - 1].what + " (\"" + lines[next - 1].text + "\")";
      Fail("no " + queries[k].what + after + (earlier ? "; there is one before it" : ""),
           queries[k].what + (k == 0 ? "" : " after the " + queries[k - 1].what), earlier ? "only before it" : "none");
    }
    // Moves past the matched line, so one line can't serve two queries: the same fragment listed
    // twice needs two lines.
    next = at + 1;
  }
}

void ScenarioPlayer::ExpectCount(const host::DataNode& a) {
  const host::DataNode* name = a.IsMap() ? a.Find("name") : nullptr;
  const host::DataNode* tag = a.IsMap() ? a.Find("tag") : nullptr;
  // True when both or neither are given; exactly one of the two must be there.
  if ((name != nullptr) == (tag != nullptr)) Fail("expect_count counts by name or by tag: {name: Guard, count: 3}");
  const host::DataNode& want = Need(a, "count");
  if (!IsRange(want)) NeedWhole(want, "count", 0, INT32_MAX);
  bool inactive = false;
  if (const host::DataNode* i = a.Find("inactive"); i && !i->AsBool(inactive))
    FailAt(*i, "'inactive' is true or false");
  size_t n = 0;
  for (auto& scene : engine_.scenes()) {
    // Template scenes are left out so that objects kept for copying do not add to the count of
    // those in play.
    if (!scene->live() || scene->role() == host::Scene::Role::Templates) continue;
    for (auto& go : scene->objects()) {
      // The list can hold empty slots, which must be skipped before the object is used.
      if (!go || (!inactive && !go->activeInHierarchy())) continue;
      if (name ? TextMatches(*name, go->name()) : TextMatches(*tag, go->tag())) ++n;
    }
  }
  std::string what = std::string(inactive ? "objects" : "active objects") + (name ? " named " : " tagged ") +
                     Describe(name ? *name : *tag);
  if (!Matches(want, Text(std::to_string(n)), 0))
    Fail(std::to_string(n) + " " + what + ", expected " + Describe(want), Describe(want) + " " + what,
         std::to_string(n));
}

// An inactive object still counts as there, unlike in expect_active with active: false, where both
// a missing and an inactive object pass.
void ScenarioPlayer::ExpectAbsent(const host::DataNode& a) {
  std::string path = a.IsScalar() ? a.scalar() : NeedString(a, "object");
  host::GameObject* go = host::FindObjectInActiveOrLive(engine_, path);
  const host::DataNode* c = a.IsMap() ? a.Find("component") : nullptr;
  if (!c) {
    if (go)
      Fail(path + " is there (" + (go->activeInHierarchy() ? "active" : "inactive") + ")", "no object " + path, path);
    return;
  }
  // A component is looked for on an object that is there: a misspelt path must not pass.
  if (!go) Fail("no object '" + path + "' to look for the component " + c->scalar() + " on", "object " + path, "none");
  if (!c->IsScalar()) FailAt(*c, "'component' is a component type name");
  const host::TypeInfo* type = host::TypeRegistry::Get().Find(c->scalar());
  // An unknown type name must fail here, since a component that can't exist would otherwise always
  // count as absent.
  if (!type || type->kind != host::TypeKind::Component) FailAt(*c, "unknown component type '" + c->scalar() + "'");
  if (go->GetComponent(*type))
    Fail(path + " has a component " + type->name, "no " + type->name + " on " + path, type->name);
}

void ScenarioPlayer::ExpectTimeScale(const host::DataNode& a) {
  // Limits a plain number to the same 0 to 100 that set_time_scale accepts; a range is left to
  // Expect.
  if (!IsRange(a)) NeedBounded(a, "expect_time_scale", 0, 100);
  Expect(a, Text(FormatNumber(engine_.clock().timeScale())), 1e-6, "the time scale");
}

}  // namespace strandfall
