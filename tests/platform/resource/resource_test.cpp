/*
 * Checks FindResource lookups in kTestResources. Numeric ids are found with the type matched in
 * any letter case, named resources are found by name, and an empty resource is found with a size
 * of zero. A type, id or name that is not in the table gives null.
 */
#include "resource/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace qelo::res {
// The tests expect this table to hold a text resource under id 7, a PNGTYPE resource named Sample
// of 15 bytes, and a BIN resource under id 8 of size zero.
extern const ResourceTable kTestResources;
namespace {

TEST(Resources, FoundByTypeAndIdWhateverTheCaseOfTheType) {
  const Resource* r = FindResource(kTestResources, "txt", 7);
  ASSERT_NE(r, nullptr);
  // The size excludes the terminator, so the string holds exactly the text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data), r->size), "hello resource\n");
  EXPECT_EQ(r->data[r->size], 0);  // text resources come terminated
}

TEST(Resources, MissingOnesAreNull) {
  // The same type under another id, and the same id under another type, both give null, so type
  // and id must both match.
  EXPECT_EQ(FindResource(kTestResources, "TXT", 8), nullptr);
  EXPECT_EQ(FindResource(kTestResources, "XML", 7), nullptr);
  EXPECT_EQ(FindResource(kTestResources, "PNGTYPE", "other"), nullptr);
}

TEST(Resources, NamedAndEmptyResources) {
  const Resource* named = FindResource(kTestResources, "PNGTYPE", "Sample");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->size, 15u);
  const Resource* empty = FindResource(kTestResources, "BIN", 8);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size, 0u);
}

}  // namespace
}  // namespace qelo::res
