#include "quickdeflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace rb::preview {

namespace {

// zlib's header for a deflate stream with a 32 KB window at the fastest
// level; the two bytes are a multiple of 31, as the format checks.
constexpr std::uint8_t kZlibMethod = 0x78;
constexpr std::uint8_t kZlibFlags = 0x01;
constexpr std::uint8_t kFilterSub = 1;

constexpr std::uint32_t kAdlerModulus = 65521;
// Pixels between two reductions of the Adler sums: far below what
// overflows their 64-bit counters.
constexpr int kAdlerReduceEvery = 1024;

constexpr int kLiterals = 256;
constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthSymbol = 257;
constexpr int kLitLenSymbols = 286;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kLengthCodes = 29;
constexpr std::array<int, kLengthCodes> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, kLengthCodes> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kMaxCodeLength = 15;
// Every match is at distance 1 (distance code 0); the table names two
// distance codes of one bit each, so that it is complete as decoders want.
constexpr int kDistanceCodes = 2;
constexpr int kDistanceCodeLength = 1;

constexpr int kCodeLengthSymbols = 19;
constexpr int kMaxCodeLengthCodeLength = 7;
constexpr std::array<int, kCodeLengthSymbols> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A token is a literal byte (0 to 255) or a match of length L at distance 1
// (kLiterals + L).
using Token = std::uint16_t;

// The length code (0 to 28) of each match length.
const std::array<std::uint8_t, kMaxMatch + 1>& length_codes() {
    static const std::array<std::uint8_t, kMaxMatch + 1> codes = [] {
        std::array<std::uint8_t, kMaxMatch + 1> table{};
        for (int length = kMinMatch; length <= kMaxMatch; ++length) {
            int code = kLengthCodes - 1;
            while (kLengthBase[static_cast<std::size_t>(code)] > length) {
                --code;
            }
            table[static_cast<std::size_t>(length)] = static_cast<std::uint8_t>(code);
        }
        return table;
    }();
    return codes;
}

// Huffman code lengths for the counts, none longer than limit. At least two
// symbols get a code (decoders want a complete code); when the tree is too
// deep the counts are halved (rounding up) until it is not.
template <std::size_t N>
std::array<std::uint8_t, N> code_lengths(std::array<std::uint32_t, N> counts, int limit) {
    std::size_t used = 0;
    for (const std::uint32_t c : counts) {
        used += c != 0 ? 1 : 0;
    }
    for (std::size_t s = 0; used < 2 && s < N; ++s) {
        if (counts[s] == 0) {
            counts[s] = 1;
            ++used;
        }
    }
    for (;;) {
        // Leaves by count (ties by symbol, so the order is one and the same
        // everywhere), then the two-queue merge: internal nodes come out in
        // rising weight, each after its children.
        std::array<std::uint16_t, N> leaves{};
        std::size_t n = 0;
        for (std::size_t s = 0; s < N; ++s) {
            if (counts[s] != 0) {
                leaves[n++] = static_cast<std::uint16_t>(s);
            }
        }
        std::sort(leaves.begin(), leaves.begin() + static_cast<std::ptrdiff_t>(n),
                  [&](std::uint16_t a, std::uint16_t b) {
                      return counts[a] != counts[b] ? counts[a] < counts[b] : a < b;
                  });
        std::array<std::uint64_t, 2 * N> weight{};
        std::array<std::uint16_t, 2 * N> parent{};
        for (std::size_t i = 0; i < n; ++i) {
            weight[i] = counts[leaves[i]];
        }
        std::size_t next_leaf = 0;
        std::size_t next_internal = n;
        const auto take = [&](std::size_t made) {
            if (next_leaf < n &&
                (next_internal >= made || weight[next_leaf] <= weight[next_internal])) {
                return next_leaf++;
            }
            return next_internal++;
        };
        for (std::size_t made = n; made < 2 * n - 1; ++made) {
            const std::size_t a = take(made);
            const std::size_t b = take(made);
            weight[made] = weight[a] + weight[b];
            parent[a] = static_cast<std::uint16_t>(made);
            parent[b] = static_cast<std::uint16_t>(made);
        }
        std::array<std::uint8_t, 2 * N> depth{};
        int deepest = 0;
        for (std::size_t node = 2 * n - 2; node-- > 0;) {
            depth[node] = static_cast<std::uint8_t>(depth[parent[node]] + 1);
            deepest = std::max<int>(deepest, depth[node]);
        }
        if (deepest <= limit) {
            std::array<std::uint8_t, N> lengths{};
            for (std::size_t i = 0; i < n; ++i) {
                lengths[leaves[i]] = depth[i];
            }
            return lengths;
        }
        for (std::uint32_t& c : counts) {
            c = c == 0 ? 0 : (c + 1) / 2;
        }
    }
}

struct Code {
    std::uint32_t bits = 0;  // in the order they are written (first bit lowest)
    std::uint8_t length = 0;
};

// The canonical codes of the lengths, bits reversed for writing.
template <std::size_t N>
std::array<Code, N> canonical_codes(const std::array<std::uint8_t, N>& lengths) {
    std::array<std::uint32_t, kMaxCodeLength + 2> per_length{};
    for (const std::uint8_t l : lengths) {
        ++per_length[l];
    }
    per_length[0] = 0;
    std::array<std::uint32_t, kMaxCodeLength + 2> next{};
    std::uint32_t code = 0;
    for (std::size_t l = 1; l <= kMaxCodeLength; ++l) {
        code = (code + per_length[l - 1]) << 1U;
        next[l] = code;
    }
    std::array<Code, N> codes{};
    for (std::size_t s = 0; s < N; ++s) {
        const std::uint8_t l = lengths[s];
        if (l == 0) {
            continue;
        }
        const std::uint32_t c = next[l]++;
        std::uint32_t reversed = 0;
        for (std::uint8_t i = 0; i < l; ++i) {
            reversed |= ((c >> i) & 1U) << (l - 1U - i);
        }
        codes[s] = {reversed, l};
    }
    return codes;
}

// Bits into a buffer made large enough beforehand (with 8 bytes to spare
// past the last bit), lowest bit first: each call stores all eight pending
// bytes (a little-endian word: the lowest bits first) and moves on by the
// whole ones, without a branch on how many there are.
static_assert(std::endian::native == std::endian::little);
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}
    // At most 32 bits a call.
    void put(std::uint32_t bits, int length) {
        pending_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += length;
        std::memcpy(out_, &pending_, sizeof pending_);
        out_ += count_ >> 3;
        pending_ >>= static_cast<unsigned>(count_ & ~7);
        count_ &= 7;
    }
    // The last bits, padded with zeros to a whole byte; where the output ends.
    std::uint8_t* finish() {
        if (count_ > 0) {
            *out_++ = static_cast<std::uint8_t>(pending_);
        }
        pending_ = 0;
        count_ = 0;
        return out_;
    }

