/*
 * Gives each test a directory of its own, runs outside programs for their output, and builds
 * fonts, pages and RGB data with easily predicted pixels. SetUp enters the new directory, so
 * relative file names in a test land there until TearDown goes back. run_output and read_file then
 * fetch what the decoders produced.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

void ScratchDir::SetUp() {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  old_cwd_ = cwd;
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string label = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterised tests contain '/', which would read as a missing directory in the path.
  for (char &c : label)
    if (c == '/') c = '_';
  std::string templ = old_cwd_ + "/scratch-" + label + "-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  ASSERT_NE(mkdtemp(buf.data()), nullptr);
  dir_ = buf.data();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void ScratchDir::TearDown() {
  ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  // Failed tests keep their files, and so does every test with
  // QUON_KEEP_SCRATCH set (to look at what was written).
  if (!HasFailure() && !std::getenv("QUON_KEEP_SCRATCH")) {
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
}

std::string run_output(const std::string &command) {
  std::FILE *p = popen(command.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  EXPECT_EQ(status, 0) << command;
  return out;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// stat follows links, so a dangling link counts as missing.
bool file_exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Glyphs are stored one after another, one byte per row: at height 14 'L' (76) fills bytes 1064 to
// 1077.
std::vector<uint8_t> test_font(int height) {
  std::vector<uint8_t> font(256 * size_t(height), 0);
  for (int y = 0; y < height; y++) {
    font[size_t('L') * height + y] = 0xF0;
    font[size_t(0xDB) * height + y] = 0xFF;
  }
  font[size_t('T') * height] = 0xFF;
  return font;
}

std::vector<uint8_t> blank_page() {
  std::vector<uint8_t> page(TEXT_PAGE_BYTES);
  for (size_t i = 0; i < page.size(); i += 2) {
    page[i] = 0;
    page[i + 1] = 0x07;
  }
  return page;
}

const uint32_t ega_colours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

std::vector<uint8_t> to_rgb(const std::vector<uint8_t> &indexes, const uint32_t colours[16]) {
  std::vector<uint8_t> rgb;
  rgb.reserve(indexes.size() * 3);
  for (uint8_t i : indexes) {
    // The mask keeps the number inside the 16-entry table; with ega_colours, number 14 gives the
    // bytes FF FF 55.
    rgb.push_back(uint8_t(colours[i & 15] >> 16));
    rgb.push_back(uint8_t(colours[i & 15] >> 8));
    rgb.push_back(uint8_t(colours[i & 15]));
  }
  return rgb;
}
