// Hostile and broken files: every limit of the reader and the planner is an error with its
// place, never a crash, a hang or an allocation without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/scene/scene_document.h"
#include "host/scene/yaml_reader.h"
#include "scene_fixture.h"

namespace {

// One row of the table: an input text and the place and wording expected of its first error. Lines
// and columns count from 1, so even an empty file reports 1:1.
struct LimitCase {
  const char* what;
  // A std::string, not a char pointer, because some texts are generated and one contains a NUL
  // byte, which would end a C string early.
  std::string text;
  int line, column;
  const char* fragment;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Objects nested through children, `levels` deep.
std::string DeepChildren(int levels) {
  // The result holds levels + 1 objects, since a Leaf closes the chain: two levels give N0, N1 and
  // Leaf. Each level adds two lines and four columns, and the expected places in the table are
  // worked out from that.
  std::string out = "objects:\n";
  std::string indent = "  ";
  for (int i = 0; i < levels; ++i) {
    out += indent + "- name: N" + std::to_string(i) + "\n" + indent + "  children:\n";
    indent += "    ";
  }
  return out + indent + "- name: Leaf\n";
}

// Each anchor repeats the one before ten times: 2 KB of text naming 10^9 nodes.
std::string AliasBomb() {
  std::string out = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 10; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    // Nine repeats with a comma and one without make ten aliases, so no trailing comma is left in
    // the list.
    out += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + Repeat(prev + ", ", 9) + prev + "]\n";
  }
  return out;
}

// GoogleTest finds this by argument-dependent lookup and prints the short name instead of the
// bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class LoaderLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LoaderLimits, AreErrorsAtTheirPlace) {
  scene_test::RegisterTestTypes();
  const LimitCase& c = GetParam();
  auto doc = host::SceneDocument::FromText(c.text, "Bad.yaml", host::DocumentKind::Scene);
  // An ASSERT, because the next line reads errors[0], which does not exist in an empty list.
  ASSERT_FALSE(doc->errors.empty()) << c.what << ": no error";
  // Only the first error is compared, so a broken text may lead to more errors without failing the
  // test.
  const host::LoadError& e = doc->errors[0];
  EXPECT_EQ(*e.where.file, "Bad.yaml");
  EXPECT_EQ(e.where.line, c.line) << e.ToString();
  EXPECT_EQ(e.where.column, c.column) << e.ToString();
  EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.ToString();
}

