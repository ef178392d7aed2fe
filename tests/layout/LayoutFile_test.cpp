/*
 * Tests reading and writing layout files: the JSON form from LayoutToJson and LayoutFromJson, the
 * file functions ReadLayoutFile and WriteLayoutFile, and the logo, which must be a PNG that
 * DecodePng accepts. Hostile documents are built fresh by applying a Change lambda to the valid
 * object of a built-in layout with a logo. Each must be refused with a German message fragment,
 * both when it is parsed and when it is read as a file, and the file must be left as it was.
 * LayoutFromJson reads the logo by a shortcut, so it is compared with LayoutFromJsonParsedWhole on
 * many crafted documents. Further tests cover non-file paths, whole-file replacement, file modes
 * under the umask, and the key set.
 */
#include "base/Failure.h"
#include "layout/LayoutFile.h"
#include "logo/PngDecoder.h"
#include "logo/PngWriter.h"
#include "support/FailureOf.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{

// Several tests compare SmallPng() results from separate calls, so they rely on Encode and Noise
// giving the same bytes every time.
QByteArray SmallPng()
{
    return PngWriter::Encode(PngWriter::Noise(4, 3, 8, 6, 7));
}

// at(1) is the second built-in layout; the tests assume there are at least two.
Layout HallWithLogo()
{
    Layout layout = BuiltInLayouts().at(1);
    layout.logoPng = SmallPng();
    return layout;
}

QJsonObject ValidObject()
{
    return QJsonDocument::fromJson(LayoutToJson(HallWithLogo())).object();
}

// Compact output differs in whitespace from the indented text LayoutToJson writes, so the reader
// is also tested on layouts the writer never produces.
QByteArray Bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using Change = std::function<void(QJsonObject &)>;

// value() returns a copy of "values", so the edited copy must be inserted back; editing the copy
// alone would leave root unchanged.
Change SetValue(const QString &key, const QJsonValue &value)
{
    return [=](QJsonObject &root) {
        QJsonObject values = root.value(QStringLiteral("values")).toObject();
        values.insert(key, value);
        root.insert(QStringLiteral("values"), values);
    };
}

// Same copy, edit and reinsert as SetValue, so the removal reaches root.
Change RemoveValue(const QString &key)
{
    return [=](QJsonObject &root) {
        QJsonObject values = root.value(QStringLiteral("values")).toObject();
        values.remove(key);
        root.insert(QStringLiteral("values"), values);
    };
}

Change Set(const QString &member, const QJsonValue &value)
{
    return [=](QJsonObject &root) { root.insert(member, value); };
}

Change Remove(const QString &member)
{
    return [=](QJsonObject &root) { root.remove(member); };
}

// bytes is a function so each test builds its document fresh; message is searched with contains,
// so it must match the produced text exactly, quotes included.
struct HostileCase {
    const char *name;
    std::function<QByteArray()> bytes;
    const char *message; // a part of the German message that names the fault
};

// Each call starts again from ValidObject, so a change never builds on an earlier one.
std::function<QByteArray()> Changed(const Change &change)
{
    return [change] {
        QJsonObject root = ValidObject();
        change(root);
        return Bytes(root);
    };
}

std::function<QByteArray()> Raw(const QByteArray &bytes)
{
    return [bytes] { return bytes; };
}

QString Base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The chunk sequence is well formed, but the header declares a very large image while IDAT holds a
// single compressed byte; LogoOverMemoryBudget expects such a logo to be refused.
QByteArray HugeDeclaredPng()
{
    using namespace PngWriter;
    return Signature() + Chunk("IHDR", HeaderData(60000, 60000, 8, 6)) + Chunk("IDAT", Compress("\0")) +
           Chunk("IEND", {});
}

