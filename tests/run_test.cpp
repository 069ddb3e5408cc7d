// End-to-end: the built kaldor run in a temporary folder, with its exact
// output, exit status and record bytes checked. These hold on every platform.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kaldor_fixture.h"
#include "record_layout.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class EndToEnd : public Kaldor {};

// The three names stand for a file that is missing, one longer than a record and one shorter. A
// create must leave the same 312 bytes each time, so the old tail of the 1000-byte file has to go.
TEST_F(EndToEnd, CreateWithoutPairsWritesTheBlankRecord) {
  WriteBytes(Path("OLD.DAT"), std::string(1000, 'x'));
  WriteBytes(Path("SHORT.DAT"), std::string(10, 'x'));
  for (const char* name : {"REC.DAT", "OLD.DAT", "SHORT.DAT"}) {
    const ChildRun run = Run({name, "C"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // The whole file is compared, so its length counts too. kBlank is built with MakeBlankRecord,
    // and the layout test is what pins it to 311 blanks and an F.
    EXPECT_EQ(ReadBytes(Path(name)), kBlank) << name;
  }
}

TEST_F(EndToEnd, CreateFillsEachFieldAtItsOffset) {
  const ChildRun run =
      Run({"REC.DAT", "create", "1", "smith", "2",  "jones", "3",  "4/7/91", "4",  "main street", "5", "abcd",
           "6",       "50%",    "7", "%s%n",  "11", "x",     "15", "a\nb",   "16", "zzz"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // Starting from kBlank keeps the rest of each field blank. It also checks field 16: the zzz
  // given for it is not stored, and offset 311 still holds F.
  std::string expected = kBlank;
  expected = Overlaid(expected, 0, "SMITH");
  expected = Overlaid(expected, 30, "JONES");
  expected = Overlaid(expected, 50, "04-07-91");
  expected = Overlaid(expected, 58, "MAIN STREET");
  // Field 5 takes three bytes, offsets 98 to 100. The fourth letter of abcd is dropped and must
  // not run into field 6 at 101.
  expected = Overlaid(expected, 98, "ABC");
  expected = Overlaid(expected, 101, "50%");
  // Percent signs are data here: a value used as a format string would not come back as %S%N.
  expected = Overlaid(expected, 105, "%S%N");
  expected = Overlaid(expected, 235, "X");
  expected = Overlaid(expected, 307, "A\nB");  // the line feed stays one byte
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), expected);
}

TEST_F(EndToEnd, UpdateChangesOnlyTheNamedFields) {
  const std::string before(400, '.');  // longer than a record: the tail stays too
  WriteBytes(Path("REC.DAT"), before);
  const ChildRun run = Run({"REC.DAT", "u", "1", "smith", "3", "4/7/91", "15", "long value", "16", "x"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // An update writes the field's full width, so SMITH is followed by 25 blanks to fill offsets 0
  // to 29. Without that padding the old dots would show after the name.
  std::string expected = Overlaid(before, 0, "SMITH" + std::string(25, ' '));
  expected = Overlaid(expected, 50, "04-07-91");
  // Field 15 keeps four bytes, LONG at 307 to 310. The F at 311 is what an update stores for field
  // 16, whatever value came with it.
  expected = Overlaid(expected, 307, "LONGF");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), expected);
}

TEST_F(EndToEnd, UpdateWithoutPairsLeavesTheFileAsItWas) {
  // Five bytes are fewer than a record holds, so padding the file to full length or cutting it
  // would show.
  WriteBytes(Path("REC.DAT"), "short");
  EXPECT_EQ(Run({"REC.DAT", "Update"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "short");
}

TEST_F(EndToEnd, UpdateBeyondTheEndOfAShortFileExtendsIt) {
  WriteBytes(Path("REC.DAT"), "0123456789");
  EXPECT_EQ(Run({"REC.DAT", "U", "2", "jones"}).status, 0);
  // Field 2 starts at 30 and the file ends at 10, so offsets 10 to 29 become 20 zero bytes. The
  // file then ends with the field, at 50 bytes, and is not filled up to a whole record.
  EXPECT_EQ(ReadBytes(Path("REC.DAT")),
            "0123456789" + std::string(20, '\0') + "JONES" + std::string(15, ' '));
}

TEST_F(EndToEnd, LaterPairWinsAndFieldNumbersWrapAt16Bits) {
  // 65539 less 65536 is 3, the date field, and a leading blank and plus sign still read as 2.
  // Field 1 is given twice and the second value stands.
  EXPECT_EQ(Run({"REC.DAT", "C", "1", "smith", "1", "jones", "65539", "12/25/03", " +2", "x"}).status, 0);
  std::string expected = Overlaid(kBlank, 0, "JONES");
  expected = Overlaid(expected, 30, "X");
  expected = Overlaid(expected, 50, "12-25-03");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), expected);
  EXPECT_EQ(Run({"REC.DAT", "U", "65537", "last"}).status, 0);
  // 65537 wraps to field 1. The blank after LAST covers the S of JONES; the rest of the field was
  // blank already.
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(expected, 0, "LAST "));
}

TEST_F(EndToEnd, WrongArgumentCountPrintsUsageAndEchoesArguments) {
  WriteBytes(Path("REC.DAT"), "kept");
  // Pairs come after a name and a mode, so an odd count is wrong, as are no arguments at all. The
  // last row checks that an empty argument, percent signs and a byte above 0x7F are echoed
  // unchanged.
  const struct {
    std::vector<std::string> args;
    std::string echo;
  } cases[] = {
      {{}, ""},
      {{"REC.DAT"}, "Argument 1 = REC.DAT\n"},
      {{"REC.DAT", "C", "1"}, "Argument 1 = REC.DAT\nArgument 2 = C\nArgument 3 = 1\n"},
      {{"REC.DAT", "Q", "1"}, "Argument 1 = REC.DAT\nArgument 2 = Q\nArgument 3 = 1\n"},  // count before mode
      {{"REC.DAT", "u", "1", "smith", "2"},
       "Argument 1 = REC.DAT\nArgument 2 = u\nArgument 3 = 1\nArgument 4 = smith\nArgument 5 = 2\n"},
      {{"", "c", "%s%d", "two words", "\xe9"},
       "Argument 1 = \nArgument 2 = c\nArgument 3 = %s%d\nArgument 4 = two words\nArgument 5 = \xe9\n"},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, 1) << c.echo;
    EXPECT_EQ(run.out, Console(kUsageText + c.echo));
  }
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
}

