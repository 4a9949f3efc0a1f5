/*
 * Builds, converts and prints the nodes of the authored data tree. A scalar is kept as its source
 * text and is parsed when a reader asks for a type, so the same node can serve as a string or a
 * number. The As functions return false on a mismatch and leave the output alone, and the caller
 * does the reporting.
 */
#include "host/core/data.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace host {

std::string SourceLocation::ToString() const {
  std::string out = file ? *file : std::string("<data>");
  if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  return out;
}

DataNode DataNode::Scalar(std::string value, SourceLocation where) {
  DataNode n;
  n.kind_ = Kind::Scalar;
  n.scalar_ = std::move(value);
  n.where_ = std::move(where);
  return n;
}

DataNode DataNode::Sequence(SourceLocation where) {
  DataNode n;
  n.kind_ = Kind::Sequence;
  n.where_ = std::move(where);
  return n;
}

DataNode DataNode::Map(SourceLocation where) {
  DataNode n;
  n.kind_ = Kind::Map;
  n.where_ = std::move(where);
  return n;
}

bool DataNode::AsBool(bool& out) const {
  if (kind_ != Kind::Scalar) return false;
  // Just these spellings count; "Yes" or "1" is refused.
  if (scalar_ == "true" || scalar_ == "True" || scalar_ == "TRUE" || scalar_ == "yes" || scalar_ == "on") {
    out = true;
    return true;
  }
  if (scalar_ == "false" || scalar_ == "False" || scalar_ == "FALSE" || scalar_ == "no" || scalar_ == "off") {
    out = false;
    return true;
  }
  return false;
}

bool DataNode::AsInt(int& out) const {
  if (kind_ != Kind::Scalar || scalar_.empty()) return false;
  // strtoll sets errno on failure but does not clear it, so an old error would otherwise be taken
  // for this one.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(scalar_.c_str(), &end, 10);
  // The end test refuses trailing text such as "12px", and the range test refuses "3000000000",
  // which fits a long long but not a 32-bit int.
  if (errno != 0 || *end != '\0' || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

bool DataNode::AsDouble(double& out) const {
  if (kind_ != Kind::Scalar || scalar_.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(scalar_.c_str(), &end);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool DataNode::AsFloat(float& out) const {
  double d;
  if (!AsDouble(d)) return false;
  out = static_cast<float>(d);
  return true;
}

// On a node that is not a map the entries are normally empty, so the result is null. The pointer
// refers into the entry list and may dangle after a later Set.
const DataNode* DataNode::Find(const std::string& key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

void DataNode::Set(std::string key, DataNode value) {
  kind_ = Kind::Map;
  // Replacing a value keeps its key's place: setting a to 3 in {a: 1, b: 2} gives {a: 3, b: 2}.
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

std::string DataNode::ToString() const {
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Scalar:
      return scalar_;
    case Kind::Sequence: {
      std::string out = "[";
      for (size_t i = 0; i < items_.size(); ++i) out += (i ? ", " : "") + items_[i].ToString();
      return out + "]";
    }
    case Kind::Map: {
      std::string out = "{";
      for (size_t i = 0; i < entries_.size(); ++i)
        out += (i ? ", " : "") + entries_[i].first + ": " + entries_[i].second.ToString();
      return out + "}";
    }
  }
  return {};
}

}  // namespace host
