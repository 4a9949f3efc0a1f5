// Key fields are authored by name in scenes.
#include <gtest/gtest.h>

#include "host/core/field_codec.h"
#include "host/input/key_code.h"

namespace {
// A minimal context for the codec: it keeps the messages for the test to inspect. Resolve can
// return null because a key is plain text and refers to no object.
struct Errors : host::FieldContext {
  std::vector<std::string> seen;
  host::Object* Resolve(const host::DataNode&, const std::type_info&) override { return nullptr; }
  void Error(const host::DataNode&, const std::string& m) override { seen.push_back(m); }
};
}  // namespace

TEST(KeyCodeField, ReadsNamesAndRefusesUnknownOnes) {
  Errors ctx;
  host::KeyCode key = host::KeyCode::A;
  EXPECT_TRUE(host::FieldCodec<host::KeyCode>::Read(key, host::DataNode::Scalar("F12"), ctx));
  EXPECT_EQ(key, host::KeyCode::F12);
  EXPECT_EQ(host::FieldCodec<host::KeyCode>::Write(host::KeyCode::LeftControl).scalar(), "LeftControl");
  // A refused name returns false, reports once and leaves the field as it was, so key still holds
  // F12 from the read above.
  EXPECT_FALSE(host::FieldCodec<host::KeyCode>::Read(key, host::DataNode::Scalar("LeftCtrl"), ctx));
  EXPECT_EQ(key, host::KeyCode::F12);
  ASSERT_EQ(ctx.seen.size(), 1u);
  EXPECT_NE(ctx.seen[0].find("LeftControl"), std::string::npos);  // the message lists the names
}
