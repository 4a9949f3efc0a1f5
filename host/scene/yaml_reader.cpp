/*
 * Reads YAML into a DataNode tree in one pass over libyaml's events, with limits on size, nesting
 * and alias copies. ReadYamlFile loads the text through ReadRegularFile and passes it to
 * ReadYamlText, which runs a Builder over it. The Builder keeps a stack of open collections; each
 * finished node goes into the collection on top of the stack, or becomes the result when the stack
 * is empty. Failures come back as false plus a message that names the file and, for errors in the
 * text, the line and column.
 */
#include "host/scene/yaml_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace host {
namespace {

// libyaml counts lines and columns from 0, messages from 1.
SourceLocation Where(const yaml_mark_t& mark, const std::shared_ptr<const std::string>& file) {
  SourceLocation loc;
  loc.file = file;
  loc.line = static_cast<int>(mark.line) + 1;
  loc.column = static_cast<int>(mark.column) + 1;
  return loc;
}

// The line and column (1-based, in characters) of a byte offset: libyaml reports encoding
// errors by offset only.
SourceLocation WhereOffset(const std::string& text, size_t offset, const std::shared_ptr<const std::string>& file) {
  SourceLocation loc;
  loc.file = file;
  loc.line = 1;
  loc.column = 1;
  if (offset > text.size()) offset = text.size();
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++loc.line;
      loc.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // not a UTF-8 continuation byte
      ++loc.column;
    }
  }
  return loc;
}

// Plain scalars that YAML reads as null ("key:" with nothing, "~", "null").
bool IsNull(const yaml_event_t& e) {
  // Quoted or tagged scalars stay text, so "null" in quotes is a string and "" is an empty string.
  if (e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE || e.data.scalar.tag) return false;
  const char* v = reinterpret_cast<const char*>(e.data.scalar.value);
  size_t n = e.data.scalar.length;
  return n == 0 || (n == 1 && v[0] == '~') ||
         (n == 4 &&
          (std::memcmp(v, "null", 4) == 0 || std::memcmp(v, "Null", 4) == 0 || std::memcmp(v, "NULL", 4) == 0));
}

// Finds the first bracket that opens flow collections deeper than the limit. Brackets inside
// quoted text count too: a false alarm needs hundreds of unmatched ones, which no real file has.
bool FlowTooDeep(const std::string& text, size_t& offset) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '[' || c == '{') {
      if (++depth > kMaxYamlFlowDepth) {
        offset = i;
        return true;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The check for depth above 0 keeps stray closing brackets from going negative and hiding
      // real nesting later.
      --depth;
    }
  }
  return false;
}

// Builds DataNodes straight from libyaml's events: scenes of thousands of objects load in a
// few milliseconds, and every node keeps its line and column.
class Builder {
 public:
  Builder(std::shared_ptr<const std::string> file, YamlAliasPlaces* aliases)
      : file_(std::move(file)), aliases_(aliases) {}

