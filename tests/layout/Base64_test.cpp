/*
 * Checks DecodeBase64 against Qt's strict decoder, which refuses on any decoding error, and checks
 * EncodeBase64 with Base64Length against QByteArray::toBase64. Every text goes through both
 * overloads of DecodeBase64: the one taking a QString and the one taking the UTF-8 bytes of that
 * text. The checks use a table of named edge cases, 20000 random short texts from a fixed seed,
 * and round trips of random byte strings of every size from 0 to 299.
 */
#include "layout/Base64.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>

namespace
{

// What Qt's strict decoder says: the bytes, or nothing when it refuses.
std::optional<QByteArray> QtDecode(const QString &text)
{
    // toLatin1 turns a character beyond Latin-1 into '?', which Qt then refuses, so the
    // "beyond_latin1" case is judged on that substitute.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The result converts to false unless decoding finished without error, so any refusal becomes
    // nullopt.
    if (!result)
        return std::nullopt;
    return result.decoded;
}

std::optional<QByteArray> OurDecode(const QString &text)
{
    QByteArray out;
    if (!DecodeBase64(text, out))
        return std::nullopt;
    return out;
}

// The same text as a file holds it, in UTF-8.
std::optional<QByteArray> OurDecodeOfBytes(const QString &text)
{
    QByteArray out;
    // In UTF-8 a character such as 'ä' becomes two bytes, so this overload meets a different byte
    // sequence than the QString overload does.
    if (!DecodeBase64(QByteArrayView(text.toUtf8()), out))
        return std::nullopt;
    return out;
}

// accepted is what Qt is expected to say; the test asserts it first, so an outdated table entry
// fails on its own instead of showing up as a decoder difference.
struct Case {
    const char *name;
    QString text;
    bool accepted;
};

// gtest prints only the case name, not the QString contents, when it reports a parameter.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(DecodeTest, AgreesWithQt)
{
    const Case &c = GetParam();
    const auto qt = QtDecode(c.text);
    ASSERT_EQ(qt.has_value(), c.accepted) << "the table's idea of Qt is wrong";
    EXPECT_EQ(OurDecode(c.text), qt);
    EXPECT_EQ(OurDecodeOfBytes(c.text), qt);
}

// Each name becomes a test name through the lambda at the end, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::ValuesIn(std::vector<Case>{
        {"empty", QString(), true},
        {"whole_group", QStringLiteral("TWFu"), true},
        {"two_groups", QStringLiteral("TWFuTWFu"), true},
        {"one_pad", QStringLiteral("TWE="), true},
        {"two_pads", QStringLiteral("TQ=="), true},
        {"unpadded_three", QStringLiteral("TWE"), true},
        {"unpadded_two", QStringLiteral("TQ"), true},
        {"unpadded_one", QStringLiteral("T"), true},
        {"leftover_bits_set", QStringLiteral("TR=="), true},
        {"all_of_the_alphabet",
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"), true},
        {"three_pads", QStringLiteral("T==="), false},
        {"only_pads", QStringLiteral("===="), false},
        {"lone_pad", QStringLiteral("="), false},
        {"pad_in_the_middle", QStringLiteral("TQ==TWFu"), false},
        {"pad_then_letter", QStringLiteral("TQ=A"), false},
        {"pad_on_odd_length", QStringLiteral("TWFuTQ="), false},
        {"pad_after_whole_group", QStringLiteral("TWFu="), false},
        {"space", QStringLiteral("TW Fu"), false},
        {"newline_at_end", QStringLiteral("TWFu\n"), false},
        {"url_alphabet", QStringLiteral("TW-_"), false},
        {"latin1_letter", QStringLiteral("TWF\u00e4"), false},
        {"beyond_latin1", QStringLiteral("TWF\u20ac"), false},
        {"nul", QString(QLatin1String("TW\0u", 4)), false},
        {"bad_in_second_place", QStringLiteral("T*Fu"), false},
        {"bad_in_tail", QStringLiteral("TWFuT*"), false},
        {"quote", QStringLiteral("TWFu\""), false},
        {"backslash", QStringLiteral("TW\\u"), false},
        {"high_byte_in_tail", QStringLiteral("TWFuT\u00ff"), false},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// Random texts over the alphabet, '=' and a few strangers, short enough
// that every kind of tail and padding turns up.
TEST(Base64, DecodesRandomTextsAsQtDoes)
{
    // '=' appears three times so padding turns up often; space, '-', '_' and 'ä' lie outside the
    // standard alphabet and must be refused.
    const QString letters = QStringLiteral("ABZaz09+/=== -_\u00e4");
    // A fixed seed makes every run see the same 20000 texts, so a failure can be reproduced.
    std::mt19937 random(5);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Lengths run from 0 to 13, which covers each remainder modulo 4 several times.
        const int length = int(random() % 14);
        for (int i = 0; i < length; ++i)
            text.append(letters[int(random() % uint32_t(letters.size()))]);
        const auto qt = QtDecode(text);
        ASSERT_EQ(OurDecode(text), qt) << text.toStdString();
        ASSERT_EQ(OurDecodeOfBytes(text), qt) << text.toStdString();
        accepted += qt.has_value();
    }
    // Requires at least 1000 accepted texts out of 20000, so agreement is not shown only on
    // refusals.
    EXPECT_GT(accepted, 1000);
}

TEST(Base64, EncodesAsQtAndDecodesBack)
{
    std::mt19937 random(11);
    // Sizes 0 to 299 cover each remainder modulo 3, and so every padding form.
    for (int size = 0; size < 300; ++size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random());
        // EncodeBase64 writes through a raw pointer, so the buffer is sized from Base64Length
        // beforehand; the comparison with toBase64 then checks both the length and the padded
        // text.
        QByteArray encoded(Base64Length(size), Qt::Uninitialized);
        EncodeBase64(bytes, encoded.data());
        ASSERT_EQ(encoded, bytes.toBase64()) << size;
        EXPECT_EQ(OurDecode(QString::fromLatin1(encoded)), bytes) << size;
        QByteArray decoded;
        EXPECT_TRUE(DecodeBase64(QByteArrayView(encoded), decoded)) << size;
        EXPECT_EQ(decoded, bytes) << size;
    }
}

} // namespace