private:
    std::uint8_t* out_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

// The rows as tokens, with the counts of their symbols and the Adler-32 of
// the bytes they stand for. The tokens' buffer is written, never cleared.
class Tokeniser {
public:
    explicit Tokeniser(std::size_t bytes) : tokens_(new Token[bytes]), end_(tokens_.get()) {}

    void literal(std::uint8_t byte) {
        *end_++ = byte;
        ++counts_[byte];
        a_ += byte;
        b_ += a_;
        last_was_zero_ = byte == 0;
    }

    // One pixel's bytes that are not all zero.
    void pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, int bytes) {
        literal(r);
        literal(g);
        literal(b);
        if (bytes == 4) {
            literal(a);
        }
        if (++pixels_since_reduced_ >= kAdlerReduceEvery) {
            reduce();
        }
    }

    // n >= 1 zero bytes: matches at distance 1 once a zero stands before.
    void zeros(std::size_t n) {
        b_ += a_ * n;
        if (!last_was_zero_) {
            push_literal_zero();
            --n;
        }
        const auto& codes = length_codes();
        while (n >= kMinMatch) {
            std::size_t length = std::min<std::size_t>(n, kMaxMatch);
            // A remainder of one or two bytes could be no match: leave three.
            if (n - length > 0 && n - length < kMinMatch) {
                length = n - kMinMatch;
            }
            *end_++ = static_cast<Token>(kLiterals + length);
            ++counts_[static_cast<std::size_t>(kFirstLengthSymbol) + codes[length]];
            n -= length;
        }
        for (; n > 0; --n) {
            push_literal_zero();
        }
        last_was_zero_ = true;
        reduce();
    }

    void reduce() {
        a_ %= kAdlerModulus;
        b_ %= kAdlerModulus;
        pixels_since_reduced_ = 0;
    }

    std::span<const Token> tokens() const {
        return {tokens_.get(), static_cast<std::size_t>(end_ - tokens_.get())};
    }
    std::array<std::uint32_t, kLitLenSymbols>& counts() { return counts_; }
    std::uint32_t adler() {
        reduce();
        return static_cast<std::uint32_t>((b_ << 16U) | a_);
    }

