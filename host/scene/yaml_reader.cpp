#include "host/scene/yaml_reader.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace host {
namespace {

SourceLocation Where(const YAML::Mark& mark, const std::shared_ptr<const std::string>& file) {
  SourceLocation loc;
  loc.file = file;
  loc.line = mark.line >= 0 ? mark.line + 1 : 0;
  loc.column = mark.column >= 0 ? mark.column + 1 : 0;
  return loc;
}

DataNode Convert(const YAML::Node& node, const std::shared_ptr<const std::string>& file) {
  SourceLocation at = Where(node.Mark(), file);
  switch (node.Type()) {
    case YAML::NodeType::Scalar: return DataNode::Scalar(node.Scalar(), at);
    case YAML::NodeType::Sequence: {
      DataNode seq = DataNode::Sequence(at);
      for (const auto& item : node) seq.Push(Convert(item, file));
      return seq;
    }
    case YAML::NodeType::Map: {
      DataNode map = DataNode::Map(at);
      for (const auto& kv : node) {
        std::string key = kv.first.IsScalar() ? kv.first.Scalar() : "?";
        map.Set(key, Convert(kv.second, file));
      }
      return map;
    }
    case YAML::NodeType::Null:
    case YAML::NodeType::Undefined:
    default: {
      DataNode n;
      n.SetWhere(at);
      return n;
    }
  }
}

}  // namespace

bool ReadYamlText(const std::string& text, const std::string& fileLabel, DataNode& out, std::string& error) {
  auto file = std::make_shared<const std::string>(fileLabel);
  try {
    YAML::Node root = YAML::Load(text);
    out = Convert(root, file);
    return true;
  } catch (const YAML::Exception& e) {
    SourceLocation at = Where(e.mark, file);
    error = at.ToString() + ": YAML syntax error: " + e.msg;
    return false;
  }
}

bool ReadYamlFile(const std::string& path, DataNode& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ReadYamlText(buffer.str(), path, out, error);
}

}  // namespace host
