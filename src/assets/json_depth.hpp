// How deep JSON read from outside (manifests, index files) may nest. The
// readers count the levels themselves and refuse anything deeper, so that a
// hostile document can neither exhaust the stack nor reach a parser's own
// limits.
#pragma once

#include <cstddef>

namespace kestrova::assets {

// A manifest and an index need three levels; the rest is room for whatever
// a newer service puts under the keys that are read past.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The open objects and arrays of a streamed document.
class NestingDepth {
  public:
    // Opens one more level; false when that passes the limit.
    bool enter() { return ++depth_ <= kMaxJsonDepth; }
    void leave() { --depth_; }

  private:
    std::size_t depth_ = 0;
};

} // namespace kestrova::assets