private:
    // A zero whose sums are already counted.
    void push_literal_zero() {
        *end_++ = 0;
        ++counts_[0];
    }

    std::unique_ptr<Token[]> tokens_;
    Token* end_;
    std::array<std::uint32_t, kLitLenSymbols> counts_{};
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
    int pixels_since_reduced_ = 0;
    bool last_was_zero_ = false;
};

void tokenise_rows(int width, int height, std::span<const std::uint32_t> pixels,
                   int bytes_per_pixel, Tokeniser& tokens) {
    const auto w = static_cast<std::size_t>(width);
    const auto pixel_bytes = static_cast<std::size_t>(bytes_per_pixel);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint32_t* row = pixels.data() + y * w;
        tokens.literal(kFilterSub);
        std::uint32_t left = 0;
        std::size_t x = 0;
        while (x < w) {
            // A run of the colour on the left is a run of zeros.
            std::size_t same = 0;
            while (x + same < w && row[x + same] == left) {
                ++same;
            }
            if (same > 0) {
                tokens.zeros(same * pixel_bytes);
                x += same;
                continue;
            }
            const std::uint32_t p = row[x];
            tokens.pixel(static_cast<std::uint8_t>((p >> 16U) - (left >> 16U)),
                         static_cast<std::uint8_t>((p >> 8U) - (left >> 8U)),
                         static_cast<std::uint8_t>(p - left),
                         static_cast<std::uint8_t>((p >> 24U) - (left >> 24U)), bytes_per_pixel);
            left = p;
            ++x;
        }
    }
}

// The block's header at most: its fields, 19 code-length lengths and every
// symbol's length at 7 bits.
constexpr std::size_t kMaxHeaderBytes =
    (3 + 14 + 3 * kCodeLengthSymbols + 7 * (kLitLenSymbols + kDistanceCodes)) / 8 + 1;

}  // namespace

