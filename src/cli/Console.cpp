/*
 * Sends command output to two byte sinks: stdout for values, text and raw bytes, and stderr for
 * messages and hints, with each write flushed at once. Lines are turned into bytes by OutputBytes,
 * which turns lone low surrogates in U+DC80..U+DCFF back into the single bytes they carry, so file
 * bytes that were not valid UTF-8 come out as they were. text() and bytes() skip that step, and
 * message() first passes its line through FailureDisplayText.
 */
#include "cli/Console.h"

#include "base/Failure.h"

#include <cstdio>

namespace
{

void writeTo(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushing after every write keeps the two streams in the order of the calls, even when stdout
    // and stderr go to the same place.
    std::fflush(stream);
}

bool isEscapedByte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

} // namespace

Console Console::standard()
{
    return Console([](const QByteArray &b) { writeTo(stdout, b); },
                   [](const QByteArray &b) { writeTo(stderr, b); });
}

QByteArray OutputBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A lone low surrogate, not the second half of a pair.
        if (!isEscapedByte(c) || (i > 0 && text.at(i - 1).isHighSurrogate()))
            continue;
        // The run of ordinary text since the last carried byte is encoded first, so the bytes keep
        // their order.
        bytes += QStringView(text).sliced(from, i - from).toUtf8();
        // U+DCE9 gives 0xDCE9 - 0xDC00 = 0xE9, one raw byte with no UTF-8 encoding.
        bytes += char(c - 0xDC00);
        from = i + 1;
    }
    if (from == 0)
        return text.toUtf8(); // nothing to carry over: no second copy
    // The tail after the last carried byte; for "a" U+DCE9 "b" the result is 'a', 0xE9, 'b'.
    bytes += QStringView(text).sliced(from).toUtf8();
    return bytes;
}

void Console::value(const QString &line) const
{
    QByteArray bytes = OutputBytes(line);
    bytes += '\n';
    m_out(bytes);
}

void Console::text(const QString &text) const
{
    m_out(text.toUtf8());
}

void Console::bytes(const QByteArray &bytes) const
{
    m_out(bytes);
}

void Console::message(const QString &line) const
{
    m_err(OutputBytes(FailureDisplayText(line)) + '\n');
}

void Console::hint(const QString &line) const
{
    m_err(OutputBytes(line) + '\n');
}
