/*
 * Turns expectations and arguments written as data nodes into verdicts, checked numbers or
 * readable text. A mismatch comes back as false, while a malformed expectation or argument throws
 * Failed through Fail or FailAt. Matches tries ranges first, then patterns, scalars, null,
 * sequences and maps, recursing into containers; Describe recognises ranges and patterns through
 * the same IsRange and IsPattern tests. Field paths take two calls: SplitFieldPath separates the
 * component letter, then PickComponent applies it to a value.
 */
#include "scenario_values.h"

#include <cmath>
#include <cstdio>
// GCC 12 reports a false "may be used uninitialized" inside std::regex's own automaton when
// optimising with the sanitizers on; the warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif

namespace strandfall {

// The braces follow StepFailure's member order (expected, found, message, where), not the
// parameter order. The first three are all strings, so a swap would still compile.
void Fail(std::string message, std::string expected, std::string found) {
  throw Failed{{std::move(expected), std::move(found), std::move(message), {}}};
}

void FailAt(const host::DataNode& at, std::string message) { throw Failed{{"", "", std::move(message), at.where()}}; }

std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

namespace {

std::string Number(double v) { return FormatNumber(v); }

// A bound of a range, checked where it is written.
std::optional<double> Bound(const host::DataNode& range, const char* key) {
  const host::DataNode* n = range.Find(key);
  if (!n) return std::nullopt;
  double v;
  // A NaN bound would make each comparison in Matches false, so it is refused here along with
  // infinity.
  if (!n->AsDouble(v) || !std::isfinite(v))
    FailAt(*n, std::string(key) + " is a finite number, not '" + n->ToString() + "'");
  return v;
}

std::regex Compile(const host::DataNode& pattern) {
  // Callers test IsPattern first, which guarantees the key is present; the pointer is used without
  // a check.
  const host::DataNode* r = pattern.Find("regex");
  if (!r->IsScalar()) FailAt(*r, "regex is a text (a regular expression)");
  try {
    return std::regex(r->scalar(), std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    FailAt(*r, "bad regular expression '" + r->scalar() + "': " + e.what());
  }
}

}  // namespace

bool IsRange(const host::DataNode& want) {
  // An empty map would pass the key loop below and count as a range without ends. Describe depends
  // on at least one end being there.
  if (!want.IsMap() || want.entries().empty()) return false;
  for (auto& [key, value] : want.entries())
    if (key != "min" && key != "max") return false;
  return true;
}

bool IsPattern(const host::DataNode& want) { return want.IsMap() && want.size() == 1 && want.Find("regex"); }

bool TextMatches(const host::DataNode& want, const std::string& got) {
  if (IsPattern(want)) return std::regex_search(got, Compile(want));
  if (!want.IsScalar() && !want.IsNull()) FailAt(want, "expected a text or {regex: pattern}, not " + want.ToString());
  return want.scalar() == got;
}

bool FragmentMatches(const host::DataNode& want, const std::string& line) {
  if (IsPattern(want)) return std::regex_search(line, Compile(want));
  if (!want.IsScalar() && !want.IsNull()) FailAt(want, "expected a text or {regex: pattern}, not " + want.ToString());
  return line.find(want.scalar()) != std::string::npos;
}

bool Matches(const host::DataNode& want, const host::DataNode& got, double tolerance) {
  // A value that is itself a map with min and max keys compares as a map, key by key.
  if (IsRange(want) && !got.IsMap()) {
    std::optional<double> low = Bound(want, "min"), high = Bound(want, "max");
    double v;
    if (!got.AsDouble(v) || std::isnan(v)) return false;
    // An end left out always passes. With {min: 1, max: 2} and a tolerance of 0.1, 0.95 is
    // accepted and 2.2 is not.
    return (!low || v >= *low - tolerance) && (!high || v <= *high + tolerance);
  }
  if (IsPattern(want)) return got.IsScalar() && TextMatches(want, got.scalar());
  if (want.IsScalar() && got.IsScalar()) {
    double a, b;
    if (want.AsDouble(a) && got.AsDouble(b)) {
      // NaN equals nothing in C++, itself included, so it is settled before the comparison: two
      // NaNs match, one alone does not.
      if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
      // The exact test is needed for infinities: subtracting equal ones gives NaN, which would
      // fail the tolerance test.
      return a == b || std::fabs(a - b) <= tolerance;
    }
    bool x, y;
    // Reached when at least one side is not a number. Two texts that both read as bools compare by
    // truth value, so their spelling may differ; otherwise the texts must be identical.
    if (want.AsBool(x) && got.AsBool(y)) return x == y;
    return want.scalar() == got.scalar();
  }
  if (want.IsNull()) return got.IsNull() || (got.IsScalar() && (got.scalar() == "null" || got.scalar().empty()));
  if (want.IsSequence() && got.IsSequence()) {
    if (want.items().size() != got.items().size()) return false;
    for (size_t i = 0; i < want.items().size(); ++i)
      if (!Matches(want.items()[i], got.items()[i], tolerance)) return false;
    return true;
  }
  if (want.IsMap() && got.IsMap()) {
    // With equal sizes, finding each wanted key in got also rules out extra keys, so one pass is
    // enough and key order does not matter.
    if (want.size() != got.size()) return false;
    for (auto& [key, value] : want.entries()) {
      const host::DataNode* other = got.Find(key);
      if (!other || !Matches(value, *other, tolerance)) return false;
    }
    return true;
  }
  // What is left is a mix of kinds, such as a list against a scalar, compared by printed form.
  return want.ToString() == got.ToString();
}

std::string Describe(const host::DataNode& want) {
  if (IsRange(want)) {
    std::optional<double> low = Bound(want, "min"), high = Bound(want, "max");
    if (low && high) return "between " + Number(*low) + " and " + Number(*high);
    // IsRange refuses a map without keys, so when low is missing high is set and can be
    // dereferenced.
    return low ? "at least " + Number(*low) : "at most " + Number(*high);
  }
  if (IsPattern(want)) return "matching /" + want.Find("regex")->scalar() + "/";
  if (want.IsSequence()) {
    std::string out = "[";
    for (size_t i = 0; i < want.items().size(); ++i) out += (i ? ", " : "") + Describe(want.items()[i]);
    return out + "]";
  }
  return want.ToString();
}

double NeedBounded(const host::DataNode& n, const std::string& what, double low, double high) {
  double v;
  if (!n.AsDouble(v)) FailAt(n, what + " is a number, not '" + n.ToString() + "'");
  // This must come before the range test: NaN compares false against both limits and would slip
  // through it.
  if (!std::isfinite(v)) FailAt(n, what + " is a finite number, not '" + n.scalar() + "'");
  if (v < low || v > high)
    FailAt(n, what + " is " + n.scalar() + ", outside [" + Number(low) + ", " + Number(high) + "]");
  return v;
}

int NeedWhole(const host::DataNode& n, const std::string& what, int low, int high) {
  int v;
  if (!n.AsInt(v)) FailAt(n, what + " is a whole number, not '" + n.ToString() + "'");
  if (v < low || v > high)
    FailAt(n, what + " is " + n.scalar() + ", outside [" + std::to_string(low) + ", " + std::to_string(high) + "]");
  return v;
}

FieldPath SplitFieldPath(const std::string& path) {
  FieldPath out{path, std::nullopt, path};
  size_t dot = path.rfind('.');
  // Only a single character after the last dot can be a component. In "offset.z" the dot is at 6
  // and 6 + 2 is the size 8, so the letter is looked up and gives 2. A longer last part, as in
  // "body.mass", leaves the whole path as the field.
  if (dot == std::string::npos || dot + 2 != path.size()) return out;
  static const std::string kXyzw = "xyzw", kRgba = "rgba";
  char c = path[dot + 1];
  // The two sets share no letter, so the order of the lookups does not matter. A letter in neither
  // set leaves the path whole.
  size_t i = kXyzw.find(c);
  if (i == std::string::npos) i = kRgba.find(c);
  if (i == std::string::npos) return out;
  out.field = path.substr(0, dot);
  out.component = i;
  return out;
}

host::DataNode PickComponent(const host::DataNode& value, const FieldPath& path) {
  if (!path.component) return value;
  // The component is unsigned, so only the upper end needs a test: z is index 2 and fails on [1,
  // 2].
  if (!value.IsSequence() || *path.component >= value.items().size())
    Fail(path.text + ": " + path.field + " is " + value.ToString() + ", which has no such component");
  return value.items()[*path.component];
}

}  // namespace strandfall
