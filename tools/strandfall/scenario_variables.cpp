/*
 * Expands ${...} markers in a copy of a data tree. Substitute walks the tree and hands texts
 * holding a marker to SubstituteText, which cuts out each marker and passes its inside to
 * Evaluate. Evaluate returns the text of a lone known variable as it is; everything else goes
 * through Expression, whose methods share one read position and nest by precedence: Sum calls
 * Product, Product calls Unary, Unary calls Primary. Errors leave through FailAt with the node
 * given for the text.
 */
#include "scenario_variables.h"

#include <cctype>
#include <cstdint>

#include "scenario_values.h"

namespace strandfall {

namespace {

// A small recursive-descent reader of whole-number expressions. Depth is bounded by the text's
// length, which is one authored scalar.
class Expression {
 public:
  Expression(const std::string& text, const ScenarioVariables& vars, const host::DataNode& at)
      : text_(text), vars_(vars), at_(at) {}

  // Text left over after a complete sum is an error, so "2 3" fails at the 3 instead of giving 2.
  int64_t Whole() {
    int64_t v = Sum();
    Skip();
    if (pos_ != text_.size()) Bad("unexpected '" + text_.substr(pos_) + "'");
    return v;
  }

 private:
  [[noreturn]] void Bad(const std::string& why) { FailAt(at_, "${" + text_ + "}: " + why); }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Blanks are skipped even without a match, but the character is consumed only on a match, so
  // callers can try one operator after another.
  bool Take(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static constexpr int64_t kLimit = int64_t{1} << 52;  // far beyond any level or counter
  // Testing after the addition is enough: both operands are already within the limit, so their sum
  // or difference stays within 2^53 and cannot overflow 64 bits.
  int64_t Checked(int64_t v) {
    if (v > kLimit || v < -kLimit) Bad("the value is out of range");
    return v;
  }
  // The loop makes operators of equal rank group from the left: 10 - 4 - 3 is 6 - 3, which is 3.
  int64_t Sum() {
    int64_t v = Product();
    for (;;) {
      if (Take('+'))
        v = Checked(v + Product());
      else if (Take('-'))
        v = Checked(v - Product());
      else
        return v;
    }
  }
  int64_t Product() {
    int64_t v = Unary();
    for (;;) {
      if (Take('*')) {
        int64_t r = Unary();
        // A product could overflow before it could be tested, so r is compared with the limit
        // divided by the size of v instead. Zero is skipped because it would be the divisor.
        if (v != 0 && (r > kLimit / (v < 0 ? -v : v) || r < -kLimit / (v < 0 ? -v : v)))
          Bad("the value is out of range");
        v *= r;
      } else if (Take('/')) {
        int64_t r = Unary();
        if (r == 0) Bad("division by zero");
        // Division truncates toward zero and the remainder takes the sign of the left side: -7 / 2
        // is -3 and -7 % 2 is -1.
        v /= r;
      } else if (Take('%')) {
        int64_t r = Unary();
        if (r == 0) Bad("division by zero");
        v %= r;
      } else {
        return v;
      }
    }
  }
  int64_t Unary() {
    // A sign binds tighter than * and may be repeated: 2 * -3 is -6 and --3 is 3.
    if (Take('-')) return -Unary();
    if (Take('+')) return Unary();
    return Primary();
  }
  int64_t Primary() {
    Skip();
    if (Take('(')) {
      int64_t v = Sum();
      if (!Take(')')) Bad("missing ')'");
      return v;
    }
    size_t start = pos_;
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      // Fifteen digits stay below kLimit, so a literal needs no Checked call and stoll cannot
      // overflow.
      if (pos_ - start > 15) Bad("the number is too long");
      return std::stoll(text_.substr(start, pos_ - start));
    }
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
    if (start == pos_) Bad(pos_ < text_.size() ? "unexpected '" + text_.substr(pos_) + "'" : "a value is missing");
    std::string name = text_.substr(start, pos_ - start);
    auto it = vars_.find(name);
    if (it == vars_.end()) Bad("unknown variable '" + name + "'" + Known());
    // Wrapping the text in a node lets AsInt decide what counts as a whole number. The result is
    // an int, so a variable has a narrower range here than a literal.
    host::DataNode value = host::DataNode::Scalar(it->second);
    int whole;
    if (!value.AsInt(whole)) Bad("'" + name + "' is '" + it->second + "', not a whole number");
    return whole;
  }
  std::string Known() const {
    std::string out;
    for (auto& [name, value] : vars_) out += (out.empty() ? " (variables: " : ", ") + name;
    return out.empty() ? " (no variables here)" : out + ")";
  }

  // These are references, so the arguments must outlive the object; Evaluate builds and uses it
  // within one statement.
  const std::string& text_;
  const ScenarioVariables& vars_;
  const host::DataNode& at_;
  size_t pos_ = 0;
};

// Accepts the characters Primary reads as a name. A leading digit is refused so that "12" is taken
// as a number.
bool IsName(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Copies the plain text between markers and the value of each marker. For "a${n}b" with n = 2,
// open is 1 and close is 4; "a" and "2" are appended, pos becomes 5 and the final "b" follows.
// Inserted values are not scanned again, so a value containing ${ stays as it is.
std::string SubstituteText(const std::string& text, const ScenarioVariables& vars, const host::DataNode& at) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t open = text.find("${", pos);
    if (open == std::string::npos) break;
    size_t close = text.find('}', open + 2);
    if (close == std::string::npos) FailAt(at, "'" + text + "': '${' without its '}'");
    out += text.substr(pos, open - pos);
    out += Evaluate(text.substr(open + 2, close - open - 2), vars, at);
    pos = close + 1;
  }
  return out + text.substr(pos);
}

}  // namespace

std::string Evaluate(const std::string& expression, const ScenarioVariables& vars, const host::DataNode& at) {
  std::string name = Trim(expression);
  if (IsName(name)) {
    auto it = vars.find(name);
    // Returning the text itself lets a variable hold something other than a number. An unknown
    // name falls through to Expression, which fails and lists the known ones.
    if (it != vars.end()) return it->second;
  }
  return std::to_string(Expression(expression, vars, at).Whole());
}

host::DataNode Substitute(const host::DataNode& node, const ScenarioVariables& vars) {
  switch (node.kind()) {
    case host::DataNode::Kind::Null:
      return node;
    case host::DataNode::Kind::Scalar:
      if (node.scalar().find("${") == std::string::npos) return node;
      // The new scalar keeps the original place, so a later FailAt on it still points at the
      // authored text.
      return host::DataNode::Scalar(SubstituteText(node.scalar(), vars, node), node.where());
    case host::DataNode::Kind::Sequence: {
      host::DataNode out = host::DataNode::Sequence(node.where());
      for (const host::DataNode& item : node.items()) out.Push(Substitute(item, vars));
      return out;
    }
    case host::DataNode::Kind::Map: {
      host::DataNode out = host::DataNode::Map(node.where());
      // Keys are plain strings without a place of their own, so an error in a key is reported at
      // its value.
      for (auto& [key, value] : node.entries())
        out.Set(key.find("${") == std::string::npos ? key : SubstituteText(key, vars, value), Substitute(value, vars));
      return out;
    }
  }
  return node;
}

}  // namespace strandfall
