#include "layout/Base64.h"

#include <array>
#include <cstring>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t kInvalid = 0xFF;

// The 6-bit value of each byte; kInvalid for the rest (all from 128 on).
constexpr std::array<uint8_t, 256> makeValues()
{
    std::array<uint8_t, 256> values{};
    for (auto &v : values)
        v = kInvalid;
    for (uint8_t i = 0; i < 64; ++i)
        values[size_t(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<uint8_t, 256> kValues = makeValues();

// The two characters of each 12-bit value.
constexpr std::array<std::array<char, 2>, 4096> makePairs()
{
    std::array<std::array<char, 2>, 4096> pairs{};
    for (size_t v = 0; v < pairs.size(); ++v)
        pairs[v] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
    return pairs;
}
constexpr std::array<std::array<char, 2>, 4096> kPairs = makePairs();

inline uint32_t valueOf(char16_t c)
{
    return c < 128 ? kValues[c] : kInvalid;
}

// A byte is the character of its Latin-1 reading: one look-up, no test.
inline uint32_t valueOf(char c)
{
    return kValues[uchar(c)];
}

// One decoder for UTF-16 text and for bytes, a byte taken as the character
// of its Latin-1 reading.
template <typename Char> bool decode(const Char *in, qsizetype n, QByteArray &out)
{
    // Padding: one or two '=' closing a text of whole groups of four.
    if (n > 0 && in[n - 1] == '=') {
        if (n % 4 != 0)
            return false;
        n -= n >= 2 && in[n - 2] == '=' ? 2 : 1;
    }
    out.resize(n * 6 / 8);
    auto *dst = reinterpret_cast<uint8_t *>(out.data());
    const qsizetype whole = n / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4, dst += 3) {
        const uint32_t a = valueOf(in[i]), b = valueOf(in[i + 1]), c = valueOf(in[i + 2]),
                       d = valueOf(in[i + 3]);
        // Valid values are below 64; kInvalid has the high bit.
        if ((a | b | c | d) & 0x80)
            return false;
        const uint32_t v = a << 18 | b << 12 | c << 6 | d;
        dst[0] = uint8_t(v >> 16);
        dst[1] = uint8_t(v >> 8);
        dst[2] = uint8_t(v);
    }
    uint32_t bits = 0;
    int count = 0;
    for (qsizetype i = whole; i < n; ++i) {
        const uint32_t v = valueOf(in[i]);
        if (v == kInvalid)
            return false;
        bits = bits << 6 | v;
        count += 6;
        if (count >= 8) {
            count -= 8;
            *dst++ = uint8_t(bits >> count);
        }
    }
    return true;
}

} // namespace

qsizetype Base64Length(qsizetype size)
{
    return (size + 2) / 3 * 4;
}

void EncodeBase64(QByteArrayView bytes, char *out)
{
    const auto *in = reinterpret_cast<const uint8_t *>(bytes.data());
    const qsizetype whole = bytes.size() / 3 * 3;
    // Twelve bits at a time: two characters from one look-up.
    for (qsizetype i = 0; i < whole; i += 3, out += 4) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, kPairs[v >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[v & 0xFFF].data(), 2);
    }
    const qsizetype rest = bytes.size() - whole;
    if (rest == 0)
        return;
    const uint32_t v = uint32_t(in[whole]) << 16 | (rest == 2 ? uint32_t(in[whole + 1]) << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[v >> 12 & 63];
    out[2] = rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out[3] = '=';
}

bool DecodeBase64(QStringView text, QByteArray &out)
{
    return decode(text.utf16(), text.size(), out);
}

bool DecodeBase64(QByteArrayView text, QByteArray &out)
{
    return decode(text.data(), text.size(), out);
}
