/*
 * Turns an argument's kind into a fixed word and its value into text, reading just the one field
 * the kind selects.
 */
#include "host/core/value.h"

#include "host/core/field_codec.h"

namespace host {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
  }
  return "?";
}

// No argument gives empty text but an unset object gives "null", so the two print differently.
std::string Value::ToString() const {
  switch (kind) {
    case ArgKind::None:
      return "";
    case ArgKind::Bool:
      return b ? "true" : "false";
    case ArgKind::Int:
      return std::to_string(i);
    case ArgKind::Float:
      return FloatText(f);
    case ArgKind::String:
      return s;
    case ArgKind::Object:
      return object ? object->name() : "null";
  }
  return {};
}

}  // namespace host