// These documents are also appended to the shortcut test's list, so the fast logo path and the
// full parse must give the same message for each one.
const HostileCase kHostile[] = {
    {"NotJson", Raw("hello"), "keine Layout-Datei (kein gültiges JSON"},
    {"TruncatedJson", [] { return LayoutToJson(HallWithLogo()).left(100); }, "kein gültiges JSON"},
    {"JsonList", Raw("[1,2]"), "kein JSON-Objekt"},
    {"SettingsFile", Raw("[Optionen]\r\nVollBild=ja\r\n"), "keine Layout-Datei"},
    {"OtherMarker", Changed(Set("format", "Irgendwas")), "die Kennung \"VADaroradarAdadad-Layout\" fehlt"},
    {"NoMarker", Changed(Remove("format")), "Kennung"},
    {"NewerVersion", Changed(Set("version", 2)), "Version 2, dieses Programm liest Layouts bis Version 1"},
    {"VersionAsText", Changed(Set("version", "1")), "Version fehlt oder ist keine ganze Zahl"},
    {"VersionFraction", Changed(Set("version", 1.5)), "Version fehlt"},
    {"VersionZero", Changed(Set("version", 0)), "Version fehlt"},
    {"VersionHuge", Raw(R"({"format":"VADaroradarAdadad-Layout","version":1e300})"), "Version 1000000"},
    {"VersionNegative", Changed(Set("version", -3)), "Version fehlt"},
    {"UnknownMember", Changed(Set("passwort", "geheim")), "unbekannten Eintrag \"passwort\""},
    {"NameMissing", Changed(Remove("name")), "Name des Layouts fehlt"},
    {"NameNumber", Changed(Set("name", 3)), "Name des Layouts fehlt"},
    {"CreatedNoDate", Changed(Set("created", "gestern")), "\"gestern\" im Layout ist keine Zeitangabe"},
    {"CreatedMissing", Changed(Remove("created")), "keine Zeitangabe nach ISO 8601"},
    {"ValuesMissing", Changed(Remove("values")), "\"values\" fehlen"},
    {"ValuesList", Changed(Set("values", QJsonValue(QJsonValue::Array))), "\"values\" fehlen"},
    {"KeyMissing", Changed(RemoveValue("AnzahlZeilen")), "fehlt die Einstellung \"AnzahlZeilen\""},
    {"KeyUnknown", Changed(SetValue("Farbe", "#FFFFFF")), "unbekannte Einstellung \"Farbe\""},
    {"KeyOtherCase", Changed(SetValue("vollbild", "ja")), "unbekannte Einstellung \"vollbild\""},
    {"ConnectionKey", Changed(SetValue("ZQKDPasswort", "geheim")), "Verbindungseinstellung \"ZQKDPasswort\""},
    {"ValueNumber", Changed(SetValue("AnzahlZeilen", 20)), "\"AnzahlZeilen\" im Layout ist kein Text"},
    {"ValueNull", Changed(SetValue("VollBild", QJsonValue::Null)), "\"VollBild\" im Layout ist kein Text"},
    {"ValueLineFeed", Changed(SetValue("InfoZeile", "Startnr\n[Name]")),
     "\"InfoZeile\" im Layout enthält einen Zeilenumbruch"},
    {"ValueCarriageReturn", Changed(SetValue("StartNrInFeld", "a\rb")),
     "enthält einen Zeilenumbruch oder ein NUL"},
    {"ValueNul", Changed(SetValue("HintergrundFarbe", QString(QChar(0)))), "NUL-Zeichen"},
    {"FormatUnreadable", Changed(SetValue("InfoZeileFormat", "kaputt")),
     "Spaltenformat \"InfoZeileFormat\" im Layout kann nicht gelesen werden"},
    {"HeadingFormatUnreadable", Changed(SetValue("UeberschriftFormat", "{\"1\":")),
     "Spaltenformat \"UeberschriftFormat\""},
    {"LogoNotText", Changed(Set("logo", 5)), "Logo im Layout ist kein Base64-Text"},
    {"LogoNotBase64", Changed(Set("logo", "!!nicht base64!!")), "kein gültiger Base64-Text"},
    {"LogoNotPng", Changed(Set("logo", Base64("GIF89a"))),
     "kein lesbares PNG-Bild: Die gerade gelesene Datei ist kein gültiges PNG-Bild"},
    {"LogoTruncated", Changed(Set("logo", Base64(SmallPng().left(40)))), "kein lesbares PNG-Bild"},
    {"LogoOverMemoryBudget", Changed(Set("logo", Base64(HugeDeclaredPng()))), "kein lesbares PNG-Bild"},
};

class HostileLayout : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileLayout, IsRefusedWithAMessageNamingTheFault)
{
    const QString message = FailureOf([] { LayoutFromJson(GetParam().bytes()); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().message))) << message.toStdString();
}

