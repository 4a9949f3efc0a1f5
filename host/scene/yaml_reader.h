#pragma once
// YAML to DataNode, keeping file:line:column on every node for error messages.
#include <string>

#include "host/core/data.h"

namespace host {

// False on a syntax error or unreadable file; `error` then says what and where.
bool ReadYamlFile(const std::string& path, DataNode& out, std::string& error);
bool ReadYamlText(const std::string& text, const std::string& fileLabel, DataNode& out, std::string& error);

}  // namespace host
