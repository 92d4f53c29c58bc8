#include "model/schema/schemascramble.h"

#include <array>

namespace {

// The keys are built at run time from small seeds so that they do not stand in
// the binary as plain byte strings.
// Bytes of a linear congruential sequence from the seed.
template <std::size_t N>
std::array<unsigned char, N> MakeKey(unsigned seed, unsigned multiplier, unsigned increment)
{
    std::array<unsigned char, N> key{};
    unsigned v = seed;
    for (auto &b : key) {
        v = v * multiplier + increment;
        b = static_cast<unsigned char>((v >> 16) & 0xFF);
    }
    return key;
}

std::array<unsigned char, 7> ForwardKey()
{
    return MakeKey<7>(0x4C1Du, 1103515245u, 12345u);
}

std::array<unsigned char, 8> BackwardKey()
{
    return MakeKey<8>(0x7A3Bu, 22695477u, 1u);
}

} // namespace

void SchemaUnscramble(QByteArray &data)
{
    const qsizetype n = data.size();
    auto *p = reinterpret_cast<unsigned char *>(data.data());
    const auto k7 = ForwardKey();
    const auto k8 = BackwardKey();
    // Forward pass: each byte with the already processed byte one block back.
    for (qsizetype i = 0; i < n; ++i)
        p[i] ^= (i < 7) ? k7[size_t(i)] : p[i - 7];
    // Backward pass: from the end, each byte with the not yet processed byte one
    // block back, the first block with the key.
    for (qsizetype i = n - 1; i >= 0; --i)
        p[i] ^= (i < 8) ? k8[size_t(i)] : p[i - 8];
}

void SchemaScramble(QByteArray &data)
{
    const qsizetype n = data.size();
    auto *p = reinterpret_cast<unsigned char *>(data.data());
    const auto k7 = ForwardKey();
    const auto k8 = BackwardKey();
    // Undo the backward pass: x[i] = y[i] ^ x[i-8], in increasing order.
    for (qsizetype i = 0; i < n; ++i)
        p[i] ^= (i < 8) ? k8[size_t(i)] : p[i - 8];
    // Undo the forward pass: x[i] = y[i] ^ y[i-7], from the end.
    for (qsizetype i = n - 1; i >= 0; --i)
        p[i] ^= (i < 7) ? k7[size_t(i)] : p[i - 7];
}