  // False with `error` set on a syntax error or a limit exceeded.
  bool Run(const std::string& text, DataNode& out, std::string& error) {
    size_t deepAt = 0;
    if (FlowTooDeep(text, deepAt)) {
      error = WhereOffset(text, deepAt, file_).ToString() + ": flow collections are nested deeper than " +
              std::to_string(kMaxYamlFlowDepth) + " levels";
      return false;
    }
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
      error = *file_ + ": YAML parser could not start";
      return false;
    }
    // The parser keeps a pointer to the text rather than a copy, so `text` has to outlive the loop
    // below.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    bool ok = true;
    bool documentDone = false;
    for (;;) {
      yaml_event_t e;
      if (!yaml_parser_parse(&parser, &e)) {
        if (parser.error == YAML_READER_ERROR) {
          // Bad bytes (invalid UTF-8, NUL, control characters): only the offset is known.
          error = WhereOffset(text, parser.problem_offset, file_).ToString() + ": " +
                  (parser.problem ? parser.problem : "cannot be read as text");
          // libyaml sets -1 when there is no offending value to show.
          if (parser.problem_value != -1) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " (#%X)", static_cast<unsigned>(parser.problem_value));
            error += hex;
          }
        } else if (parser.error == YAML_MEMORY_ERROR) {
          error = *file_ + ": out of memory while reading YAML";
        } else {
          SourceLocation at = Where(parser.problem_mark, file_);
          error = at.ToString() + ": YAML syntax error: " + (parser.problem ? parser.problem : "malformed YAML");
          if (parser.context) error += std::string(" (") + parser.context + ")";
        }
        ok = false;
        break;
      }
      // Saved now, because yaml_event_delete clears the event and the type is needed after it.
      yaml_event_type_t type = e.type;
      // Events after the first document are not handled but still parsed, so a syntax error in a
      // later document fails the read.
      bool handled = documentDone || Handle(e);
      if (type == YAML_DOCUMENT_END_EVENT) documentDone = true;  // later documents are ignored
      yaml_event_delete(&e);
      if (!handled) {
        error = error_;
        ok = false;
        break;
      }
      if (type == YAML_STREAM_END_EVENT) break;
    }
    yaml_parser_delete(&parser);
    if (!ok) return false;
    if (done_) {
      // `out` is assigned only on success; after an error the caller's node is as it was.
      out = std::move(result_);
    } else {
      // An empty file (or only comments): a null at its start, so messages still say where.
      out = DataNode();
      out.SetWhere(SourceLocation{file_, 1, 1});
    }
    return true;
  }

 private:
  // A map or list whose end has not been seen yet. For a map, `haveKey` tells whether the next
  // finished node is a value for `key` or a new key.
  struct Open {
    DataNode node;
    std::string anchor;
    size_t nodes = 1;  // in this subtree, aliases expanded
    bool haveKey = false;
    std::string key;
  };
  // A finished node kept for later aliases, with its expanded size so that the cost of a copy is
  // known beforehand.
  struct Anchor {
    DataNode node;
    size_t nodes = 1;
  };

  static std::string AnchorOf(const yaml_char_t* a) { return a ? reinterpret_cast<const char*>(a) : std::string(); }

  bool Fail(const yaml_mark_t& mark, const std::string& message) {
    error_ = Where(mark, file_).ToString() + ": " + message;
    return false;
  }

  // Counts the nodes aliases copy against the document's budget (what is written out is
  // bounded by the file's size already).
  bool Spend(size_t nodes, const yaml_mark_t& mark) {
    // The total covers the whole document and grows by expanded sizes. If `a` is a list of 9
    // scalars (10 nodes) and `b` lists 9 aliases of `a`, then `b` costs 90 and counts 91 nodes; 9
    // aliases of `b` cost 819 more.
    expanded_ += nodes;
    if (expanded_ <= kMaxYamlAliasNodes) return true;
    return Fail(mark, "aliases expand to more than " + std::to_string(kMaxYamlAliasNodes) +
                          " nodes (each alias repeats what it names; use fewer or smaller ones)");
  }

  bool Handle(const yaml_event_t& e) {
    switch (e.type) {
      case YAML_SCALAR_EVENT: {
        DataNode n;
        if (IsNull(e)) {
          n.SetWhere(Where(e.start_mark, file_));
        } else {
          n = DataNode::Scalar(std::string(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length),
                               Where(e.start_mark, file_));
        }
        Complete(std::move(n), AnchorOf(e.data.scalar.anchor), 1);
        return true;
      }
      case YAML_ALIAS_EVENT: {
        std::string name = AnchorOf(e.data.alias.anchor);
        auto it = anchors_.find(name);
        if (it == anchors_.end())
          return Fail(e.start_mark, "undefined alias '*" + name + "' (no '&" + name + "' before it)");
        // Checked before the copy is made, so an alias over the limit never takes up the memory.
        if (!Spend(it->second.nodes, e.start_mark)) return false;
        DataNode copy = it->second.node;
        SourceLocation at = Where(e.start_mark, file_);
        if (aliases_) aliases_->insert({at.line, at.column});
        // Only the top node moves to the alias's place; the nodes inside keep the place where they
        // were written.
        copy.SetWhere(std::move(at));
        Complete(std::move(copy), "", it->second.nodes);
        return true;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        // Tested before the push: 1024 collections may be open at once, and the 1025th is refused.
        if (stack_.size() >= static_cast<size_t>(kMaxYamlDepth))
          return Fail(e.start_mark,
                      "maps and lists are nested deeper than " + std::to_string(kMaxYamlDepth) + " levels");
        bool seq = e.type == YAML_SEQUENCE_START_EVENT;
        const yaml_char_t* anchor = seq ? e.data.sequence_start.anchor : e.data.mapping_start.anchor;
        Open open;
        open.node = seq ? DataNode::Sequence(Where(e.start_mark, file_)) : DataNode::Map(Where(e.start_mark, file_));
        // Registered only when the collection ends, so an alias inside it cannot refer to the
        // unfinished collection and no node can contain itself.
        open.anchor = AnchorOf(anchor);
        stack_.push_back(std::move(open));
        return true;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        // libyaml reports starts and ends in matching pairs, so the stack is not empty here.
        Open top = std::move(stack_.back());
        stack_.pop_back();
        Complete(std::move(top.node), top.anchor, top.nodes);
        return true;
      }
      default:
        return true;
    }
  }

  // Puts a finished node where it belongs. `nodes` is its size with aliases expanded, which is
  // added to the parent so that the parent's own anchor has the right cost.
  void Complete(DataNode n, const std::string& anchor, size_t nodes) {
    // Stores a copy, since `n` is moved on below. An anchor defined twice keeps the later node,
    // and aliases see the latest one before them.
    if (!anchor.empty()) anchors_[anchor] = Anchor{n, nodes};
    if (stack_.empty()) {
      result_ = std::move(n);
      done_ = true;
      return;
    }
    Open& top = stack_.back();
    top.nodes += nodes;
    if (top.node.IsSequence()) {
      top.node.Push(std::move(n));
    } else if (!top.haveKey) {
      // Keys are strings in DataNode, so a key that is not a scalar, such as a list, is stored as
      // "?".
      top.key = n.IsScalar() ? n.scalar() : "?";
      top.haveKey = true;
    } else {
      top.node.Set(std::move(top.key), std::move(n));
      top.haveKey = false;
    }
  }

  std::shared_ptr<const std::string> file_;
  YamlAliasPlaces* aliases_;
  // None of this state is reset by Run, so a Builder serves for one text only; ReadYamlText makes
  // a new one for each call.
  std::vector<Open> stack_;
  std::map<std::string, Anchor> anchors_;
  DataNode result_;
  bool done_ = false;
  size_t expanded_ = 0;
  std::string error_;
};

}  // namespace

