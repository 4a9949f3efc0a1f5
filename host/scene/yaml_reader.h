#pragma once
// YAML to DataNode, keeping file:line:column on every node for error messages.
// Authored data is untrusted: the reader bounds what a file may cost (size, nesting, alias
// expansion) and reports each limit as an error with its place, never a crash.
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "host/core/data.h"

namespace host {

// Files larger than this are refused before they are read (bytes).
constexpr size_t kMaxYamlFileBytes = 64u * 1024u * 1024u;
// Collections (maps and lists) nested deeper than this are an error (levels).
constexpr int kMaxYamlDepth = 1024;
// Flow collections ("[..]", "{..}") nested deeper than this are an error (levels); checked
// before parsing, since libyaml's scanner slows down with every open flow level.
constexpr int kMaxYamlFlowDepth = 256;
// Nodes the aliases of one document may copy in all (nodes).
constexpr size_t kMaxYamlAliasNodes = 1000000;

// False on a syntax error, a limit exceeded or an unreadable file (missing, not a regular
// file, too large); `error` then says what and where ("file:line:column: ...").
// Where aliases ("*name") were written, as (line, column): the top node of each expanded alias
// carries the place of the alias, so a reader of the tree can tell a copy from authored data.
using YamlAliasPlaces = std::set<std::pair<int, int>>;

bool ReadYamlFile(const std::string& path, DataNode& out, std::string& error, YamlAliasPlaces* aliases = nullptr);
bool ReadYamlText(const std::string& text, const std::string& fileLabel, DataNode& out, std::string& error,
                  YamlAliasPlaces* aliases = nullptr);

// Reads a whole regular file of at most `maxBytes`; a FIFO, device or folder is refused at
// once, without blocking or reading. False with `error` ("path: why").
bool ReadRegularFile(const std::string& path, std::string& out, std::string& error,
                     size_t maxBytes = kMaxYamlFileBytes);

}  // namespace host
