#pragma once
// DataNode: an engine-neutral tree of authored data (scalars, sequences, maps) with the place
// each value came from. The YAML reader builds it; fields, hooks and scenario steps read it,
// so no parser type reaches the rest of the engine.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct SourceLocation {
  std::shared_ptr<const std::string> file;  // shared by every node of one file
  int line = 0;                             // 1-based; 0 when unknown
  int column = 0;                           // 1-based
  std::string ToString() const;             // "file:line:column"
};

class DataNode {
 public:
  enum class Kind { Null, Scalar, Sequence, Map };

  DataNode() = default;
  static DataNode Scalar(std::string value, SourceLocation where = {});
  static DataNode Sequence(SourceLocation where = {});
  static DataNode Map(SourceLocation where = {});

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsScalar() const { return kind_ == Kind::Scalar; }
  bool IsSequence() const { return kind_ == Kind::Sequence; }
  bool IsMap() const { return kind_ == Kind::Map; }
  const SourceLocation& where() const { return where_; }
  void SetWhere(SourceLocation where) { where_ = std::move(where); }

  // Scalars.
  const std::string& scalar() const { return scalar_; }
  bool AsBool(bool& out) const;
  bool AsInt(int& out) const;
  bool AsFloat(float& out) const;
  bool AsDouble(double& out) const;

  // Sequences.
  const std::vector<DataNode>& items() const { return items_; }
  void Push(DataNode node) { items_.push_back(std::move(node)); }
  size_t size() const { return kind_ == Kind::Map ? entries_.size() : items_.size(); }

  // Maps keep authored order.
  const std::vector<std::pair<std::string, DataNode>>& entries() const { return entries_; }
  const DataNode* Find(const std::string& key) const;
  void Set(std::string key, DataNode value);

  // A compact one-line rendering for messages ("[1, 2]", "{a: 1}").
  std::string ToString() const;

 private:
  Kind kind_ = Kind::Null;
  std::string scalar_;
  std::vector<DataNode> items_;
  std::vector<std::pair<std::string, DataNode>> entries_;
  SourceLocation where_;
};

}  // namespace host
