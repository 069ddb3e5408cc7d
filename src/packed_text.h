// Texts kept packed in the program and unpacked where they are printed: the
// DOS program is loaded whole from disk on every run, and its texts are a
// fifth of its bytes. The packing is made by the compiler from the texts as
// they stand in the source, so a text is still written once, as it reads.
//
// A packed text is bytes below 0x80, each itself (the texts are ASCII), and
// pairs whose first byte is 0x80 or more: copy 3 to 18 bytes from 1 to 2,048
// bytes back in what has been unpacked (a copy may overlap what it makes, so
// a run of blanks is one blank and one pair).
#ifndef KALDOR_PACKED_TEXT_H
#define KALDOR_PACKED_TEXT_H

#include <array>
#include <cstddef>

namespace kaldor {

inline constexpr std::size_t kShortestCopy = 3;
inline constexpr std::size_t kLongestCopy = kShortestCopy + 0x0F;
inline constexpr std::size_t kFarthestCopy = 0x800;

/// The packed bytes of a text, in room for as many as the text has.
template <std::size_t kSize>
struct PackedText {
  std::array<char, kSize> bytes{};
  std::size_t size = 0;
};

/// Where a text's places that begin with the same three bytes were: for
/// each hash of three bytes the last such place, and for each place the one
/// before it (each plus one, 0 for none).
template <std::size_t kSize>
struct PlacesSeen {
  static constexpr std::size_t kHashes = 512;
  std::array<int, kHashes> last{};
  std::array<int, kSize> before{};

  static constexpr std::size_t Hash(const std::array<char, kSize>& text, std::size_t at) {
    return (static_cast<unsigned char>(text[at]) * 31U * 31U +
            static_cast<unsigned char>(text[at + 1]) * 31U + static_cast<unsigned char>(text[at + 2])) %
           kHashes;
  }
  constexpr void Remember(const std::array<char, kSize>& text, std::size_t at) {
    if (at + kShortestCopy > kSize) return;
    before[at] = last[Hash(text, at)];
    last[Hash(text, at)] = static_cast<int>(at) + 1;
  }
};

/// The longest copy of what came before `at` that `text` goes on with there,
/// among the last places that began with the same three bytes: its length
/// (0 for none) and how far back it begins.
struct Copy {
  std::size_t length = 0;
  std::size_t back = 0;
};
template <std::size_t kSize>
constexpr Copy LongestCopy(const std::array<char, kSize>& text, std::size_t at,
                           const PlacesSeen<kSize>& seen) {
  constexpr int kTries = 48;
  Copy longest;
  if (at + kShortestCopy > kSize) return longest;
  int from = seen.last[PlacesSeen<kSize>::Hash(text, at)];
  for (int tries = 0; from != 0 && tries < kTries; from = seen.before[from - 1], ++tries) {
    const auto start = static_cast<std::size_t>(from - 1);
    if (at - start > kFarthestCopy) break;
    std::size_t length = 0;
    while (at + length < kSize && length < kLongestCopy && text[start + length] == text[at + length])
      ++length;
    if (length > longest.length) longest = {length, at - start};
  }
  return longest;
}

/// Packs `text`, greedily: at each place the longest copy found there. No
/// bytes at all where `text` holds a byte from 0x80 up.
template <std::size_t kSize>
constexpr PackedText<kSize> Pack(const std::array<char, kSize>& text) {
  PackedText<kSize> packed;
  PlacesSeen<kSize> seen;
  for (std::size_t at = 0; at < kSize;) {
    const Copy copy = LongestCopy(text, at, seen);
    if (copy.length >= kShortestCopy) {
      const std::size_t distance = copy.back - 1;
      packed.bytes[packed.size++] =
          static_cast<char>(0x80 | (copy.length - kShortestCopy) << 3 | distance >> 8);
      packed.bytes[packed.size++] = static_cast<char>(distance & 0xFF);
      for (std::size_t i = 0; i < copy.length; ++i) seen.Remember(text, at + i);
      at += copy.length;
    } else {
      if (static_cast<unsigned char>(text[at]) >= 0x80) return {};
      packed.bytes[packed.size++] = text[at];
      seen.Remember(text, at++);
    }
  }
  return packed;
}

/// The first `kSize` bytes of `packed`, as the program keeps them.
template <std::size_t kSize, std::size_t kRoom>
constexpr std::array<char, kSize> Trimmed(const PackedText<kRoom>& packed) {
  std::array<char, kSize> bytes{};
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = packed.bytes[i];
  return bytes;
}

/// Unpacks the `size` bytes at `packed` into `out`, from the start, until it
/// has made at least `wanted` bytes.
inline void Unpack(const char* packed, std::size_t size, char* out, std::size_t wanted) {
  char* made = out;
  for (const char* p = packed; p < packed + size && made < out + wanted;) {
    const auto first = static_cast<unsigned char>(*p++);
    if (first < 0x80) {
      *made++ = static_cast<char>(first);
      continue;
    }
    std::size_t length = (first >> 3 & 0x0FU) + kShortestCopy;
    const char* from = made - ((first & 0x07U) << 8 | static_cast<unsigned char>(*p++)) - 1;
    while (length-- > 0) *made++ = *from++;
  }
}

}  // namespace kaldor

#endif  // KALDOR_PACKED_TEXT_H