// The refusal must name the path and must not rewrite or truncate the file it refused.
TEST_P(HostileLayout, AsAFileIsRefusedWithItsPathAndLeftAlone)
{
    TempDir dir;
    const QByteArray bytes = GetParam().bytes();
    dir.write("x.vadlayout", bytes);
    const QString message = FailureOf([&] { ReadLayoutFile(dir.path("x.vadlayout")); });
    EXPECT_TRUE(message.contains(dir.path("x.vadlayout"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().message))) << message.toStdString();
    EXPECT_EQ(dir.read("x.vadlayout"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLayout, ::testing::ValuesIn(kHostile),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LayoutFile, ValidFixtureIsRead)
{
    // The hostile cases all start from this one.
    const Layout read = LayoutFromJson(Bytes(ValidObject()));
    // Checks that the compact form of the fixture reads back into the same values and logo as the
    // layout it came from.
    EXPECT_EQ(read.values, HallWithLogo().values);
    EXPECT_EQ(read.logoPng, SmallPng());
}

// The name doubles as a file name with kLayoutSuffix, so built-in names must be valid in a path.
TEST(LayoutFile, EveryBuiltInRoundTripsThroughAFile)
{
    TempDir dir;
    for (const Layout &layout : BuiltInLayouts()) {
        SCOPED_TRACE(layout.name.toStdString());
        const QString path = dir.path(layout.name + QLatin1String(kLayoutSuffix));
        WriteLayoutFile(path, layout);
        const Layout read = ReadLayoutFile(path);
        EXPECT_EQ(read.name, layout.name);
        EXPECT_EQ(read.created, layout.created);
        EXPECT_EQ(read.values, layout.values);
        // Built-ins carry no logo, so an empty logo must stay empty and not become an empty member
        // or a decoding error.
        EXPECT_TRUE(read.logoPng.isEmpty());
        // Values must come back in kLayoutKeys order, not in the sorted order of the JSON object's
        // keys.
        ASSERT_EQ(read.values.size(), kLayoutKeys.size());
        for (size_t i = 0; i < kLayoutKeys.size(); ++i)
            EXPECT_EQ(read.values[i].first, kLayoutKeys[i]);
    }
}

// The first built-in, named "Standard", holds exactly keyDefault for every key it lists.
TEST(LayoutFile, StandardHoldsTheKeyTableDefaults)
{
    const Layout standard = BuiltInLayouts().front();
    EXPECT_EQ(standard.name, "Standard");
    for (const auto &[key, value] : standard.values)
        EXPECT_EQ(value, keyDefault(key)) << keyName(key).toStdString();
}

TEST(LayoutFile, FileHoldsMarkerVersionUtcTimeAndValuesUnderTheirNames)
{
    Layout layout = HallWithLogo();
    layout.name = QStringLiteral("Halle Süd €");
    // Checks that the time is written as UTC with a trailing Z and no fractional seconds, and that
    // the non-ASCII name survives the UTF-8 round trip.
    layout.created = QDateTime(QDate(2026, 12, 11), QTime(8, 30, 5), Qt::UTC);
    const QJsonObject root = QJsonDocument::fromJson(LayoutToJson(layout)).object();
    EXPECT_EQ(root.value("format").toString(), "VADaroradarAdadad-Layout");
    EXPECT_EQ(root.value("version").toInt(), 1);
    EXPECT_EQ(root.value("name").toString(), "Halle Süd €");
    EXPECT_EQ(root.value("created").toString(), "2026-12-11T08:30:05Z");
    EXPECT_EQ(root.value("values").toObject().value("InfoZeile").toString(), "Startnr,[Name]");
    // Exactly the 17 layout keys are written into "values".
    EXPECT_EQ(root.value("values").toObject().size(), 17);
    EXPECT_EQ(QByteArray::fromBase64(root.value("logo").toString().toLatin1()), SmallPng());
}

// The logo is put into the text beside Qt's writer: the file must still be
// what Qt's writer would make of the whole, whatever the name and values.
TEST(LayoutFile, FileWithALogoIsWhatQtsWriterWouldWrite)
{
    // The names include a quote, a line break, text that looks like the document's own indented
    // member lines, and the empty name. The spliced logo must still land exactly where Qt's writer
    // would put it.
    for (const QString &name : {QStringLiteral("Halle"), QStringLiteral("x\",\n    \"name\": \"y"),
                                QStringLiteral("\n    \"name\": "), QString()}) {
        // Logos of 1, 2 and 3 bytes encode with two pads, one pad and none, so every padding form
        // is checked beside the real PNG.
        for (const QByteArray &png : {SmallPng(), QByteArray("P"), QByteArray("PN"), QByteArray("PNG")}) {
            Layout layout = HallWithLogo();
            layout.name = name;
            layout.logoPng = png;
            Layout plain = layout;
            plain.logoPng.clear();
            // Expected bytes: Qt writes the plain layout's object with "logo" inserted, which
            // places it in Qt's sorted key order with Qt's indentation.
            QJsonObject whole = QJsonDocument::fromJson(LayoutToJson(plain)).object();
            whole.insert(QStringLiteral("logo"), QString::fromLatin1(png.toBase64()));
            EXPECT_EQ(LayoutToJson(layout), QJsonDocument(whole).toJson(QJsonDocument::Indented))
                << name.toStdString();
        }
    }
}

// A logo is checked without being decoded: whatever the decoder refuses is
// refused, with the decoder's own words.
TEST(LayoutFile, LogoTheDecoderRefusesIsRefusedWithItsMessage)
{
    const QByteArray good = PngWriter::Encode(PngWriter::Photo(40, 30, 3));
    QByteArray badCrc = good;
    // Flips one bit 20 bytes before the end, in the chunk before the final 12-byte IEND, so that
    // chunk's CRC no longer matches.
    badCrc[good.size() - 20] = char(badCrc[good.size() - 20] ^ 1);
    QByteArray shortData = PngWriter::Encode(PngWriter::Photo(40, 30, 3));
    // The IHDR declares one row more than the data holds; its CRC mended.
    shortData[8 + 8 + 7] = char(31);
    // The CRC covers the chunk type and its 13 data bytes, 4 + 13 = 17 bytes starting at offset
    // 12.
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const uchar *>(shortData.constData()) + 12, 17));
    // The CRC is stored big-endian right after the data, at offset 8 + 8 + 13, so the header stays
    // valid while the rows run short.
    for (int k = 0; k < 4; ++k)
        shortData[8 + 8 + 13 + k] = char(crc >> (24 - 8 * k));
    for (const QByteArray &png : {good.left(good.size() / 2), badCrc, shortData, QByteArray("GIF89a")}) {
        QString decoderSays;
        try {
            DecodePng(png);
        } catch (const Failure &f) {
            decoderSays = f.message();
        }
        // Each input must really be refused by the decoder; otherwise the expected message below
        // would be empty and prove nothing.
        ASSERT_FALSE(decoderSays.isEmpty());
        Layout layout = HallWithLogo();
        layout.logoPng = png;
        // The layout's message must be exactly the fixed prefix followed by the decoder's own
        // message.
        EXPECT_EQ(FailureOf([&] { LayoutFromJson(LayoutToJson(layout)); }),
                  QStringLiteral("Das Logo im Layout ist kein lesbares PNG-Bild: ") + decoderSays);
    }
    Layout layout = HallWithLogo();
    layout.logoPng = good;
    // An accepted logo comes back byte for byte as written.
    EXPECT_EQ(LayoutFromJson(LayoutToJson(layout)).logoPng, good);
}

