/*
 * Round-trips a Store through FormatStore and then ParseStore, and checks that ParseStore refuses
 * malformed text. The first test builds a key with awkward names, texts and a maximal DWORD, plus
 * a key with no values, then compares the parsed result field by field. The second test feeds a
 * list of bad inputs and expects each one to be refused.
 */
#include "registry/store_file.h"

#include <gtest/gtest.h>

namespace qelo::reg {
namespace {

TEST(StoreFile, AwkwardNamesAndTextsReadBackUnchanged) {
  Store store;
  // The key name holds blanks and a percent sign, so the text format has to carry both through
  // unchanged.
  auto& values = store.keys["HKEY_CURRENT_USER\\Key with blanks\\100%"];
  values[""] = {ValueType::kString, 0, ""};
  values["a b"] = {ValueType::kString, 0, "line\nnext\r\n%41 end "};
  values[":colon"] = {ValueType::kString, 0, "\x01\x7F\xC3\xA9"};
  values["max"] = {ValueType::kDword, 0xFFFFFFFFu, ""};
  // operator[] creates the key with no values, and that empty key must still survive the round
  // trip.
  store.keys["HKEY_LOCAL_MACHINE\\Empty"];

  const std::string text = FormatStore(store);
  Store read;
  ASSERT_TRUE(ParseStore(text, &read)) << text;
  ASSERT_EQ(read.keys.size(), 2u);
  // This key is looked up in a different letter case than it was stored in, so the parsed store's
  // keys compare regardless of case.
  const auto& readValues = read.keys.at("hkey_current_user\\KEY WITH BLANKS\\100%");
  ASSERT_EQ(readValues.size(), values.size());
  for (const auto& [name, value] : values) {
    const StoredValue& got = readValues.at(name);
    EXPECT_EQ(got.type, value.type) << name;
    EXPECT_EQ(got.dword, value.dword) << name;
    EXPECT_EQ(got.text, value.text) << name;
  }
  EXPECT_TRUE(read.keys.at("HKEY_LOCAL_MACHINE\\Empty").empty());
}

TEST(StoreFile, MalformedTextIsRefused) {
  // Each entry breaks one rule: empty text, another header number, a key after end, no final
  // newline, a value before any key, a negative or extra DWORD field, a name without its leading
  // colon, a short or non-hex percent escape, an empty key name, and an unknown value type.
  const char* bad[] = {
      "",
      "qelo-registry 2\nend\n",
      "qelo-registry 1\nend\nkey :X\n",
      "qelo-registry 1\nend",
      "qelo-registry 1\ndword :v 1\nend\n",
      "qelo-registry 1\nkey :X\ndword :v -1\nend\n",
      "qelo-registry 1\nkey :X\ndword :v 1 2\nend\n",
      "qelo-registry 1\nkey :X\nstring v :x\nend\n",
      "qelo-registry 1\nkey :X\nstring :v :%4\nend\n",
      "qelo-registry 1\nkey :X\nstring :v :%zz\nend\n",
      "qelo-registry 1\nkey :\nend\n",
      "qelo-registry 1\nkey :X\nbinary :v :x\nend\n",
  };
  for (const char* text : bad) {
    // Each input gets a fresh Store, so what one case leaves behind cannot affect the next.
    Store store;
    EXPECT_FALSE(ParseStore(text, &store)) << text;
  }
}

}  // namespace
}  // namespace qelo::reg
