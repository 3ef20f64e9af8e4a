/*
 * Exercises TStringList: loading and saving files in four encodings with any line break, splitting
 * and joining text, sorted lists under each duplicates rule, case sensitivity, objects carried
 * with their lines, index checks and change events batched by BeginUpdate and EndUpdate. ReadBytes
 * and WriteBytes move raw bytes so the tests see exactly what is on disk. Lines turns a list into
 * a vector for comparison. Each file test works inside its own TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "vcl/strings.h"

namespace qelo::vcl::test {
namespace {

// Binary mode prevents line-break translation. If the file cannot be opened, the iterators meet at
// once and the result is empty.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before
// anything reads the file.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Lines(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s.Get(i));
  return out;
}

// Each case mixes CR, LF and CRLF breaks. The empty line between c and d must survive, and the
// last line d counts even without a break after it. The UTF-16 strings are built with an explicit
// length of 26 because a plain literal would stop at the first zero byte. Whatever the file
// encoding, the expected lines are the same UTF-8 text.
TEST(StringFiles, ByteOrderMarkSelectsTheEncodingAndAnyLineBreakEndsALine) {
  struct Case {
    const char* what;
    std::string bytes;
    TEncoding encoding;
  } cases[] = {
      {"no mark", "caf\xC3\xA9\r\nb\rc\n\nd", TEncoding::Default},
      {"UTF-8", "\xEF\xBB\xBF" "caf\xC3\xA9\nb\r\nc\r\n\r\nd\r\n", TEncoding::UTF8},
      {"UTF-16 LE", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0b\0\r\0c\0\n\0\n\0d\0", 26), TEncoding::Unicode},
      {"UTF-16 BE", std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\n\0b\0\r\0c\0\r\0\n\0\n\0d", 26),
       TEncoding::BigEndianUnicode},
  };
  qelo::test::TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("in.txt"), c.bytes);
    // A fresh list for each case means Encoding reports only what this file selected.
    TStringList list;
    list.LoadFromFile(dir.File("in.txt"));
    EXPECT_EQ(Lines(list), std::vector<std::string>({"caf\xC3\xA9", "b", "c", "", "d"})) << c.what;
    EXPECT_EQ(list.Encoding(), c.encoding) << c.what;
  }
}

// Each saved line, the last one included, ends with the chosen break. Only the UTF-8 and UTF-16
// encodings write a mark, and the UTF-16 results are 12 bytes long. Loading the file back must
// give the same lines, which checks the round trip.
TEST(StringFiles, SavedInTheChosenEncodingAndLineBreak) {
  struct Case {
    TEncoding encoding;
    const char* lineBreak;
    std::string bytes;
  } cases[] = {
      {TEncoding::Default, "\r\n", "a\xC3\xA9\r\nz\r\n"},
      {TEncoding::Default, "\n", "a\xC3\xA9\nz\n"},
      {TEncoding::UTF8, "\r\n", "\xEF\xBB\xBF" "a\xC3\xA9\r\nz\r\n"},
      {TEncoding::Unicode, "\n", std::string("\xFF\xFE" "a\0\xE9\0\n\0z\0\n\0", 12)},
      {TEncoding::BigEndianUnicode, "\n", std::string("\xFE\xFF\0a\0\xE9\0\n\0z\0\n", 12)},
  };
  qelo::test::TempDir dir;
  for (const Case& c : cases) {
    TStringList list;
    list.Add("a\xC3\xA9");
    list.Add("z");
    list.SetLineBreak(c.lineBreak);
    list.SaveToFile(dir.File("out.txt"), c.encoding);
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.bytes);
    TStringList back;
    back.LoadFromFile(dir.File("out.txt"));
    EXPECT_EQ(Lines(back), Lines(list));
  }
}

// SaveToFile without an encoding reuses the UTF-8 mark found when loading. The file shrinks from
// three lines to two, so any tail of the old contents left behind would show up in the bytes.
TEST(StringFiles, SaveKeepsTheLoadedEncodingAndReplacesTheWholeFile) {
  qelo::test::TempDir dir;
  std::string path = dir.File("settings.dat");
  WriteBytes(path, "\xEF\xBB\xBF" "one\r\ntwo\r\nthree\r\n");
  TStringList list;
  list.LoadFromFile(path);
  list.Delete(2);
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "one\r\ntwo\r\n");
}

// A failed load leaves the list as it was. A failed save, into a missing folder or onto a folder,
// raises EFCreateError.
TEST(StringFiles, FailuresLeaveListAndFilesAsTheyWere) {
  qelo::test::TempDir dir;
  TStringList list;
  list.Add("kept");
  EXPECT_THROW(list.LoadFromFile(dir.File("missing.txt")), EFOpenError);
  EXPECT_EQ(Lines(list), std::vector<std::string>({"kept"}));
  EXPECT_THROW(list.SaveToFile(dir.File("no/such/folder.txt")), EFCreateError);
  // A folder in the way cannot be replaced; nothing is left beside it.
  std::filesystem::create_directory(dir.File("taken"));
  EXPECT_THROW(list.SaveToFile(dir.File("taken")), EFCreateError);
  // Only the taken folder may remain. A temporary file left behind by the failed save would raise
  // the count to 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StringFiles, OddTrailingByteOfUtf16BecomesAReplacementCharacter) {
  qelo::test::TempDir dir;
  // Five bytes: the mark, one full unit for a, and a single leftover byte that cannot form a unit.
  // The expected line is a followed by the UTF-8 form of the replacement character.
  WriteBytes(dir.File("odd.txt"), std::string("\xFF\xFE" "a\0b", 5));
  TStringList list;
  list.LoadFromFile(dir.File("odd.txt"));
  EXPECT_EQ(Lines(list), std::vector<std::string>({"a\xEF\xBF\xBD"}));
}

// A trailing break ends a line rather than starting a new one, so "\n" gives one empty line. Text
// always adds a break after the last line.
TEST(StringLists, TextSplitsAndJoins) {
  TStringList list;
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  list.SetText("x\r\n\r\ny");
  EXPECT_EQ(Lines(list), std::vector<std::string>({"x", "", "y"}));
  EXPECT_EQ(list.Text(), "x\r\n\r\ny\r\n");
  list.SetText("\n");
  EXPECT_EQ(Lines(list), std::vector<std::string>({""}));
}

// Comparisons ignore case by default, so BANANA counts as a duplicate of Banana. dupAccept places
// it before Banana, dupIgnore drops it, and dupError throws while keeping three items. A failed
// Find still sets index to where the string would be inserted: blueberry falls before cherry,
// giving size - 1 in both lengths. Insert and Put at a fixed position are refused on sorted lists.
TEST(StringLists, SortedListsKeepOrderAndFollowTheirDuplicatesRule) {
  struct Case {
    TDuplicates duplicates;
    std::vector<std::string> expected;
    bool throws;
  } cases[] = {
      {dupIgnore, {"apple", "Banana", "cherry"}, false},
      {dupAccept, {"apple", "BANANA", "Banana", "cherry"}, false},
      {dupError, {"apple", "Banana", "cherry"}, true},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    for (const char* s : {"cherry", "Banana", "apple"}) list.Add(s);
    if (c.throws)
      EXPECT_THROW(list.Add("BANANA"), EStringListError);
    else
      list.Add("BANANA");
    EXPECT_EQ(Lines(list), c.expected);
    int index = -1;
    EXPECT_TRUE(list.Find("BaNaNa", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("blueberry", index));
    EXPECT_EQ(index, static_cast<int>(c.expected.size()) - 1);
    EXPECT_THROW(list.Insert(0, "zzz"), EStringListError);
    EXPECT_THROW(list.Put(0, "zzz"), EStringListError);
  }
}

TEST(StringLists, RefusedChangesOfSortedListsLoseNothing) {
  TObject first, second;
  TStringList list;
  list.SetSorted(true);
  list.AddObject("b", &first);
  list.AddObject("a", nullptr);
  // An ignored duplicate returns the index of the item already there, and that item keeps its
  // object (&first). The &second object is not stored.
  EXPECT_EQ(list.AddObject("B", &second), 1);  // ignored duplicate
  EXPECT_EQ(list.GetObject(1), &first);
  EXPECT_THROW(list.Move(0, 1), EStringListError);
  EXPECT_EQ(Lines(list), std::vector<std::string>({"a", "b"}));
  list.SetSorted(false);
  list.Move(0, 1);
  EXPECT_EQ(Lines(list), std::vector<std::string>({"b", "a"}));
  // With two items, index 2 is out of range, so Move throws and no line is lost.
  EXPECT_THROW(list.Move(0, 2), EStringListError);
  EXPECT_EQ(list.Count(), 2);
}

// IndexOf ignores case until SetCaseSensitive(true). A case-sensitive sort then places B before a
// and b.
TEST(StringLists, CaseSensitivityDecidesOrderAndSearch) {
  TStringList list;
  for (const char* s : {"b", "B", "a"}) list.Add(s);
  EXPECT_EQ(list.IndexOf("A"), 2);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("A"), -1);
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), std::vector<std::string>({"B", "a", "b"}));
}

// Sorting by a, b, c must move each object with its line. The custom comparator ranks b first and
// treats the rest as equal, which gives b, a, c here. Move(0, 2) then gives a, c, b, and
// Exchange(0, 1) gives c, a, b.
TEST(StringLists, ObjectsTravelWithTheirLines) {
  TObject one, two, three;
  TStringList list;
  list.AddObject("c", &three);
  list.AddObject("a", &one);
  list.AddObject("b", &two);
  list.Sort();
  EXPECT_EQ(list.GetObject(0), &one);
  EXPECT_EQ(list.GetObject(2), &three);
  // A caller's own order: "b" first, the rest as they are.
  list.CustomSort([](TStringList& l, int a, int b) {
    return l.Get(a) == "b" ? -1 : (l.Get(b) == "b" ? 1 : 0);
  });
  EXPECT_EQ(Lines(list), std::vector<std::string>({"b", "a", "c"}));
  EXPECT_EQ(list.GetObject(0), &two);
  list.Move(0, 2);
  EXPECT_EQ(list.GetObject(2), &two);
  list.Exchange(0, 1);
  EXPECT_EQ(Lines(list), std::vector<std::string>({"c", "a", "b"}));
  EXPECT_EQ(list.IndexOfObject(&one), 1);

  TStringList copy;
  copy.Add("old");
  // Assign replaces the old line with the lines and objects of list. Assigning from a TComponent
  // throws EConvertError and leaves copy unchanged.
  copy.Assign(&list);
  EXPECT_TRUE(copy.Equals(list));
  EXPECT_EQ(copy.GetObject(1), &one);
  TComponent notStrings(nullptr);
  EXPECT_THROW(copy.Assign(&notStrings), EConvertError);
  EXPECT_TRUE(copy.Equals(list));
}

// With one item, valid positions are 0 for reading and 0 or 1 for Insert. Each case steps outside
// those bounds by one, or to -1 or 3.
TEST(StringLists, IndexesOutsideTheListAreErrors) {
  TStringList list;
  list.Add("only");
  struct Case {
    const char* what;
    std::function<void()> action;
  } cases[] = {
      {"get", [&] { list.Get(1); }},         {"get negative", [&] { list.Get(-1); }},
      {"object", [&] { list.GetObject(1); }}, {"delete", [&] { list.Delete(1); }},
      {"insert past end", [&] { list.Insert(2, "x"); }}, {"exchange", [&] { list.Exchange(0, 3); }},
  };
  for (const Case& c : cases) EXPECT_THROW(c.action(), EStringListError) << c.what;
  list.Insert(1, "end");  // at the end is fine
  EXPECT_EQ(list.Count(), 2);
}

// Outside any update, each change fires OnChanging and OnChange once. Inside nested BeginUpdate
// calls, only the outermost EndUpdate fires, once, however many edits were made. An extra
// EndUpdate leaves the count at 0, and SetText reports once for all three lines.
TEST(StringLists, ChangeEventsWaitForTheOutermostEndUpdate) {
  TStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&](TObject*) { ++changing; };
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changed;
  };
  list.Add("a");
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.UpdateCount(), 0);
  list.SetText("x\ny\nz");
  EXPECT_EQ(changed, 3);  // one report for the whole text
}

}  // namespace
}  // namespace qelo::vcl::test