TEST_F(EndToEnd, VersionAndHelpAreTheOnlyArgument) {
  // The options count only when alone and in exact lower case. With two arguments the count is
  // right, so --version is taken as the file name and x fails as the mode, with status 2.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--version"}, 0, "kaldor " KALDOR_VERSION "\n"},
      {{"--Help"}, 1, kUsageText + "Argument 1 = --Help\n"},
      {{"-h"}, 1, kUsageText + "Argument 1 = -h\n"},
      {{"--help", "--version", "1"},
       1,
       kUsageText + "Argument 1 = --help\nArgument 2 = --version\nArgument 3 = 1\n"},
      {{"--version", "x"}, 2, BadMode("X")},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.out, Console(c.out)) << c.args[0];
  }
  EXPECT_FALSE(fs::exists(Path("--help"))) << "neither touches a file";
  // Before a mode, either is a file name.
  EXPECT_EQ(Run({"--help", "C"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("--help")), kBlank);
}

// --help is enough to work from: the synopsis, the modes, every field with
// its offset and width as the record has them, and every status, on one
// screen of 24 lines of 79 columns.
TEST_F(EndToEnd, HelpFitsAScreenAndTellsTheFieldsAndStatuses) {
  const ChildRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) {
    // The Windows build ends its lines with a carriage return as well, which must not count
    // towards the 79 columns.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 79U) << line;
    lines.push_back(line);
  }
  EXPECT_LE(lines.size(), 24U);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "   kaldor filename mode field# data1 field# data2 ...");
  EXPECT_EQ(lines[1], "   kaldor --help | --version");
  // The screen a person moving a DOS job reads first warns of the year.
  EXPECT_NE(run.out.find(Console("a four-digit year keeps its century (12/24/2026: 12-24-20)")),
            std::string::npos);
  std::map<int, std::pair<int, int>> fields;  // number: offset, width
  std::set<std::string> statuses;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::vector<int> numbers;
    for (int n = 0; words >> n;) numbers.push_back(n);
    // A row of the field table is twelve numbers, four fields of number, offset and width. Reading
    // stops at the end of such a line, but at the first word of a line of prose, where eof is not
    // set.
    if (words.eof() && numbers.size() == 12) {
      for (std::size_t i = 0; i < 12; i += 3) fields[numbers[i]] = {numbers[i + 1], numbers[i + 2]};
    }
    // The length test comes first because the later ones index the line up to its fourth
    // character.
    if (line.size() > 4 && line.compare(0, 2, "  ") == 0 && line[2] >= '0' && line[2] <= '9' &&
        line[3] == ' ')
      statuses.insert(line.substr(2, 1));
  }
  ASSERT_EQ(fields.size(), static_cast<std::size_t>(kFieldCount));
  for (int number = 1; number <= kFieldCount; ++number) {
    const FieldRow& row = kFieldTable[static_cast<std::size_t>(number - 1)];
    // A field missing from the help reads as offset 0 and width 0 here, so it fails the
    // comparison.
    EXPECT_EQ(fields[number], std::make_pair(static_cast<int>(row.offset), static_cast<int>(row.width)))
        << number;
  }
  EXPECT_EQ(statuses, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_NE(run.out.find(Console("  mode    C  ")), std::string::npos);
  EXPECT_NE(run.out.find(Console("          U  ")), std::string::npos);
#ifdef _WIN32
  EXPECT_EQ(lines.back(), "The manual, kaldor.txt, is beside kaldor.exe.");
#else
  EXPECT_EQ(lines.back(), "The manual: man kaldor");
#endif
}

