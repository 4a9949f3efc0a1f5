#include "host/scene/yaml_reader.h"

#include <yaml.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace host {
namespace {

SourceLocation Where(const yaml_mark_t& mark, const std::shared_ptr<const std::string>& file) {
  SourceLocation loc;
  loc.file = file;
  loc.line = static_cast<int>(mark.line) + 1;
  loc.column = static_cast<int>(mark.column) + 1;
  return loc;
}

// Plain scalars that YAML reads as null ("key:" with nothing, "~", "null").
bool IsNull(const yaml_event_t& e) {
  if (e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE || e.data.scalar.tag) return false;
  const char* v = reinterpret_cast<const char*>(e.data.scalar.value);
  size_t n = e.data.scalar.length;
  return n == 0 || (n == 1 && v[0] == '~') ||
         (n == 4 && (std::memcmp(v, "null", 4) == 0 || std::memcmp(v, "Null", 4) == 0 || std::memcmp(v, "NULL", 4) == 0));
}

// Builds DataNodes straight from libyaml's events: scenes of thousands of objects load in a
// few milliseconds, and every node keeps its line and column.
class Builder {
 public:
  explicit Builder(std::shared_ptr<const std::string> file) : file_(std::move(file)) {}

  // False with `error` set on a syntax error.
  bool Run(const std::string& text, DataNode& out, std::string& error) {
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
      error = *file_ + ": YAML parser could not start";
      return false;
    }
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    bool ok = true;
    bool documentDone = false;
    for (;;) {
      yaml_event_t e;
      if (!yaml_parser_parse(&parser, &e)) {
        SourceLocation at = Where(parser.problem_mark, file_);
        error = at.ToString() + ": YAML syntax error: " + (parser.problem ? parser.problem : "malformed YAML");
        if (parser.context) error += std::string(" (") + parser.context + ")";
        ok = false;
        break;
      }
      yaml_event_type_t type = e.type;
      if (!documentDone) Handle(e);
      if (type == YAML_DOCUMENT_END_EVENT) documentDone = true;  // later documents are ignored
      yaml_event_delete(&e);
      if (type == YAML_STREAM_END_EVENT) break;
    }
    yaml_parser_delete(&parser);
    if (ok) out = done_ ? std::move(result_) : DataNode();
    return ok;
  }

 private:
  struct Open {
    DataNode node;
    std::string anchor;
    bool haveKey = false;
    std::string key;
  };

  static std::string AnchorOf(const yaml_char_t* a) { return a ? reinterpret_cast<const char*>(a) : std::string(); }

  void Handle(const yaml_event_t& e) {
    switch (e.type) {
      case YAML_SCALAR_EVENT: {
        DataNode n;
        if (IsNull(e)) {
          n.SetWhere(Where(e.start_mark, file_));
        } else {
          n = DataNode::Scalar(std::string(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length),
                               Where(e.start_mark, file_));
        }
        Complete(std::move(n), AnchorOf(e.data.scalar.anchor));
        break;
      }
      case YAML_ALIAS_EVENT: {
        auto it = anchors_.find(AnchorOf(e.data.alias.anchor));
        Complete(it != anchors_.end() ? it->second : DataNode(), "");
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
        stack_.push_back({DataNode::Sequence(Where(e.start_mark, file_)), AnchorOf(e.data.sequence_start.anchor), false, {}});
        break;
      case YAML_MAPPING_START_EVENT:
        stack_.push_back({DataNode::Map(Where(e.start_mark, file_)), AnchorOf(e.data.mapping_start.anchor), false, {}});
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        Open top = std::move(stack_.back());
        stack_.pop_back();
        Complete(std::move(top.node), top.anchor);
        break;
      }
      default: break;
    }
  }

  void Complete(DataNode n, const std::string& anchor) {
    if (!anchor.empty()) anchors_[anchor] = n;
    if (stack_.empty()) {
      result_ = std::move(n);
      done_ = true;
      return;
    }
    Open& top = stack_.back();
    if (top.node.IsSequence()) {
      top.node.Push(std::move(n));
    } else if (!top.haveKey) {
      top.key = n.IsScalar() ? n.scalar() : "?";
      top.haveKey = true;
    } else {
      top.node.Set(std::move(top.key), std::move(n));
      top.haveKey = false;
    }
  }

  std::shared_ptr<const std::string> file_;
  std::vector<Open> stack_;
  std::map<std::string, DataNode> anchors_;
  DataNode result_;
  bool done_ = false;
};

}  // namespace

bool ReadYamlText(const std::string& text, const std::string& fileLabel, DataNode& out, std::string& error) {
  Builder builder(std::make_shared<const std::string>(fileLabel));
  return builder.Run(text, out, error);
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