std::vector<std::uint8_t> quick_zlib_sub_rows(int width, int height,
                                              std::span<const std::uint32_t> pixels,
                                              int bytes_per_pixel) {
    const std::size_t row_bytes =
        1 + static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes_per_pixel);
    const std::size_t raw_bytes = row_bytes * static_cast<std::size_t>(height);
    Tokeniser tokeniser(raw_bytes);
    tokenise_rows(width, height, pixels, bytes_per_pixel, tokeniser);
    tokeniser.counts()[kEndOfBlock] = 1;
    const std::array<std::uint8_t, kLitLenSymbols> lengths =
        code_lengths(tokeniser.counts(), kMaxCodeLength);
    const std::array<Code, kLitLenSymbols> codes = canonical_codes(lengths);

    std::size_t lit_len_count = kLitLenSymbols;
    while (lit_len_count > kFirstLengthSymbol && lengths[lit_len_count - 1] == 0) {
        --lit_len_count;
    }
    // The lengths the header sends, literal/length codes then distance codes,
    // each sent as itself in the code-length code.
    std::array<std::uint32_t, kCodeLengthSymbols> length_counts{};
    for (std::size_t s = 0; s < lit_len_count; ++s) {
        ++length_counts[lengths[s]];
    }
    length_counts[kDistanceCodeLength] += kDistanceCodes;
    const std::array<std::uint8_t, kCodeLengthSymbols> length_lengths =
        code_lengths(length_counts, kMaxCodeLengthCodeLength);
    const std::array<Code, kCodeLengthSymbols> length_codes_ = canonical_codes(length_lengths);
    std::size_t sent_length_lengths = kCodeLengthSymbols;
    while (sent_length_lengths > 4 &&
           length_lengths[static_cast<std::size_t>(kCodeLengthOrder[sent_length_lengths - 1])] ==
               0) {
        --sent_length_lengths;
    }

    const std::span<const Token> tokens = tokeniser.tokens();
    // The block's exact length from the counts: each symbol's code, and for
    // a match its extra bits and its one-bit distance code.
    const std::array<std::uint32_t, kLitLenSymbols>& counts = tokeniser.counts();
    std::uint64_t token_bits = 0;
    for (std::size_t s = 0; s < kLitLenSymbols; ++s) {
        std::uint64_t per_symbol = lengths[s];
        if (s >= kFirstLengthSymbol) {
            per_symbol += static_cast<std::uint64_t>(kLengthExtra[s - kFirstLengthSymbol]) +
                          kDistanceCodeLength;
        }
        token_bits += per_symbol * counts[s];
    }
    // The header's bytes at most, the block's, the eight the bit writer's
    // stores reach past the last bit, and the Adler-32.
    std::vector<std::uint8_t> out(2 + kMaxHeaderBytes + (token_bits + 7) / 8 + 8 + 4);
    out[0] = kZlibMethod;
    out[1] = kZlibFlags;
    BitWriter bits(out.data() + 2);
    bits.put(1, 1);  // the last block
    bits.put(2, 2);  // with its own Huffman codes
    bits.put(static_cast<std::uint32_t>(lit_len_count - kFirstLengthSymbol), 5);
    bits.put(kDistanceCodes - 1, 5);
    bits.put(static_cast<std::uint32_t>(sent_length_lengths - 4), 4);
    for (std::size_t i = 0; i < sent_length_lengths; ++i) {
        bits.put(length_lengths[static_cast<std::size_t>(kCodeLengthOrder[i])], 3);
    }
    for (std::size_t s = 0; s < lit_len_count; ++s) {
        const Code& c = length_codes_[lengths[s]];
        bits.put(c.bits, c.length);
    }
    for (int d = 0; d < kDistanceCodes; ++d) {
        const Code& c = length_codes_[kDistanceCodeLength];
        bits.put(c.bits, c.length);
    }

    // Each token's bits at once: its code, for a match the length's extra
    // bits and distance code 0 (a zero bit: the first of two one-bit codes).
    std::array<Code, kLiterals + kMaxMatch + 1> token_codes{};
    for (int t = 0; t < kLiterals; ++t) {
        token_codes[static_cast<std::size_t>(t)] = codes[static_cast<std::size_t>(t)];
    }
    const auto& match_codes = length_codes();
    for (int length = kMinMatch; length <= kMaxMatch; ++length) {
        const std::size_t code = match_codes[static_cast<std::size_t>(length)];
        const Code& c = codes[kFirstLengthSymbol + code];
        const auto extra = static_cast<std::uint32_t>(length - kLengthBase[code]);
        const int extra_length = kLengthExtra[code];
        token_codes[static_cast<std::size_t>(kLiterals + length)] = {
            c.bits | (extra << c.length),
            static_cast<std::uint8_t>(c.length + extra_length + kDistanceCodeLength)};
    }
    for (const Token t : tokens) {
        const Code& c = token_codes[t];
        bits.put(c.bits, c.length);
    }
    bits.put(codes[kEndOfBlock].bits, codes[kEndOfBlock].length);
    std::uint8_t* end = bits.finish();
    const std::uint32_t adler = tokeniser.adler();
    for (int shift = 24; shift >= 0; shift -= 8) {
        *end++ = static_cast<std::uint8_t>(adler >> shift);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

}  // namespace rb::preview
