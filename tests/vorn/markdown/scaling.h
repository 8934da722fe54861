// Test helper of the markdown tests over hostile inputs: the count of repeated pieces each one
// parses. How the parse time grows with the count is the markdown benchmark's to measure (its
// families print the time at n and 2n); these tests check the tree such an input gives.
#pragma once

namespace markdown_test {

constexpr int kLargeN = 20000;

}  // namespace markdown_test