bool ReadYamlText(const std::string& text, const std::string& fileLabel, DataNode& out, std::string& error,
                  YamlAliasPlaces* aliases) {
  Builder builder(std::make_shared<const std::string>(fileLabel), aliases);
  return builder.Run(text, out, error);
}

bool ReadRegularFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer; regular files ignore it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks below hold for the very file that
  // is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "a device or special file";
    error = path + ": is " + std::string(what) + ", not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + ": is " + std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(maxBytes) +
            " bytes";
    ::close(fd);
    return false;
  }
  // Earlier failures leave `out` alone; from here on, a failed read can leave part of the file in
  // it.
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data arrived; trying again loses nothing.
      if (errno == EINTR) continue;
      error = path + ": cannot be read (" + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // The size from fstat is only a snapshot, so the limit is enforced again on what was really
    // read, overshooting by at most one buffer.
    if (out.size() > maxBytes) {  // grew while being read
      error = path + ": is over the limit of " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool ReadYamlFile(const std::string& path, DataNode& out, std::string& error, YamlAliasPlaces* aliases) {
  std::string text;
  // Uses the default limit, kMaxYamlFileBytes. The path also serves as the file label in the
  // messages of ReadYamlText.
  if (!ReadRegularFile(path, text, error)) return false;
  return ReadYamlText(text, path, out, error, aliases);
}

}  // namespace host
