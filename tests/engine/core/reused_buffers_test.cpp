#include "engine/core/reused_buffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(ReusedBuffersTest, AGivenBackBufferKeepsItsStorageAndATakerMeanwhileGetsAnother) {
  ReusedBuffers<std::vector<int>> buffers;
  const int* storage = nullptr;
  {
    auto outer = buffers.Take();
    outer->assign(100, 7);
    storage = outer->data();
    auto inner = buffers.Take();
    EXPECT_TRUE(inner->empty()) << "a buffer in use is not handed out again";
  }
  auto again = buffers.Take();
  auto other = buffers.Take();
  // Given back in reverse order, the outer buffer (returned last) comes out first, as its last user left it.
  EXPECT_EQ(again->data(), storage);
  EXPECT_EQ(again->size(), 100u);
  EXPECT_NE(other->data(), storage);
}

}  // namespace
}  // namespace engine
