// Short names for host entries DOS cannot name: the alias rules as a table,
// then the aliases through the DOS services (find, open, create, delete,
// rename, change directory) and against the host directory's boundary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/pc/dos_alias.h"
#include "host/pc/dos_files.h"
#include "host/pc/dos_path.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

// Feeds host names to the naming function as one whole directory, because an alias depends on its
// neighbours, and compares the resulting DOS names position by position. The "?" put in beforehand
// shows up if an entry is left unnamed, while an empty result means the entry has no DOS name. The
// later tests build real directories on a test machine, take aliases from the find services and
// pass them to open, rename and delete. Results are then checked on the host side, so an alias
// that reached the wrong file would show.
std::vector<std::string> dos_names(std::vector<std::string> host) {
  std::vector<dos_dir_entry> entries;
  for (const std::string &h : host) entries.push_back({h, "?"});
  dos_name_entries(&entries);
  std::vector<std::string> out;
  for (const dos_dir_entry &e : entries) out.push_back(e.dos);
  return out;
}

// Expected names stand at the same positions as the host names, not in sorted order. With
// "Adventure two.kra" listed before "Adventure one.kra" the result is ~2 then ~1, since "one"
// sorts first and takes the lower number.
TEST(DosAlias, NamesOfOneDirectory) {
  struct {
    const char *why;
    std::vector<std::string> host, dos;
  } cases[] = {
      {"8.3 names stay as the host spells them", {"WORLD.KRA", "town.kra", "Mixed.Sav", "README", "A~1.B"},
       {"WORLD.KRA", "town.kra", "Mixed.Sav", "README", "A~1.B"}},
      {"too long a name", {"Adventure.kra"}, {"ADVENT~1.KRA"}},
      {"a space is left out", {"my world.kra"}, {"MYWORL~1.KRA"}},
      {"an extension longer than three", {"notes.text", "page.html"}, {"NOTES~1.TEX", "PAGE~1.HTM"}},
      {"case is no difference", {"adventure.KRA"}, {"ADVENT~1.KRA"}},
      {"collisions count up in byte order of the host names",
       {"Adventure two.kra", "Adventure one.kra"}, {"ADVENT~2.KRA", "ADVENT~1.KRA"}},
      {"an alias never takes a real 8.3 name", {"Adventure.kra", "advent~1.kra"}, {"ADVENT~2.KRA", "advent~1.kra"}},
      {"only the extension decides the collision", {"Adventure.kra", "Adventure.sav"}, {"ADVENT~1.KRA", "ADVENT~1.SAV"}},
      {"the tenth alias is shorter in front",
       {"Adventure 1.kra", "Adventure 2.kra", "Adventure 3.kra", "Adventure 4.kra", "Adventure 5.kra",
        "Adventure 6.kra", "Adventure 7.kra", "Adventure 8.kra", "Adventure 9.kra", "Adventure 10.kra"},
       {"ADVENT~1.KRA", "ADVENT~3.KRA", "ADVENT~4.KRA", "ADVENT~5.KRA", "ADVENT~6.KRA", "ADVENT~7.KRA",
        "ADVENT~8.KRA", "ADVENT~9.KRA", "ADVEN~10.KRA", "ADVENT~2.KRA"}},  // "...10" sorts before "...2"
      {"dots inside, and only the last extension", {"v1.2.world.kra", "a.b.c"}, {"V12WOR~1.KRA", "AB~1.C"}},
      {"characters DOS refuses become '_'", {"a+b=c.kra", "caf\xc3\xa9.kra"}, {"A_B_C~1.KRA", "CAF__~1.KRA"}},
      {"a leading dot is no extension", {".hidden", ".config.ini"}, {"HIDDEN~1", "CONFIG~1.INI"}},
      {"a name of dots only cannot be reached", {".", "..", "...", "...."}, {".", "..", "", ""}},
      {"nothing but refused characters", {"   .kra"}, {"_~1.KRA"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(dos_names(c.host), c.dos) << c.why;
    // The same directory in any listing order gives the same aliases.
    std::vector<std::string> host = c.host, dos = c.dos;
    // Both lists are turned round together so that a host name and its expected alias keep the
    // same index. Numbers handed out in listing order would pass the first check and fail here.
    std::reverse(host.begin(), host.end());
    std::reverse(dos.begin(), dos.end());
    EXPECT_EQ(dos_names(host), dos) << c.why << " (listed the other way round)";
  }
}

TEST(DosAlias, ShortNameRule) {
  // "ABCDEFGH.ABC" sits exactly on the limit of eight and three characters. "A~1.KRA" counts as
  // short too, so a real file may already hold a name that looks like an alias.
  for (const char *yes : {"A", "ABCDEFGH.ABC", "x.y", "A~1.KRA", "{}!#$%&'.()-", "@^_`~"})
    EXPECT_TRUE(dos_is_short_name(yes)) << yes;
  // These go just past a limit (nine characters in front, four behind), leave one side of the dot
  // empty, have a second dot, or hold a character that is refused.
  for (const char *no : {"", "ABCDEFGHI", "A.ABCD", "A.", ".A", "A.B.C", "A B", "A+B", "A\\B", "caf\xc3\xa9"})
    EXPECT_FALSE(dos_is_short_name(no)) << no;
}

// Reads from offset 0 with pread, which leaves the handle's own file position alone. At most 63
// bytes come back, enough for the short texts used here. A handle without a file gives
// "(unreadable)", so it can't be mistaken for an empty file.
std::string content_of(machine_state *m, int handle) {
  char buf[64] = {0};
  dos_file *f = dos_file_of(m, handle);
  ssize_t n = f ? pread(f->fd, buf, sizeof buf - 1, 0) : -1;
  return n < 0 ? "(unreadable)" : std::string(buf, size_t(n));
}

// DX serves two calls in turn: first it gives the transfer area at 0x400, then the pattern at 0.
// The area must be set before the search starts, because the results are read from there, with the
// name at byte 30. CX 0x10 lets directories into the list. The loop ends at the first carry and
// doesn't look at the error code.
std::vector<std::string> find_names(pc_test_machine &t, const char *pattern) {
  t->sregs[SREG_DS] = TEST_DATA_SEG;
  t->regs[REG_DX] = 0x400;
  t.dos(0x1A00);
  t.put_string(TEST_DATA_SEG, 0, pattern);
  t->regs[REG_DX] = 0;
  t->regs[REG_CX] = 0x10;
  std::vector<std::string> out;
  for (t.dos(0x4E00); !t.carry(); t.dos(0x4F00)) out.push_back(t.get_string(TEST_DATA_SEG, 0x400 + 30));
  return out;
}

TEST(DosAlias, LongNamesThroughTheDosServices) {
  pc_test_machine t;
  t.write_file("My World.kra", "long world");
  t.write_file("TOWN.KRA", "town");
  t.make_dir("Saved Games");
  t.write_file("Saved Games/First Try.sav", "first");
  EXPECT_EQ(find_names(t, "*"), (std::vector<std::string>{"MYWORL~1.KRA", "SAVEDG~1", "TOWN.KRA"}));

  // The alias is typed in lower case here, so matching it must ignore case just as for real names.
  int h = dos_open(t.m, "myworl~1.kra", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(content_of(t.m, h), "long world");
  dos_close(t.m, h);
  // Both parts of the path are aliases; the second one is worked out among the entries of "Saved
  // Games", not of the root.
  h = dos_open(t.m, "SAVEDG~1\\FIRSTT~1.SAV", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(content_of(t.m, h), "first");
  dos_close(t.m, h);
  dos_chdir(t.m, "SAVEDG~1");
  EXPECT_EQ(find_names(t, "*.SAV"), (std::vector<std::string>{"FIRSTT~1.SAV"}));
  // Back to the root, since the names below are relative and would otherwise be looked up in
  // "Saved Games".
  dos_chdir(t.m, "\\");

  // Creating by the alias writes the long-named file; no second file appears.
  h = dos_open(t.m, "MYWORL~1.KRA", DOS_OPEN_CREATE);
  ASSERT_GE(h, 0);
  dos_close(t.m, h);
  // The old text "long world" is gone because create truncates the file it finds.
  EXPECT_EQ(t.read_file("My World.kra"), "");
  EXPECT_FALSE(t.exists("MYWORL~1.KRA"));

  // Rename and delete resolve aliases on both sides.
  EXPECT_EQ(dos_rename(t.m, "MYWORL~1.KRA", "TOWN.KRA"), DOS_ERR_ACCESS_DENIED);  // taken
  // No host file is spelled MYWORL~1.KRA, yet the target counts as taken because the alias belongs
  // to "My World.kra". A check on the literal host name alone would let this through.
  EXPECT_EQ(dos_rename(t.m, "TOWN.KRA", "MYWORL~1.KRA"), DOS_ERR_ACCESS_DENIED);
  EXPECT_EQ(dos_rename(t.m, "MYWORL~1.KRA", "NEW.KRA"), 0);
  EXPECT_TRUE(t.exists("NEW.KRA"));
  EXPECT_FALSE(t.exists("My World.kra"));
  EXPECT_EQ(dos_delete(t.m, "SAVEDG~1\\FIRSTT~1.SAV"), 0);
  EXPECT_FALSE(t.exists("Saved Games/First Try.sav"));
  EXPECT_EQ(dos_delete(t.m, "MYWORL~1.KRA"), DOS_ERR_FILE_NOT_FOUND);  // gone with the rename
  EXPECT_LT(dos_open(t.m, "MYWORL~2.KRA", 0), 0);                     // an alias no entry has
}

// An alias names an entry, it does not widen what may be reached: links
// that lead outside stay invisible and unopenable under their aliases.
TEST(DosAlias, TheBoundaryHoldsForAliases) {
  pc_test_machine t;
  std::string secret = t.outside + "/secret file.txt";
  { FILE *f = std::fopen(secret.c_str(), "wb"); std::fputs("secret", f); std::fclose(f); }
  // If the links were listed, the alias rules would give OUTSID~1.TXT for this one and OUTSID~1
  // for the folder below. The loop further down tries exactly these names.
  ASSERT_EQ(symlink(secret.c_str(), t.path("Outside Link.txt").c_str()), 0);
  ASSERT_EQ(symlink(t.outside.c_str(), t.path("Outside Folder").c_str()), 0);
  t.write_file("Inside File.txt", "inside");
  ASSERT_EQ(symlink("Inside File.txt", t.path("Inside Link.txt").c_str()), 0);
  // Both inside names shorten to INSIDE with the same extension, so byte order decides: "Inside
  // File" gets ~1 and "Inside Link" gets ~2.
  EXPECT_EQ(find_names(t, "*"), (std::vector<std::string>{"INSIDE~1.TXT", "INSIDE~2.TXT"}));
  // The four names try the file link itself, a file behind the folder link, a climb back out of
  // that link, and the parent of the root.
  for (const char *name : {"OUTSID~1.TXT", "OUTSID~1\\SECRET~1.TXT", "OUTSID~1\\..\\OUTSID~1.TXT", "..\\SECRET~1.TXT"}) {
    EXPECT_LT(dos_open(t.m, name, 0), 0) << name;
    EXPECT_LT(dos_open(t.m, name, DOS_OPEN_CREATE), 0) << name;
    EXPECT_NE(dos_delete(t.m, name), 0) << name;
    EXPECT_NE(dos_rename(t.m, name, "GOT.TXT"), 0) << name;
  }
  // Here the source is a valid file and only the target lies behind the outside link, so the
  // target has to be checked as well.
  EXPECT_NE(dos_rename(t.m, "INSIDE~1.TXT", "OUTSID~1\\GOT.TXT"), 0);
  int h = dos_open(t.m, "INSIDE~2.TXT", 0);  // a link that stays inside is followed
  ASSERT_GE(h, 0);
  EXPECT_EQ(content_of(t.m, h), "inside");
  dos_close(t.m, h);
  // The outside file is read directly from the host, not through the DOS services. Six bytes means
  // its length is unchanged, and the zeroed buffer ends the string for the comparison.
  FILE *f = std::fopen(secret.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[16] = {0};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 6u);
  std::fclose(f);
  EXPECT_STREQ(buf, "secret");
  EXPECT_NE(access((t.outside + "/GOT.TXT").c_str(), F_OK), 0);
}

}  // namespace