// What reading gives: the refusal, or the layout's parts.
QString Outcome(const std::function<Layout(QByteArrayView)> &read, const QByteArray &bytes)
{
    // Flattens either a refusal or name, time, values in order and logo into one string, so two
    // readers can be compared with a single equality that also checks the message word for word.
    Layout layout;
    const QString message = FailureOf([&] { layout = read(bytes); });
    if (!message.isEmpty())
        return QStringLiteral("refused: ") + message;
    QString out = layout.name + u'|' + layout.created.toString(Qt::ISODate) + u'|';
    for (const auto &[key, value] : layout.values)
        out += keyName(key) + u'=' + value + u';';
    return out + u'|' + QString::fromLatin1(layout.logoPng.toBase64());
}

// The file with its logo's text (between its quotes) replaced.
QByteArray WithLogoText(const QByteArray &text)
{
    // Relies on the indented writer's exact text "logo": " being present; the text is cut at the
    // next quote, which ends an unescaped base64 string.
    const QByteArray json = LayoutToJson(HallWithLogo());
    const QByteArray member = "\"logo\": \"";
    const qsizetype start = json.indexOf(member) + member.size();
    const qsizetype end = json.indexOf('"', start);
    return json.left(start) + text + json.mid(end);
}

// Reading the logo's base64 straight from the bytes is a shortcut: for any
// document it gives what parsing the whole document gives, the layout or
// the refusal word for word (a fault in the JSON at the same byte).
TEST(LayoutFile, ShortcutForThePlainLogoReadsAsTheWholeParse)
{
    // The documents cover cuts inside and around the logo, a stray comma, trailing junk, the empty
    // logo, bad padding, escapes and whitespace, non-ASCII bytes and a NUL inside the base64, a
    // quote breaking out of the string, a duplicate or escaped "logo" key, a logo that is not a
    // string, "logo" text inside the name or the values, and tops that are not objects, including
    // the empty input.
    const QByteArray written = LayoutToJson(HallWithLogo());
    const QByteArray logo = SmallPng().toBase64();
    const auto replaced = [](QByteArray bytes, const char *what, const QByteArray &by) {
        return bytes.replace(what, by);
    };
    // The logo text must be found past the start, so the cuts and replacements below actually
    // touch it.
    const qsizetype logoAt = written.indexOf(logo);
    ASSERT_GT(logoAt, 0);
    std::vector<QByteArray> documents = {
        written,
        LayoutToJson(BuiltInLayouts().at(1)),
        Bytes(ValidObject()),
        written.left(logoAt + 4),
        written.left(logoAt + logo.size()),
        written.left(logoAt + logo.size() + 1),
        written.left(written.size() - 3),
        written.left(20) + "," + written.mid(20),
        written + "x",
        WithLogoText(""),
        WithLogoText(logo.left(logo.size() - 1)),
        WithLogoText(logo.left(logo.size() - 2) + "=A"),
        WithLogoText(replaced(logo, "/", "\\/")),
        WithLogoText(logo.left(8) + "\\u0041" + logo.mid(9)),
        WithLogoText(logo.left(8) + "\\\"" + logo.mid(9)),
        WithLogoText(logo.left(8) + "\t" + logo.mid(9)),
        WithLogoText(logo.left(8) + "\n" + logo.mid(9)),
        WithLogoText(logo.left(8) + "\xc3\xa4" + logo.mid(9)),
        WithLogoText(logo.left(8) + "\xff" + logo.mid(9)),
        WithLogoText(logo.left(8) + " " + logo.mid(9)),
        WithLogoText(logo.left(8) + QByteArray(1, '\0') + logo.mid(9)),
        WithLogoText("R0lGODlh"),
        WithLogoText("AAAA\\\", \"name\": 5, \"x\": \""),
        WithLogoText("AAAA\", \"name\": \"anders"),
        WithLogoText("AAAA\", \"logo\": \"" + logo),
        replaced(written, "\"logo\"", "\"lo\\u0067o\""),
        replaced(written, "\"logo\"", "\"logo\": 5, \"lo\\u0067o\""),
        replaced(written, "\"logo\"", "\"logo\" :  "),
        replaced(written, "\"logo\": \"", "\"logo\": [\""),
        replaced(written, "\"logo\": \"", "\"logo\": 7, \"x\": \""),
        replaced(written, "\"name\": \"", "\"name\": \"\\\"logo\\\": \\\"AAAA"),
        replaced(written, "\"values\": {", "\"values\": {\"logo\": \"AAAA\", "),
        "[\"logo\", \"" + logo + "\"]",
        "{\"logo\": \"" + logo + "\"}",
        "{\"logo\": \"" + logo + "\"",
        "{\"logo\": \"" + logo,
        "\"logo\": \"" + logo + "\"}",
        "{{\"logo\": \"" + logo + "\"}",
        "{\"logo\": \"\\",
        "",
    };
    for (const HostileCase &c : kHostile)
        documents.push_back(c.bytes());
    int accepted = 0;
    for (const QByteArray &document : documents) {
        const QString whole = Outcome(LayoutFromJsonParsedWhole, document);
        // The fast path must agree with the full parse in every case: the same layout, or the same
        // refusal with the same wording.
        EXPECT_EQ(Outcome(LayoutFromJson, document), whole) << document.left(300).toStdString();
        accepted += !whole.startsWith(QStringLiteral("refused: "));
    }
    // The table holds layouts that are read as well as refusals.
    EXPECT_GE(accepted, 5);
}

