/*
 * Converts settings-file bytes to text and back in Windows-1252, UTF-8 or UTF-16, with the
 * encoding chosen by the file's byte order mark. DecodeSettingsText strips the mark and decodes.
 * EncodeSettingsText writes SettingsMark and then AppendEncoded, which a caller building a file
 * piece by piece can use directly. In UTF-8, a byte that is not part of a valid sequence becomes
 * the unit U+DC00 plus the byte, and appendUtf8 turns that unit back into the byte.
 * CollectUnencodable reports the characters appendWindows1252 turns into "?", and NameCharacters
 * formats them for a message.
 */
#include "TextCodec.h"

#include <QStringList>

#include <algorithm>

#include <array>

namespace
{

// 0x80..0x9F of Windows-1252; the unassigned ones map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t kEscapeBase = 0xDC00; // byte b is carried as U+DC00 + b (b >= 0x80)

// The byte of u in Windows-1252, or -1 when the code page lacks it.
int windows1252Byte(char16_t u)
{
    // Below 0x80 and from 0xA0 to 0xFF the code page equals Unicode, so the unit is its own byte:
    // U+00E9 gives 0xE9.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The table index is the byte's offset from 0x80, so a match at k = 1 gives byte 0x81;
    // unassigned bytes sit in the table as themselves and so come back unchanged.
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] == u)
            return 0x80 + k;
    }
    return -1;
}

bool isEscapedByte(char16_t u)
{
    // Only 0x80 and above are ever escaped, because bytes below 0x80 always decode as themselves.
    return u >= 0xDC80 && u <= 0xDCFF;
}

QString decodeUtf8(const char *p, qsizetype n)
{
    QString out;
    // A sequence of len bytes yields at most two units and never more than len, so n units always
    // suffice.
    out.reserve(n);
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte's pattern gives the length and its payload bits; min is the smallest code
        // point that needs that length. A continuation byte or 0xF8..0xFF as lead leaves len at 0
        // and fails.
        if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        // A sequence cut off by the end of the input fails here.
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        // Only the lead byte is escaped and decoding resumes at the next byte, so C3 41 gives
        // U+DCC3 followed by "A".
        if (!ok) {
            out.append(QChar(char16_t(kEscapeBase + b)));
            ++i;
            continue;
        }
        // A code point past U+FFFF becomes a surrogate pair: 0x1F600 gives D83D DE00.
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

void appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        char32_t cp = u;
        // A valid pair is combined into one code point and its second unit is consumed.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        } else if (isEscapedByte(u)) {
            out.append(char(u - kEscapeBase));
            continue;
        } else if (QChar::isSurrogate(u)) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
}

void appendUtf16(QByteArray &out, QStringView text, bool bigEndian)
{
    // Every unit is written exactly as it is, lone surrogates included, so DecodeUtf16 gives back
    // the same units.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        if (bigEndian) {
            out.append(hi);
            out.append(lo);
        } else {
            out.append(lo);
            out.append(hi);
        }
    }
}

void appendWindows1252(QByteArray &out, QStringView text)
{
    // The output grows once by one byte per unit; a surrogate pair therefore becomes two "?".
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *d = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(text[i].unicode());
        d[i] = b < 0 ? '?' : char(b);
    }
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray out;
    appendWindows1252(out, text);
    return out;
}

TextEncoding SettingsTextEncoding(QByteArrayView bytes)
{
    // Only these three marks are recognised; anything else, including an empty input, is read as
    // Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    return TextEncoding::Ansi;
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    // Pairs of bytes become units; for an odd size the last byte is dropped by the integer halving
    // and the loop bound.
    QString out(bytes.size() / 2, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        *d++ = QChar(bigEndian ? char16_t((s[i] << 8) | s[i + 1]) : char16_t((s[i + 1] << 8) | s[i]));
    return out;
}

bool HasUndecodedBytes(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isEscapedByte(c.unicode()); });
}

QString DecodeSettingsBytes(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return decodeUtf8(bytes.data(), bytes.size());
    return DecodeWindows1252(bytes);
}

DecodedText DecodeSettingsText(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    switch (const TextEncoding encoding = SettingsTextEncoding(bytes)) {
    case TextEncoding::Utf8:
        // The three mark bytes are skipped, so the text never starts with U+FEFF.
        return {decodeUtf8(p + 3, n - 3), encoding, {}};
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        // The odd last byte is returned separately so that a save can append it again after the
        // encoded text.
        const QByteArray odd = n % 2 ? bytes.right(1) : QByteArray();
        return {DecodeUtf16(QByteArrayView(p + 2, n - 2), encoding == TextEncoding::Utf16BE), encoding, odd};
    }
    case TextEncoding::Ansi:
    case TextEncoding::None:
        break;
    }
    // Files without a mark, and None, are decoded as Windows-1252, which maps every byte to a
    // character.
    return {DecodeWindows1252(bytes), TextEncoding::Ansi, {}};
}

QByteArrayView SettingsMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE:
        return "\xFF\xFE";
    case TextEncoding::Utf16BE:
        return "\xFE\xFF";
    case TextEncoding::Ansi:
    case TextEncoding::None:
        break;
    }
    return {};
}

void AppendEncoded(QByteArray &out, QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        appendUtf8(out, text);
        return;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        appendUtf16(out, text, encoding == TextEncoding::Utf16BE);
        return;
    case TextEncoding::Ansi:
    case TextEncoding::None:
        break;
    }
    appendWindows1252(out, text);
}

QByteArray EncodeSettingsText(const QString &text, TextEncoding encoding)
{
    // The mark comes first; the reserve assumes two bytes per unit for UTF-16 and one otherwise,
    // so UTF-8 text beyond ASCII may still grow the buffer.
    QByteArray out = SettingsMark(encoding).toByteArray();
    out.reserve(out.size() +
                text.size() *
                    (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1));
    AppendEncoded(out, text, encoding);
    return out;
}

void CollectUnencodable(QStringView text, TextEncoding encoding, QList<char32_t> &lost)
{
    // UTF-8 and UTF-16 can hold every character, so nothing is collected for them.
    if (encoding != TextEncoding::Ansi && encoding != TextEncoding::None)
        return;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (windows1252Byte(u) >= 0)
            continue;
        char32_t cp = u;
        // A valid pair is reported as the single code point it forms; a lone surrogate is reported
        // as its own unit.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        }
        // Duplicates are skipped, so each character appears once, in the order it was first met.
        if (!lost.contains(cp))
            lost.append(cp);
    }
}

QList<char32_t> UnencodableCharacters(QStringView text, TextEncoding encoding)
{
    QList<char32_t> lost;
    CollectUnencodable(text, encoding, lost);
    return lost;
}

QString NameCharacters(const QList<char32_t> &characters)
{
    QStringList names;
    for (const char32_t cp : characters) {
        // A character is shown as itself only when it is printable and visible: whitespace (a
        // plain space too), format characters and combining marks fail this test.
        const bool shows =
            QChar::isPrint(cp) && !QChar::isSpace(cp) && QChar::category(cp) != QChar::Other_Format &&
            QChar::category(cp) != QChar::Mark_NonSpacing && QChar::category(cp) != QChar::Mark_Enclosing;
        if (shows)
            names.append(QString::fromUcs4(&cp, 1));
        else
            names.append(QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper());
    }
    return names.join(QStringLiteral(", "));
}