// Flow nesting stops at 256 and block nesting at 1024. In "deep flow" the first bracket is at
// column 10, so the 257th is at 10 + 256. A repeat of "deep flow children" is 21 characters with
// two collections, so 128 repeats use up the 256 and the next bracket fails. For "deep children",
// object 511 is collection 3 + 2 * 511 = 1025, the first past the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderLimits,
    ::testing::Values(
        LimitCase{"invalid utf8", "objects:\n  - name: A\n  - name: B\xff\n", 3, 12, "invalid"},
        LimitCase{"nul byte", std::string("objects:\n  - name: A\0B\n", 22), 2, 12, "control characters"},
        LimitCase{"control byte", "objects:\n  - name: \x01\n", 2, 11, "control characters"},
        LimitCase{"undefined alias", "objects: *typo\n", 1, 10, "undefined alias '*typo'"},
        LimitCase{"empty file", "", 1, 1, "empty"}, LimitCase{"only a comment", "# nothing yet\n", 1, 1, "empty"},
        LimitCase{"aliased object list",
                  "objects:\n  - name: A\n    children: &kids\n      - name: K\n  - name: B\n    children: *kids\n", 6,
                  15, "not an alias"},
        LimitCase{"aliased object", "objects:\n  - &a {name: A}\n  - *a\n", 3, 5, "not an alias"},
        LimitCase{"alias bomb", AliasBomb(), 6, 45, "aliases expand to more than 1000000 nodes"},
        // Object i's map opens at line 2 + 2i, column 5 + 4i; it is collection 3 + 2i.
        LimitCase{"deep children", DeepChildren(1100), 2 + 2 * 511, 5 + 4 * 511, "nested deeper than 1024"},
        LimitCase{"children past the object limit", DeepChildren(300), 2 + 2 * 256, 5 + 4 * 256,
                  "objects are nested deeper than 256"},
        LimitCase{"deep flow children", "objects: " + Repeat("[{name: a, children: ", 20000), 1, 10 + 21 * 128,
                  "nested deeper than 256"},
        LimitCase{"deep flow", "objects: " + Repeat("[", 100000), 1, 10 + 256, "nested deeper than 256"},
        LimitCase{"deep flow maps", "objects: " + Repeat("{a: ", 300), 1, 10 + 4 * 256, "nested deeper than 256"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique, so "nul byte" becomes "nul_byte". The cast is needed because isalnum is undefined
      // for negative char values.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(LoaderLimits, ChildrenWithinTheLimitsStillLoad) {
  scene_test::RegisterTestTypes();
  // 200 levels stay under both limits: fewer than 256 nested objects, and about 400 collections
  // against 1024.
  auto doc = host::SceneDocument::FromText(DeepChildren(200), "Deep.yaml", host::DocumentKind::Scene);
  // The streamed message is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(doc->errors.empty()) << doc->errors[0].ToString();
  EXPECT_EQ(doc->objects.size(), 201u);
  // The last object is the Leaf, so its path has to begin at the outermost parent.
  EXPECT_EQ(doc->objects.back().path.substr(0, 6), "N0/N1/");
}

TEST(LoaderLimits, AnAliasOfAValueIsStillFine) {
  scene_test::RegisterTestTypes();
  // The table refuses aliases of objects and of object lists, but a plain value such as a position
  // may be shared by anchor and alias.
  auto doc = host::SceneDocument::FromText(
      "objects:\n  - name: A\n    transform: {position: &p [1, 2, 3]}\n  - name: B\n    transform: {position: *p}\n",
      "Shared.yaml", host::DocumentKind::Scene);
  EXPECT_TRUE(doc->errors.empty()) << doc->errors[0].ToString();
  ASSERT_EQ(doc->objects.size(), 2u);
  // Read from B, which has only the alias, so the 3 must have come through the anchor on A.
  EXPECT_FLOAT_EQ(doc->objects[1].transform.position.z, 3);
}

// Files that are not regular files are refused at once, without waiting or reading.
class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("strandfall-limits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Expects the read to fail and hands back the message, so each caller only has to check the
  // wording. root is scratch space and is thrown away.
  std::string ReadError(const std::string& path) {
    host::DataNode root;
    std::string error;
    EXPECT_FALSE(host::ReadYamlFile(path, root, error)) << path;
    return error;
  }
  std::filesystem::path dir_;
};

TEST_F(SpecialFiles, AreRefusedWithoutBlockingOrReading) {
  std::string fifo = (dir_ / "pipe.yaml").string();
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here, so a reader that opened it without checking first would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(ReadError(fifo).find("a pipe, not a regular file"), std::string::npos);
  // This device never reaches an end of file, so reading until the end would not stop.
  EXPECT_NE(ReadError("/dev/zero").find("not a regular file"), std::string::npos);
  EXPECT_NE(ReadError(dir_.string()).find("a folder, not a regular file"), std::string::npos);
  EXPECT_NE(ReadError((dir_ / "missing.yaml").string()).find("cannot be read"), std::string::npos);
  // The same refusal seen one layer up: the document is marked unreadable and carries exactly one
  // error.
  auto doc = host::SceneDocument::Read(fifo, host::DocumentKind::Scene);
  EXPECT_FALSE(doc->readable);
  ASSERT_EQ(doc->errors.size(), 1u);
}

TEST_F(SpecialFiles, AFileOverTheSizeLimitIsRefusedBeforeReading) {
  std::string big = (dir_ / "Huge.yaml").string();
  { std::ofstream(big) << "objects:\n"; }
  // One byte over the limit, the smallest size that has to be refused. The stream above is in its
  // own block so that it is closed before the file is resized.
  std::filesystem::resize_file(big, host::kMaxYamlFileBytes + 1);  // sparse: costs no disk
  std::string error = ReadError(big);
  EXPECT_NE(error.find("over the limit of 67108864 bytes"), std::string::npos) << error;
  auto doc = host::SceneDocument::Read(big, host::DocumentKind::Scene);
  ASSERT_EQ(doc->errors.size(), 1u);
  // rfind with position 0 matches only at the start of the text. The message goes straight from
  // the path to the size, with no line or column, because nothing was parsed.
  EXPECT_EQ(doc->errors[0].ToString().rfind(big + ": is 67108865 bytes", 0), 0u) << doc->errors[0].ToString();
}

}  // namespace