TEST(LayoutFile, CreationTimeWithAnOffsetIsReadAsUtc)
{
    // 09:30 at +01:00 is 08:30 UTC, so the offset is converted, not dropped.
    QJsonObject root = ValidObject();
    root.insert("created", "2026-12-11T09:30:00+01:00");
    EXPECT_EQ(LayoutFromJson(Bytes(root)).created, QDateTime(QDate(2026, 12, 11), QTime(8, 30), Qt::UTC));
}

TEST(LayoutFile, ConnectionKeysNeverEnterTheFile)
{
    Layout layout = BuiltInLayouts().at(1);
    // Even a layout put together by hand with them: only the 17 are written.
    layout.values.emplace_back(Key::ZQKDPasswort, QStringLiteral("geheim"));
    const QByteArray bytes = LayoutToJson(layout);
    for (const KeyInfo &info : kKeys) {
        if (!IsLayoutKey(info.key)) {
            EXPECT_FALSE(bytes.contains(info.name)) << info.name;
        }
    }
    EXPECT_FALSE(bytes.contains("geheim"));
}

// Layout keys are exactly the keys whose names do not start with "ZQ", and there are 17 of them.
TEST(LayoutFile, LayoutKeysAreThe17OfTheThreeLookPages)
{
    int count = 0;
    for (const KeyInfo &info : kKeys) {
        const bool connection = QByteArray(info.name).startsWith("ZQ");
        EXPECT_EQ(IsLayoutKey(info.key), !connection) << info.name;
        count += IsLayoutKey(info.key) ? 1 : 0;
    }
    EXPECT_EQ(count, 17);
}

