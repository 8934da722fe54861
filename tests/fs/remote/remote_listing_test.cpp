// Listing tables of the online stores: the leading "..", ids by parity and range, errors that
// never stay empty, and names copied into the arena.
#include "fs/remote/remote_listing.h"

#include <gtest/gtest.h>

#include "fs/fs_test_util.h"

namespace {

// The tests fill the listing table of RemoteListingFS by hand and read it back through its
// accessors; the two overrides are stubs that make the class usable. The order is NewListing, then
// AllocateChildren, then one SetChild per row. A failure is kept as text on the listing and read
// with Error.
struct StoreFS : RemoteListingFS {
  explicit StoreFS(base::Arena* a) : RemoteListingFS(a) { kind = "s3"; }
  u32 ListDir(base::Str, FSListPurpose) override { return 0; }
  bool Rename(base::Str, base::Str, char*, int) override { return false; }
};

TEST(RemoteListing, ChildrenFollowDotDot) {
  base::Arena* arena = base::ArenaNew();
  StoreFS fs(arena);
  u32 l = fs.NewListing();
  ASSERT_NE(l, 0u);
  // Listings have even ids and children odd ones, so an id of the wrong sort can be told by its
  // lowest bit.
  EXPECT_EQ(l & 1, 0u);
  // The count leaves out "..", which is added in front: two rows give ChildCount 3, and row 0 is
  // found at ChildAt 1.
  ASSERT_TRUE(fs.AllocateChildren(l, 2));
  std::string name = "photo.jpg";
  fs.SetChild(l, 0, S(name), 1234, 5678, false);
  name[0] = 'X';  // the listing keeps its own copy
  fs.SetChild(l, 1, "docs", 0, 0, true);
  EXPECT_EQ(Text(fs.Error(l)), "");
  ASSERT_EQ(fs.ChildCount(l), 3);
  u32 up = fs.ChildAt(l, 0), photo = fs.ChildAt(l, 1), docs = fs.ChildAt(l, 2);
  EXPECT_EQ(up & 1, 1u);
  EXPECT_EQ(Text(fs.Name(up)), "..");
  EXPECT_TRUE(fs.IsDir(up));
  EXPECT_EQ(Text(fs.Name(photo)), "photo.jpg");
  EXPECT_EQ(fs.Size(photo), 1234u);
  EXPECT_EQ(fs.ModTime(photo), 5678u);
  EXPECT_FALSE(fs.IsDir(photo));
  EXPECT_TRUE(fs.IsDir(docs));
  EXPECT_TRUE(fs.IsDir(l));
  EXPECT_EQ(fs.ChildAt(l, 3), 0u);
  EXPECT_EQ(fs.ChildAt(l, -1), 0u);
  // Wrong parity and strangers answer nothing.
  EXPECT_EQ(fs.Name(l).len, 0);
  EXPECT_EQ(fs.ChildCount(photo), 0);
  EXPECT_EQ(fs.Name(0).len, 0);
  // Odd, so it passes as a child id and has to be stopped by the range check.
  EXPECT_EQ(fs.Size(0xFFFFFFF1u), 0u);
  base::ArenaDelete(arena);
}

TEST(RemoteListing, ErrorsAreNeverEmpty) {
  StoreFS fs(nullptr);  // an arena of its own
  // None of these ids names a listing: 0 is no id, 3 has a child's parity, and 0x7FFFFFF0 is even
  // but out of range.
  EXPECT_EQ(Text(fs.Error(0)), "Out of memory.");
  EXPECT_EQ(Text(fs.Error(3)), "Out of memory.");
  EXPECT_EQ(Text(fs.Error(0x7FFFFFF0u)), "Out of memory.");
  u32 l = fs.NewListing();
  fs.SetListingError(l, "");
  EXPECT_EQ(Text(fs.Error(l)), "Could not list the directory.");
  u32 m = fs.NewListing();
  fs.SetListingError(m, "Access denied.");
  EXPECT_EQ(Text(fs.Error(m)), "Access denied.");
  u32 big = fs.NewListing();
  // 2^31 is one more than an int can count. The refusal itself sets the error and leaves no
  // children, not even "..".
  EXPECT_FALSE(fs.AllocateChildren(big, 1ll << 31));
  EXPECT_EQ(Text(fs.Error(big)), "Out of memory.");
  EXPECT_EQ(fs.ChildCount(big), 0);
}

TEST(RemoteListing, EmptyListingHasOnlyDotDot) {
  StoreFS fs(nullptr);
  u32 l = fs.NewListing();
  ASSERT_TRUE(fs.AllocateChildren(l, 0));
  // One child tells an empty folder from a failed listing, which has none.
  EXPECT_EQ(fs.ChildCount(l), 1);
  EXPECT_EQ(Text(fs.Name(fs.ChildAt(l, 0))), "..");
  EXPECT_EQ(fs.ChildAt(l, 1), 0u);
}

}  // namespace