TEST_F(EndToEnd, BadModeIsReportedBeforeTheFileIsTouched) {
  WriteBytes(Path("REC.DAT"), "kept");
  // The first character alone decides, shown in upper case, so delete gives D. An empty mode shows
  // its terminating zero byte, which needs the counted string because a plain literal would be
  // empty.
  const struct {
    std::string mode;
    std::string shown;
  } cases[] = {{"x", "X"},      {"Q", "Q"}, {"delete", "D"}, {"1", "1"}, {"", std::string(1, '\0')},
               {"\xe9", "\xe9"}};
  for (const auto& c : cases) {
    for (const char* name : {"REC.DAT", "NOFILE.DAT"}) {
      const ChildRun run = Run({name, c.mode, "1", "smith"});
      EXPECT_EQ(run.status, 2) << c.mode;
      EXPECT_EQ(run.out, Console(BadMode(c.shown)));
    }
  }
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
  EXPECT_FALSE(fs::exists(Path("NOFILE.DAT")));
}

TEST_F(EndToEnd, FieldNumberWithoutAFieldStopsTheRunBeforeTheFileIsTouched) {
  WriteBytes(Path("REC.DAT"), "kept");
  // 65536 wraps to 0, which has no field. Each bad number sits between two good pairs, so writing
  // pairs as they are read would change the file.
  for (const char* number : {"0", "17", "abc", "-1", "65536", " 99x", ""}) {
    for (const char* mode : {"C", "U"}) {
      const ChildRun run = Run({"REC.DAT", mode, "1", "smith", number, "value", "2", "jones"});
      EXPECT_EQ(run.status, 4) << number;
      EXPECT_EQ(run.out, Console(BadField(number)));
    }
  }
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
  EXPECT_EQ(Run({"NEW.DAT", "C", "99", "x"}).status, 4);
  EXPECT_FALSE(fs::exists(Path("NEW.DAT")));
}

TEST_F(EndToEnd, MissingFileOrFolderIsReported) {
  // An update needs its file even with no pairs to write, and a create makes the file but not the
  // folder it is to be in.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"REC.DAT", "U"}, NoSuchFile("REC.DAT")},
      {{"REC.DAT", "u", "1", "smith"}, NoSuchFile("REC.DAT")},
      {{"NODIR/REC.DAT", "C"}, NoSuchFile("NODIR/REC.DAT")},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, 3) << c.args[0];
    EXPECT_EQ(run.out, Console(c.message));
  }
  EXPECT_FALSE(fs::exists(Path("REC.DAT")));
}

}  // namespace
}  // namespace kaldor::testing