TEST(LayoutFile, ValuesReadAsASettingsFileHoldingThemReadsThem)
{
    Layout layout = BuiltInLayouts().front();
    // values[1] is AnzahlZeilen only because of kLayoutKeys order; the padded hex text checks that
    // ReadOption trims the whitespace and that readText turns it into "31".
    layout.values[1].second = QStringLiteral("  $1F\t"); // AnzahlZeilen
    const SettingsSnapshot settings = LayoutAsSettings(layout);
    EXPECT_EQ(settings.ReadOption("AnzahlZeilen", "x"), "$1F");
    EXPECT_EQ(readText(settings, Key::AnzahlZeilen), "31");
    EXPECT_EQ(settings.ReadOption("InfoZeile", "x"), "Startnr");
    // A connection key is absent from the snapshot, so the caller's default comes back.
    EXPECT_EQ(settings.ReadOption("ZQHost", "keiner"), "keiner");
}

// Things in the file's place that are no layout file; none may block.
struct PlaceCase {
    const char *name;
    // make builds the object at path; dir lets a case place helper objects beside it, such as the
    // target of a symbolic link.
    std::function<void(const QString &path, const TempDir &dir)> make;
    const char *message;
};

// A FIFO would block a plain open for reading until a writer appeared, and a symbolic link must be
// judged by its target. The 2 GiB sparse file checks that a size limit applies without reading the
// data.
const PlaceCase kPlaces[] = {
    {"Missing", [](const QString &, const TempDir &) {}, "kann nicht geöffnet werden"},
    {"Directory", [](const QString &p, const TempDir &) { QDir().mkpath(p); }, "ist ein Ordner, keine Datei"},
    {"Fifo", [](const QString &p, const TempDir &) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
     "keine gewöhnliche Datei"},
    {"SymlinkToFifo",
     [](const QString &p, const TempDir &dir) {
         ::mkfifo(QFile::encodeName(dir.path("fifo")).constData(), 0600);
         QFile::link(dir.path("fifo"), p);
     },
     "keine gewöhnliche Datei"},
    {"SymlinkToDirectory",
     [](const QString &p, const TempDir &dir) {
         QDir().mkpath(dir.path("sub"));
         QFile::link(dir.path("sub"), p);
     },
     "ist ein Ordner, keine Datei"},
    {"Empty",
     [](const QString &p, const TempDir &) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
     },
     "ist leer"},
    {"TwoGigabytesSparse",
     [](const QString &p, const TempDir &) {
         // resize extends the file without writing data, so the file is 2 GiB in size while using
         // little disk.
         QFile f(p);
         if (f.open(QIODevice::WriteOnly))
             f.resize(qint64(2) * 1024 * 1024 * 1024);
     },
     "Bytes zu groß"},
};

class LayoutPlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(LayoutPlace, IsRefusedAtOnce)
{
    TempDir dir;
    const QString path = dir.path("x.vadlayout");
    GetParam().make(path, dir);
    const QString message = FailureOf([&] { ReadLayoutFile(path); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().message))) << message.toStdString();
    // Every refusal of a path must name that path.
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LayoutFile, WriteReplacesAnOldFileWhole)
{
    TempDir dir;
    const QString path = dir.path("a.vadlayout");
    // The old file is far longer than the new text, so any leftover tail would show up in the
    // comparison.
    dir.write("a.vadlayout", QByteArray(100000, 'x'));
    WriteLayoutFile(path, BuiltInLayouts().front());
    EXPECT_EQ(dir.read("a.vadlayout"), LayoutToJson(BuiltInLayouts().front()));
    // QDir::Hidden is included so a leftover temporary or hidden file in the folder would also
    // make this fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.vadlayout"});
}

// A layout holds no secret: it is created with the mode the umask gives,
// so a layout one user exported another can import where the umask lets
// them read it; a logo written from a layout alike.
TEST(LayoutFile, NewFilesTakeTheModeTheUmaskGives)
{
    // Expected modes are 0666 masked: 022 gives 0644, 002 gives 0664, 077 gives 0600.
    for (mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        TempDir dir;
        // The umask applies to the whole process; it is restored before the assertions so a
        // failure cannot leak it into later tests.
        const mode_t old = ::umask(mask);
        WriteLayoutFile(dir.path("halle.vadlayout"), BuiltInLayouts().at(1));
        WriteLogoFile(dir.path("logo.png"), SmallPng());
        ::umask(old);
        for (const char *name : {"halle.vadlayout", "logo.png"}) {
            struct stat st {
            };
            ASSERT_EQ(::stat(QFile::encodeName(dir.path(name)).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << name << " umask " << std::oct << mask;
        }
    }
}

TEST(LayoutFile, WriteIntoAMissingFolderFailsWithAMessage)
{
    TempDir dir;
    // The missing folder is not created; the write fails with a message instead.
    const QString message =
        FailureOf([&] { WriteLayoutFile(dir.path("nein/a.vadlayout"), BuiltInLayouts().front()); });
    EXPECT_TRUE(message.contains("kann nicht erstellt werden")) << message.toStdString();
}

} // namespace

namespace
{

TEST(LayoutFile, FilesInAFolderAreTheLayoutFilesSortedByName)
{
    TempDir dir;
    dir.write("b.vadlayout", "x");
    dir.write("A.vadlayout", "x");
    dir.write("c.txt", "x");
    // A folder whose name ends in the suffix is not listed, and neither are files with other
    // suffixes.
    QDir().mkpath(dir.path("d.vadlayout"));
    EXPECT_EQ(LayoutFilesIn(dir.path()), (QStringList{dir.path("A.vadlayout"), dir.path("b.vadlayout")}));
    // A missing folder gives an empty list, not a failure.
    EXPECT_TRUE(LayoutFilesIn(dir.path("fehlt")).isEmpty());
}

TEST(LayoutFile, LogoToCarryMustBeADecodablePng)
{
    TempDir dir;
    dir.write("logo.png", SmallPng());
    // An accepted logo comes back as the file's exact bytes.
    EXPECT_EQ(ReadLogoForLayout(dir.path("logo.png")), SmallPng());
    dir.write("text.png", "kein Bild");
    EXPECT_TRUE(
        FailureOf([&] { ReadLogoForLayout(dir.path("text.png")); }).contains("kein lesbares PNG-Bild"));
    ::mkfifo(QFile::encodeName(dir.path("fifo.png")).constData(), 0600);
    EXPECT_TRUE(
        FailureOf([&] { ReadLogoForLayout(dir.path("fifo.png")); }).contains("keine gewöhnliche Datei"));
}

} // namespace
