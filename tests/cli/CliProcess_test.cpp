// The built executable end to end, without a display: what it loads, what
// it prints where, its exit status, a file locked by another program, hostile
// layout files, and kills in the middle of an import.
#include "cli/Cli.h"
#include "cli/CliRunner.h"
#include "layout/LayoutFile.h"
#include "logo/PngWriter.h"
#include "settings/SettingsFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Runs the built command-line executable as a child process, mostly through RunCliProcess, and
// checks what it prints to stdout and stderr, its exit status, and the bytes, inodes, modes and
// times of the files it touches. Most calls go through Args, which points --file at kIni inside a
// fresh TempDir, so only files the test made are read or written. The parameterised suites take
// their cases from constant tables whose name field names each instance and each failure, through
// PrintTo and the name lambda. Expected values come from the library's own loaders and writers
// where the executable must agree with them, and from literal German or English text where the
// wording itself is checked.
const char *const kIni = "DAZovozoved.ini";

// Puts "--file <dir>/kIni" in front of the command and its arguments. Relative layout and value
// file names in rest still resolve against the working directory that RunCliProcess is given.
QStringList Args(const TempDir &dir, QStringList rest)
{
    return QStringList{QStringLiteral("--file"), dir.path(kIni)} + rest;
}

// Name prefixes matched as substrings, so a prefix also catches its variants; for example,
// "libxcb" matches any libxcb-… library as well.
const char *const kGuiLibraries[] = {"libQt6Gui", "libQt6Widgets", "libX11",       "libxcb",
                                     "libGL",     "libEGL",        "libxkbcommon", "libwayland"};

TEST(Libraries, NeitherLinksNorLoadsGuiLibraries)
{
    QProcess ldd;
    // ldd lists the libraries the executable at VAD_CLI is linked against, directly or through its
    // dependencies.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(VAD_CLI)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QByteArray linked = ldd.readAllStandardOutput();
    // Finding libQt6Core shows that ldd really produced a listing, so the absence checks below
    // cannot pass on empty output.
    ASSERT_TRUE(linked.contains("libQt6Core")) << linked.constData();
    // What the dynamic loader really opens while a value is read, plugins
    // included.
    QProcessEnvironment env = CliEnvironment();
    // LD_DEBUG=libs makes the glibc dynamic loader trace every library it searches for and loads
    // to stderr, which is why run.err is searched below.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    TempDir dir;
    const CliRun run = RunCliProcess(Args(dir, {QStringLiteral("get"), QStringLiteral("ZQHost")}), env);
    ASSERT_TRUE(run.finished);
    // The trace goes to stderr only, so stdout must still hold just the value. The directory has
    // no settings file here.
    EXPECT_EQ(run.out, "127.0.0.1\n");
    // Without this check a loader that ignored LD_DEBUG would leave run.err empty, and every
    // absence check would pass.
    ASSERT_TRUE(run.err.contains("libQt6Core")) << "LD_DEBUG gave no trace";
    for (const char *library : kGuiLibraries) {
        EXPECT_FALSE(linked.contains(library)) << library;
        EXPECT_FALSE(run.err.contains(library)) << library;
    }
}

// The help as the sources hold it, which no translator touched: German.
QByteArray SourceHelp(const QStringList &arguments)
{
    // Chooses the usage text the same way for both argument shapes used below: {"help", "set"} has
    // two entries and names a command, so it gets set's usage, while {"--help"} falls through to
    // MainUsage.
    const std::vector<std::unique_ptr<Command>> commands = AllCommands();
    for (const auto &command : commands) {
        if (arguments.size() == 2 && command->name() == arguments[1])
            return command->usage().toUtf8();
    }
    return MainUsage(commands).toUtf8();
}

// The help speaks the desktop's language: German exactly as the sources
// hold it, English without one line of the German.
TEST(Language, HelpFollowsTheDesktop)
{
    // Only the first line of each language is written out; the rest of the German is compared
    // against SourceHelp.
    const struct {
        QStringList arguments;
        QByteArray german; // the first line
        QByteArray english;
    } cases[] = {
        {{"--help"},
         "Aufruf: VADaroradarAdadad-cli [--file DATEI] BEFEHL [ARGUMENTE]\n",
         "Usage: VADaroradarAdadad-cli [--file FILE] COMMAND [ARGUMENTS]\n"},
        {{"help", "set"},
         "Aufruf: VADaroradarAdadad-cli set [OPTIONEN] SCHLÜSSEL=WERT...\n",
         "Usage: VADaroradarAdadad-cli set [OPTIONS] KEY=VALUE...\n"},
    };
    for (const auto &c : cases) {
        const QByteArray call = c.arguments.join(' ').toUtf8();
        const CliRun german = RunCliProcess(c.arguments, CliEnvironment(InterfaceLanguage::German));
        const CliRun english = RunCliProcess(c.arguments, CliEnvironment(InterfaceLanguage::English));
        ASSERT_TRUE(german.finished && english.finished) << call.constData();
        EXPECT_EQ(german.exitCode, 0) << call.constData();
        EXPECT_EQ(english.exitCode, 0) << call.constData();
        // Concatenating both stderr buffers checks in one assertion that neither run printed
        // anything there.
        EXPECT_EQ(german.err + english.err, QByteArray()) << call.constData();
        // Byte-for-byte equality with the source texts shows that the German output is the
        // untranslated original.
        EXPECT_EQ(german.out, SourceHelp(c.arguments)) << call.constData();
        EXPECT_TRUE(german.out.startsWith(c.german)) << german.out.constData();
        EXPECT_TRUE(english.out.startsWith(c.english)) << english.out.constData();
        // Empty lines are skipped because an empty QByteArray is contained in any output and would
        // always fail the check below.
        for (const QByteArray &line : german.out.split('\n')) {
            if (!line.isEmpty()) {
                EXPECT_FALSE(english.out.contains(line)) << call.constData() << ": " << line.constData();
            }
        }
    }
}

// One call whose refusal text must match exactly, in the language CliEnvironment sets for it.
struct LanguageCase {
    const char *name;
    InterfaceLanguage language;
    QStringList arguments;
    int status;
    // Compared whole, including the trailing newline and any second help line.
    QByteArray err; // exactly
};

// gtest prints parameter values in failure messages and in test listings through PrintTo; printing
// only the name keeps those short and readable.
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

// TEST_P needs a fixture type to attach the parameter to; the test itself needs no state.
class LanguageRefusal : public ::testing::TestWithParam<LanguageCase>
{
};

// A refusal in the desktop's language, Qt's own texts included: the same
// status, nothing on stdout, nothing written.
TEST_P(LanguageRefusal, SaysWhyInTheDesktopsLanguage)
{
    const LanguageCase &c = GetParam();
    TempDir dir;
    // The file uses CRLF line ends so that the byte comparison at the end would catch any rewrite,
    // including a change of line ends.
    const QByteArray file = "[Optionen]\r\nZQHost=a\r\n";
    dir.write(kIni, file);
    const CliRun run = RunCliProcess(Args(dir, c.arguments), CliEnvironment(c.language));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, QByteArray());
    EXPECT_EQ(dir.read(kIni), file);
}

// Status 1 marks a refused request such as an unknown key; status 2 marks wrong usage, which also
// adds a second line pointing to the command's help.
const LanguageCase kLanguageCases[] = {
    {"UnknownKeyGerman",
     InterfaceLanguage::German,
     {"set", "Gibtsnicht=1"},
     1,
     "Unbekannter Schlüssel „Gibtsnicht“.\n"},
    {"UnknownKeyEnglish",
     InterfaceLanguage::English,
     {"set", "Gibtsnicht=1"},
     1,
     "Unknown key “Gibtsnicht”.\n"},
    {"UnknownOptionGerman",
     InterfaceLanguage::German,
     {"list", "--alles"},
     2,
     "Unbekannte Option 'alles'.\nHilfe: VADaroradarAdadad-cli help list\n"},
    {"UnknownOptionEnglish",
     InterfaceLanguage::English,
     {"list", "--alles"},
     2,
     "Unknown option 'alles'.\nHelp: VADaroradarAdadad-cli help list\n"},
};

// Names each instance by its case, for example
// Calls/LanguageRefusal.SaysWhyInTheDesktopsLanguage/UnknownKeyGerman.
INSTANTIATE_TEST_SUITE_P(Calls, LanguageRefusal, ::testing::ValuesIn(kLanguageCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GetAndList, GiveTheFilesValues)
{
    TempDir dir;
    // The file holds a mark before the section, CRLF line ends, a value with '=' in it, an empty
    // value and a "$1F" number, all of which get and list must pass through as the loader reads
    // them.
    const QByteArray file =
        "\xEF\xBB\xBF[Optionen]\r\nZQHost=Zeitmessung S\xC3\xBC"
        "d\r\nAnzahlZeilen=$1F\r\n"
        "VollBild=Wahr\r\nInfoZeile=Startnr,[Name]\r\nZQVAPasswort=p=1\r\nStartNrInFeld=\r\n";
    dir.write(kIni, file);
    // The expected values come from the library's own loader rather than from literals, so the
    // test checks that the executable agrees with SettingsFile for every key in kKeys.
    const SettingsSnapshot stored = SettingsFile(dir.path(kIni)).Load();
    QByteArray expectedList;
    for (const KeyInfo &info : kKeys) {
        // Keys that are missing from the file fall back to keyDefault, as get must too.
        const QString value = stored.ReadOption(keyName(info.key), keyDefault(info.key));
        const CliRun get = RunCliProcess(Args(dir, {QStringLiteral("get"), keyName(info.key)}));
        ASSERT_TRUE(get.finished);
        EXPECT_EQ(get.exitCode, 0);
        EXPECT_EQ(get.out, value.toUtf8() + '\n') << info.name;
        EXPECT_EQ(get.err, QByteArray());
        // The list is expected in kKeys order, with one KEY=value line per key.
        expectedList += (keyName(info.key) + u'=' + value).toUtf8() + '\n';
    }
    // With --show-secrets the list must print every value exactly as stored.
    const CliRun list = RunCliProcess(Args(dir, {QStringLiteral("list"), QStringLiteral("--show-secrets")}));
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, expectedList);
    // Reading commands must leave the bytes as they were, mark and CRLF included.
    EXPECT_EQ(dir.read(kIni), file);
}

// One wrong call, with the status it must end with and a piece of the text it must print on
// stderr.
struct StatusCase {
    const char *name;
    QStringList arguments;
    int status;
    QByteArray message; // a part of it
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExitStatus : public ::testing::TestWithParam<StatusCase>
{
};

// Refusals and wrong calls: the status, a message on stderr, nothing on
// stdout and the file as it was.
TEST_P(ExitStatus, MessageOnStderrNothingWritten)
{
    TempDir dir;
    const QByteArray file = "[Optionen]\r\nZQHost=a\r\n";
    dir.write(kIni, file);
    // Cut off after the first member, so it is not valid JSON.
    dir.write("kaputt.vadlayout", "{\"format\":\"VADaroradarAdadad-Layout\",");
    // Valid JSON, but with another format tag, so only the format check can refuse it.
    dir.write("fremd.vadlayout", "{\"format\":\"etwas anderes\",\"version\":1}");
    // A FIFO must not hang the reader; a file far over the budget is refused
    // before it is read (sparse: it takes no disk).
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("fifo.vadlayout")).constData(), 0600), 0);
    QFile huge(dir.path("riesig.vadlayout"));
    // One byte over LayoutFileBudget() is the smallest size the test expects to be refused.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(LayoutFileBudget() + 1));
    huge.close();
    QByteArray withNul = LayoutToJson(BuiltInLayouts().at(1));
    withNul.replace("\"InfoZeile\": \"", "\"InfoZeile\": \"\\u0000");
    dir.write("nul.vadlayout", withNul);
    dir.write("werte-unbekannt", "ZQHost=b\nFarbe=1\n");
    // The second key differs only in case, so it must count as a repeat of the first.
    dir.write("werte-doppelt", "ZQHost=b\r\nzqhost=c\r\n");
    // A lone CR inside the value, which the Windows line ends of the settings file could not hold.
    dir.write("werte-umbruch", "ZQKDPasswort=ge\rheim\n");
    dir.write("werte-gut", "ZQHost=b\n");
    // The password value holds a character that Windows-1252 lacks, for
    // SetPasswordCharactersNotNamed.
    dir.write("werte-passwort", "ZQKDPasswort=g\xE6\x97\xA5heim\n");
    dir.write("gut.vadlayout", LayoutToJson(BuiltInLayouts().at(1)));
    // Layout names are relative to the directory the command runs in.
    const CliRun run = RunCliProcess(Args(dir, GetParam().arguments), CliEnvironment(), dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, GetParam().status) << run.err.constData();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.constData();
    EXPECT_EQ(run.out, QByteArray());
    // A nonzero status alone is not enough: every refusal must also say why.
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(dir.read(kIni), file);
}

// 100000 characters: as an unknown key it must be shortened in the message, with an ellipsis
// before the closing quote, while as a value it must be stored whole (see HugeValueIsStored).
const QString kHuge = QString(100000, u'K');

// KeyTwice shows that keys are compared without regard to case: ZQHost and ZQHOST clash. The
// --values-from cases expect the line within the file to be named.
const StatusCase kStatusCases[] = {
    {"UnknownKey", {"set", "Gibtsnicht=1"}, 1, "Unbekannter Schlüssel „Gibtsnicht“"},
    {"KeyTwice", {"set", "ZQHost=b", "ZQHOST=c"}, 1, "ZQHost ist mehrfach angegeben"},
    {"WithoutEquals", {"set", "ZQHost"}, 2, "hat kein „=“"},
    {"BadNumber", {"set", "ZQHost=b", "AnzahlZeilen=viele"}, 1, "AnzahlZeilen muss eine ganze Zahl sein"},
    {"HugeUnknownKey", {"get", kHuge}, 1, "KKKK…“"},
    {"HugeUnknownKeyToSet", {"set", kHuge + "=1"}, 1, "KKKK…“"},
    {"UnknownCommand", {"loeschen"}, 2, "Unbekannter Befehl „loeschen“"},
    {"UnknownOption", {"list", "--alles"}, 2, "Unbekannte Option 'alles'"},
    {"LayoutMissing",
     {"import-layout", "/nonexistent/x.vadlayout"},
     1,
     "x.vadlayout\" kann nicht geöffnet werden"},
    {"LayoutIsADirectory", {"import-layout", "/"}, 1, "ist ein Ordner"},
    {"LayoutTruncated", {"import-layout", "kaputt.vadlayout"}, 1, "kein gültiges JSON"},
    {"LayoutOfAnotherProgram",
     {"import-layout", "fremd.vadlayout"},
     1,
     "die Kennung \"VADaroradarAdadad-Layout\" fehlt"},
    {"LayoutIsAFifo", {"import-layout", "fifo.vadlayout"}, 1, "keine gewöhnliche Datei"},
    {"LayoutIsADevice", {"import-layout", "/dev/zero"}, 1, "keine gewöhnliche Datei"},
    {"LayoutTooLarge", {"import-layout", "riesig.vadlayout"}, 1, "Bytes zu groß (höchstens"},
    {"LayoutValueWithNul",
     {"import-layout", "nul.vadlayout"},
     1,
     "\"InfoZeile\" im Layout enthält einen Zeilenumbruch oder ein NUL-Zeichen"},
    {"ValuesFromUnknownKey",
     {"set", "--values-from", "werte-unbekannt"},
     1,
     "Zeile 2: Unbekannter Schlüssel"},
    {"ValuesFromKeyTwice", {"set", "--values-from", "werte-doppelt"}, 1, "Zeile 2: ZQHost ist mehrfach"},
    {"ValuesFromKeyInArgumentAndFile",
     {"set", "ZQHost=c", "--values-from", "werte-gut"},
     1,
     "Zeile 1: ZQHost ist mehrfach"},
    {"ValuesFromLineBreakInValue", {"set", "--values-from", "werte-umbruch"}, 1, "Zeilenumbruch"},
    {"ValuesFromRefusedInDryRun",
     {"set", "--values-from", "werte-unbekannt", "--dry-run", "--json"},
     1,
     "Unbekannter Schlüssel"},
    {"ImportWithUnknownKey",
     {"import-layout", "gut.vadlayout", "Farbe=1"},
     1,
     "Unbekannter Schlüssel „Farbe“"},
    {"ImportWithBadValueFromFile",
     {"import-layout", "gut.vadlayout", "--values-from", "werte-umbruch"},
     1,
     "Zeile 1: Der Wert für ZQKDPasswort enthält einen Zeilenumbruch"},
    {"ExportWithoutLogo",
     {"export-layout", "x.vadlayout", "--with-logo"},
     1,
     "logo.png\" kann nicht geöffnet werden"},
    // The file has no byte-order mark: Windows-1252 lacks these.
    {"SetCharactersTheFileCannotHold",
     {"set", "InfoZeile=日本語,Startnr", "ZQHost=b"},
     1,
     "Windows-1252 geschrieben; diese Zeichen gibt es dort nicht, sie würden zu „?“: 日, 本, 語. Nichts "
     "geschrieben; mit --replace-unsupported"},
    {"SetInvisibleCharacterNamedByItsCodePoint", {"set", "ZQHost=a\u200Bb"}, 1, "zu „?“: U+200B."},
    // Of a password only the key is named, never a character of it.
    {"SetPasswordCharactersNotNamed",
     {"set", "--values-from", "werte-passwort"},
     1,
     "zu „?“: Zeichen in ZQKDPasswort. Nichts geschrieben"},
    {"SetCharactersRefusedInDryRunAndJson",
     {"set", "InfoZeile=日本語", "--dry-run", "--json"},
     1,
     "zu „?“: 日, 本, 語."},
    {"ImportLayoutWithCharactersTheFileCannotHold",
     {"import-layout", "gut.vadlayout", "InfoZeile=Łączny czas", "--json"},
     1,
     "zu „?“: Ł, ą."},
};

INSTANTIATE_TEST_SUITE_P(Calls, ExitStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What a save writes for characters Windows-1252 lacks: refused unless
// asked for, held by a file with a UTF-8 or UTF-16 mark.
struct UnsupportedCase {
    const char *name;
    std::optional<QByteArray> file; // none: no file yet
    QStringList arguments;
    int status;
    // An empty array means the test expects the settings file still not to exist.
    QByteArray written; // a part of the file afterwards; none: no file
};

void PrintTo(const UnsupportedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnsupportedCharacters : public ::testing::TestWithParam<UnsupportedCase>
{
};

TEST_P(UnsupportedCharacters, WrittenOnlyWhereTheyFitOrWhenAskedFor)
{
    const UnsupportedCase &c = GetParam();
    TempDir dir;
    // When no file is given, the call has to create one; NewFileReplacedWhenAsked expects "?"
    // there, so a new file gets no mark that could hold the character.
    if (c.file)
        dir.write(kIni, *c.file);
    dir.write("gut.vadlayout", LayoutToJson(BuiltInLayouts().at(1)));
    const CliRun run = RunCliProcess(Args(dir, c.arguments), CliEnvironment(), dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.status) << run.err.constData();
    // Reached only in NewFileRefused, where a refused first save must create no file at all.
    if (c.written.isEmpty()) {
        EXPECT_FALSE(QFile::exists(dir.path(kIni)));
    } else {
        EXPECT_TRUE(dir.read(kIni).contains(c.written)) << dir.read(kIni).constData();
    }
    // Only refusals have a fixed stderr wording; successful runs, dry runs among them, may print.
    if (c.status != 0) {
        EXPECT_TRUE(run.err.contains("zu „?“")) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray());
    }
}

// The same setting twice: once without a mark, so it is Windows-1252, and once behind a UTF-8
// mark.
const QByteArray kAnsiFile = "[Optionen]\r\nZQHost=M\xFCller\r\n";
const QByteArray kUtf8File = "\xEF\xBB\xBF[Optionen]\r\nZQHost=Müller\r\n";

const UnsupportedCase kUnsupportedCases[] = {
    {"AnsiReplacedWhenAsked",
     kAnsiFile,
     {"set", "InfoZeile=日本語,Startnr", "--replace-unsupported"},
     0,
     "InfoZeile=???,Startnr\r\n"},
    {"AnsiDryRunWhenAsked",
     kAnsiFile,
     {"set", "InfoZeile=日", "--replace-unsupported", "--dry-run"},
     0,
     kAnsiFile},
    {"QuestionMarksAreNoLoss", kAnsiFile, {"set", "InfoZeile=Wer?,Startnr"}, 0, "InfoZeile=Wer?,Startnr\r\n"},
    {"CodePageCharactersFit",
     kAnsiFile,
     {"set", "InfoZeile=Zeit € – Ÿ"},
     0,
     "InfoZeile=Zeit \x80 \x96 \x9F\r\n"},
    {"NewFileRefused", std::nullopt, {"set", "InfoZeile=日"}, 1, {}},
    {"NewFileReplacedWhenAsked",
     std::nullopt,
     {"set", "InfoZeile=日", "--replace-unsupported"},
     0,
     "InfoZeile=?\r\n"},
    {"Utf8MarkHoldsThem", kUtf8File, {"set", "InfoZeile=日本語"}, 0, "InfoZeile=日本語\r\n"},
    {"Utf16MarkHoldsThem",
     QByteArray("\xFF\xFE[\0O\0]\0\r\0\n\0", 12),
     {"set", "InfoZeile=Ł"},
     0,
     QByteArray("I\0n\0f\0o\0Z\0e\0i\0l\0e\0=\0\x41\x01\r\0\n\0", 26)},
    {"ImportReplacedWhenAsked",
     kAnsiFile,
     {"import-layout", "gut.vadlayout", "InfoZeile=Łączny czas", "--replace-unsupported"},
     0,
     "InfoZeile=??czny czas\r\n"},
    {"ImportIntoUtf8",
     kUtf8File,
     {"import-layout", "gut.vadlayout", "InfoZeile=Łączny czas"},
     0,
     "InfoZeile=Łączny czas\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Calls, UnsupportedCharacters, ::testing::ValuesIn(kUnsupportedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// "export-layout x.vadlayout --with-logo" in the folder, beside its logo.
CliRun ExportWithLogo(const TempDir &dir)
{
    // The working directory is the temp directory, so x.vadlayout and logo.png are taken from
    // there.
    return RunCliProcess(Args(dir, {"export-layout", "x.vadlayout", "--with-logo"}), CliEnvironment(),
                         dir.path());
}

// A PNG signature and then nothing a decoder could read.
const QByteArray kTruncatedPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "abgeschnitten";

// A logo the window could not show never goes into a layout: every import of
// that layout would refuse it.
TEST(ExportLayout, BrokenLogoIsRefusedAndNoLayoutWritten)
{
    TempDir dir;
    dir.write(kIni, "[Optionen]\r\nZQHost=a\r\n");
    dir.write("logo.png", kTruncatedPng);
    const CliRun run = ExportWithLogo(dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("ist kein lesbares PNG-Bild")) << run.err.constData();
    EXPECT_EQ(run.out, QByteArray());
    // Refused before anything is written: no layout file is created at all.
    EXPECT_FALSE(QFile::exists(dir.path("x.vadlayout")));
}

// The logo is checked while the layout is written: a broken one still
// leaves an existing layout file as it was, with the decoder's own words.
TEST(ExportLayout, BrokenLogoLeavesTheOldLayoutAlone)
{
    TempDir dir;
    dir.write(kIni, "[Optionen]\r\nZQHost=a\r\n");
    QByteArray logo = PngWriter::Encode(PngWriter::Photo(640, 360, 4));
    // XOR with 0x10 flips a single bit, so the file keeps its length and its structure but no
    // longer decodes.
    logo[logo.size() / 2] = char(logo[logo.size() / 2] ^ 0x10); // its CRC no longer matches
    dir.write("logo.png", logo);
    // A layout file that already exists, to show that the failed export leaves it as it was.
    dir.write("x.vadlayout", "alt");
    const CliRun run = ExportWithLogo(dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    const QString expected =
        QStringLiteral("Das Logo \"%1\" ist kein lesbares PNG-Bild: Dieses \"Portable Network Graphics\" "
                       "Bild ist ungültig, weil Teile der Daten fehlerhaft sind (CRC-Fehler)")
            .arg(dir.path("logo.png"));
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(expected)) << run.err.constData();
    EXPECT_EQ(dir.read("x.vadlayout"), QByteArray("alt"));
    // Exactly the settings file, logo.png and x.vadlayout, so the failed write has left no
    // temporary file beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

// A broken logo is named before a settings file that cannot be read, as it
// is checked first.
TEST(ExportLayout, BrokenLogoIsNamedBeforeAnUnreadableSettingsFile)
{
    TempDir dir;
    // A directory in place of the settings file makes it impossible to read.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kIni));
    dir.write("logo.png", kTruncatedPng);
    const CliRun run = ExportWithLogo(dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("ist kein lesbares PNG-Bild")) << run.err.constData();
    // The message must not name the settings file, which shows that the logo check ran before the
    // settings file was opened.
    EXPECT_FALSE(run.err.contains(kIni)) << run.err.constData();
    EXPECT_FALSE(QFile::exists(dir.path("x.vadlayout")));
}

// The system's text for an error as the command line gives it in German,
// where the locale is C, whatever the test's own locale.
QByteArray SystemTextInC(int error)
{
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The C locale's text, independent of LC_MESSAGES in the test's own environment; QByteArray
    // copies it before the locale object is freed.
    const QByteArray text = ::strerror_l(error, c);
    ::freelocale(c);
    return text;
}

// A settings file that cannot be read is one error for every command,
// reading or writing: a loop of symbolic links, a file over the bound of
// what is read (sparse: it takes no disk). Exit status 1, one message,
// nothing written; check never takes it for a missing file.
TEST(UnreadableSettingsFile, EveryCommandRefusesAlike)
{
    const struct {
        const char *name;
        std::function<bool(const TempDir &)> make;
        QByteArray message;
    } cases[] = {
        {"LinkLoop",
         [](const TempDir &d) {
             // Two links that point at each other (kIni to schleife, schleife to kIni), so any
             // open that follows them fails with ELOOP.
             return ::symlink("schleife", QFile::encodeName(d.path(kIni)).constData()) == 0 &&
                    ::symlink(kIni, QFile::encodeName(d.path("schleife")).constData()) == 0;
         },
         SystemTextInC(ELOOP)},
        {"TooLarge",
         [](const TempDir &d) {
             QFile f(d.path(kIni));
             // qint64(2) << 30 is 2147483648 bytes (2 GiB), 32 times the 64 MiB bound named in the
             // message. The cast keeps the shift from overflowing an int.
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30);
         },
         "Sie ist größer als 64 MiB"},
    };
    // Three reading commands and one writing command, which must all report the same error.
    const QStringList calls[] = {{"get", "ZQHost"}, {"list"}, {"check"}, {"set", "ZQHost=b"}};
    for (const auto &c : cases) {
        TempDir dir;
        ASSERT_TRUE(c.make(dir)) << c.name;
        struct stat before {
        };
        // lstat, because stat would itself fail on the link loop; for the loop case it looks at
        // the link rather than at its target.
        ASSERT_EQ(::lstat(QFile::encodeName(dir.path(kIni)).constData(), &before), 0);
        QByteArray first;
        for (const QStringList &call : calls) {
            const CliRun run = RunCliProcess(Args(dir, call));
            ASSERT_TRUE(run.finished) << c.name;
            EXPECT_EQ(run.exitCode, 1) << c.name << ' ' << call.join(' ').toStdString();
            EXPECT_TRUE(run.err.contains(QFile::encodeName(dir.path(kIni)) + " kann nicht geöffnet werden. " +
                                         c.message))
                << c.name << ' ' << call.join(' ').toStdString() << ": " << run.err.constData();
            // The first command's stderr becomes the reference that every later command must match
            // exactly.
            if (first.isNull())
                first = run.err;
            EXPECT_EQ(run.err, first) << c.name << ' ' << call.join(' ').toStdString();
            // check must not report the file as missing, not even on stdout.
            EXPECT_FALSE(run.out.contains("gibt es nicht")) << run.out.constData();
        }
        struct stat after {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(dir.path(kIni)).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_size, before.st_size) << c.name;
        // The block count would grow if anything were written into the sparse file.
        EXPECT_EQ(after.st_blocks, before.st_blocks) << c.name;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
    }
}

TEST(Arguments, NotUtf8IsWrongUsage)
{
    TempDir dir;
    // Uses a plain QProcess because the argument bytes must reach the executable through a shell
    // rather than through RunCliProcess.
    QProcess process;
    process.setProcessEnvironment(CliEnvironment());
    // QProcess passes arguments as UTF-8; a shell passes the bytes as they are.
    process.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" --file \"$1\" set \"$(printf 'ZQHost=\\377')\""),
                   QStringLiteral(VAD_CLI), dir.path(kIni)});
    ASSERT_TRUE(process.waitForFinished(120000));
    // Status 2: the call is treated as wrong usage, not as a refused request.
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("UTF-8"));
    // Refused before anything is written: the settings file is never created.
    EXPECT_FALSE(QFile::exists(dir.path(kIni)));
}

TEST(Arguments, HugeValueIsStored)
{
    TempDir dir;
    const CliRun run =
        RunCliProcess(Args(dir, {QStringLiteral("set"), QStringLiteral("StartNrInFeld=") + kHuge}));
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // The value comes back whole, all 100000 characters, unlike the shortened unknown key in the
    // ExitStatus cases.
    EXPECT_EQ(RunCliProcess(Args(dir, {QStringLiteral("get"), QStringLiteral("StartNrInFeld")})).out,
              kHuge.toUtf8() + '\n');
}

// Another program holds the file locked (as the display program does while
// it reads): the command waits as the editor does, then says so and writes
// nothing.
TEST(Locked, WritingCommandsWaitThenRefuse)
{
    TempDir dir;
    const QByteArray file = "[Optionen]\r\nZQHost=a\r\n";
    dir.write(kIni, file);
    WriteLayoutFile(dir.path("l.vadlayout"), BuiltInLayouts().at(1));
    // O_CLOEXEC keeps the executables started below from inheriting this descriptor, and with it
    // the lock.
    const int fd = ::open(QFile::encodeName(dir.path(kIni)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock locks the open file description, so the lock is held until the close below.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The reading command get is expected to refuse in the same way, with status 1 and the file
    // named.
    for (const QStringList &call :
         {QStringList{"set", "ZQHost=b"}, QStringList{"import-layout", dir.path("l.vadlayout")},
          QStringList{"get", "ZQHost"}}) {
        const CliRun run = RunCliProcess(Args(dir, call));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << call.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QFile::encodeName(dir.path(kIni)))) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray());
    }
    ::close(fd);
    EXPECT_EQ(dir.read(kIni), file);
    // Once the lock is released the same set succeeds, which shows that the refusals came from the
    // lock.
    EXPECT_EQ(RunCliProcess(Args(dir, {QStringLiteral("set"), QStringLiteral("ZQHost=b")})).exitCode, 0);
}

// Where set takes its values from: the extra arguments after "set", and what is fed to stdin.
struct ValuesSource {
    const char *name;
    QStringList arguments; // after "set"
    QByteArray input;      // on stdin
};

void PrintTo(const ValuesSource &c, std::ostream *os)
{
    *os << c.name;
}

class ValuesFrom : public ::testing::TestWithParam<ValuesSource>
{
};

// Values from standard input or a file give the bytes the same values as
// arguments give.
TEST_P(ValuesFrom, WritesWhatArgumentsWrite)
{
    TempDir byArguments;
    TempDir byLines;
    for (const TempDir *dir : {&byArguments, &byLines})
        dir->write(kIni, "[Optionen]\r\nZQHost=alt\r\nAnzahlZeilen=$1F\r\n");
    // A blank line between values must be skipped, and the value runs from the first "=" to the
    // end of the line, so it is "Ge heim=1", as in the reference call.
    byLines.write("werte.txt", "ZQKDPasswort=Ge heim=1\r\n\r\nVollBild=nein\r\n");
    // The reference directory gets all three values as arguments; every source below must produce
    // the same bytes in its own file.
    const CliRun reference = RunCliProcess(
        Args(byArguments, {"set", "ZQHost=192.0.2.1", "ZQKDPasswort=Ge heim=1", "VollBild=nein"}));
    ASSERT_EQ(reference.exitCode, 0) << reference.err.constData();
    // The input goes to the child's stdin, and the working directory lets the relative werte.txt
    // resolve.
    const CliRun run = RunCliProcess(Args(byLines, QStringList{"set"} + GetParam().arguments),
                                     CliEnvironment(), byLines.path(), GetParam().input);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, QByteArray());
    EXPECT_EQ(byLines.read(kIni), byArguments.read(kIni));
}

// StandardInputWithArguments feeds a mark, CRLF line ends and no final line end, all of which must
// give the same result as plain lines.
const ValuesSource kValuesSources[] = {
    {"StandardInput", {"--values-from", "-"}, "ZQHost=192.0.2.1\nZQKDPasswort=Ge heim=1\nVollBild=nein\n"},
    {"StandardInputWithArguments",
     {"ZQHost=192.0.2.1", "--values-from", "-"},
     "\xEF\xBB\xBFZQKDPasswort=Ge heim=1\r\nVollBild=nein"},
    {"File", {"ZQHost=192.0.2.1", "--values-from", "werte.txt"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Sources, ValuesFrom, ::testing::ValuesIn(kValuesSources),
                         [](const auto &info) { return std::string(info.param.name); });

// A layout and one PC's values in one save write what the import followed
// by a set of those values writes.
TEST(ImportWithValues, WritesWhatImportThenSetWrite)
{
    TempDir inOne;
    TempDir inTwo;
    const QString layout = inOne.path("l.vadlayout");
    WriteLayoutFile(layout, BuiltInLayouts().at(1));
    const QByteArray values = "AnzahlZeilen=12\nZQKDPasswort=geheim\nmitUeberschrift=nein\n";
    for (const TempDir *dir : {&inOne, &inTwo})
        dir->write(kIni, "[Optionen]\r\nZQHost=h\r\nAnzahlZeilen=$1F\r\n");
    // The layout is passed as an absolute path, so the call needs no working directory.
    const CliRun one =
        RunCliProcess(Args(inOne, {"import-layout", layout, "ZQHost=neu", "--values-from", "-"}),
                      CliEnvironment(), QString(), values);
    ASSERT_EQ(one.exitCode, 0) << one.err.constData();
    ASSERT_EQ(RunCliProcess(Args(inTwo, {"import-layout", layout})).exitCode, 0);
    ASSERT_EQ(RunCliProcess(Args(inTwo, {"set", "ZQHost=neu", "--values-from", "-"}), CliEnvironment(),
                            QString(), values)
                  .exitCode,
              0);
    // One import with values writes the same bytes as an import followed by a set.
    EXPECT_EQ(inOne.read(kIni), inTwo.read(kIni));
    // The value from stdin overrides the layout's own AnzahlZeilen.
    EXPECT_EQ(SettingsFile(inOne.path(kIni)).Load().ReadOption("AnzahlZeilen", ""), "12");
    // Again: the layout and the values are there already.
    const CliRun again =
        RunCliProcess(Args(inOne, {"import-layout", layout, "ZQHost=neu", "--values-from", "-", "--json"}),
                      CliEnvironment(), QString(), values);
    // A second identical call must report that nothing changed.
    EXPECT_TRUE(again.out.contains("\"changed\":false")) << again.out.constData();
}

// Two FileStates are equal only when the inode, the modification time down to nanoseconds and the
// content all match, so a rewrite with equal bytes still shows.
struct FileState {
    ino_t inode = 0;
    struct timespec modified {
    };
    QByteArray bytes;
    bool operator==(const FileState &o) const
    {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && bytes == o.bytes;
    }
};

// A path that cannot be stat'ed keeps inode 0 and a zero time, and one that cannot be opened keeps
// empty bytes, so two missing files compare equal.
FileState StateOf(const QString &path)
{
    FileState state;
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        state.inode = st.st_ino;
        state.modified = st.st_mtim;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        state.bytes = f.readAll();
    return state;
}

// Back to a time long past, so any write would show in the time.
void Age(const QString &path)
{
    // Sets both the access and the modification time. Flags 0 follow symbolic links.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
}

// A call that must leave every file alone, with input for stdin and a piece of what it must print.
struct UnchangedCase {
    const char *name;
    QStringList arguments;
    QByteArray input;
    QByteArray out; // a part of stdout
};

void PrintTo(const UnchangedCase &c, std::ostream *os)
{
    *os << c.name;
}

class Unchanged : public ::testing::TestWithParam<UnchangedCase>
{
};

// A call that would write the bytes the files hold writes nothing at all:
// same inode, same modification time, no new file, no journal. Dry runs
// write nothing either, whatever they would change.
TEST_P(Unchanged, KeepsInodeAndModificationTime)
{
    TempDir dir;
    TempDir state;
    QProcessEnvironment env = CliEnvironment();
    // The state directory starts empty, so any file the executable puts there shows up at the end
    // of the test.
    env.insert("XDG_STATE_HOME", state.path());
    Layout layout = BuiltInLayouts().at(1);
    layout.logoPng = PngWriter::Encode(PngWriter::Photo(32, 18, 4));
    WriteLayoutFile(dir.path("l.vadlayout"), layout);
    Layout other = BuiltInLayouts().at(2);
    // A different photo seed from the layout above, so that importing anders.vadlayout would
    // replace logo.png.
    other.logoPng = PngWriter::Encode(PngWriter::Photo(32, 18, 5));
    WriteLayoutFile(dir.path("anders.vadlayout"), other);
    dir.write(kIni, "[Optionen]\r\nZQHost=alt\r\nZQKDPasswort=geheim\r\n");
    // The initial import brings the layout and the logo in, so the same-layout cases below have
    // nothing to change.
    ASSERT_EQ(
        RunCliProcess(Args(dir, {"import-layout", "l.vadlayout", "--with-logo"}), env, dir.path()).exitCode,
        0);
    Age(dir.path(kIni));
    Age(dir.path("logo.png"));
    const FileState ini = StateOf(dir.path(kIni));
    const FileState logo = StateOf(dir.path("logo.png"));
    // Hidden and system entries are included, so a leftover temporary file would change the
    // listing.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const CliRun run = RunCliProcess(Args(dir, GetParam().arguments), env, dir.path(), GetParam().input);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains(GetParam().out)) << run.out.constData();
    EXPECT_TRUE(StateOf(dir.path(kIni)) == ini);
    EXPECT_TRUE(StateOf(dir.path("logo.png")) == logo);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    EXPECT_TRUE(QDir(state.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Neither plain nor dry-run output may show the stored password, even when its change is
    // listed.
    EXPECT_FALSE(run.out.contains("geheim")) << run.out.constData();
}

const UnchangedCase kUnchangedCases[] = {
    {"SetSameValue", {"set", "ZQHost=alt"}, "", ""},
    {"SetSameValuesFromStandardInput",
     {"set", "--values-from", "-"},
     "ZQHost=alt\nZQKDPasswort=geheim\n",
     ""},
    {"SetSameJson", {"set", "ZQHost= alt ", "--json"}, "", "\"changed\":false"},
    {"ImportSameLayout", {"import-layout", "l.vadlayout"}, "", ""},
    {"ImportSameLayoutWithLogo",
     {"import-layout", "l.vadlayout", "--with-logo", "--json"},
     "",
     "\"logoChanged\":false"},
    {"SetDryRun", {"set", "ZQHost=neu", "ZQKDPasswort=anders", "--dry-run"}, "", "ZQHost: alt → neu"},
    {"SetDryRunJson",
     {"set", "--values-from", "-", "--dry-run", "--json"},
     "ZQHost=neu\n",
     "{\"key\":\"ZQHost\",\"new\":\"neu\",\"old\":\"alt\"}"},
    {"ImportOtherLayoutDryRun",
     {"import-layout", "anders.vadlayout", "--with-logo", "--dry-run"},
     "",
     "logo.png: wird ersetzt"},
    {"ImportOtherLayoutDryRunJson",
     {"import-layout", "anders.vadlayout", "--with-logo", "--dry-run", "--json"},
     "",
     "\"changed\":true"},
};

INSTANTIATE_TEST_SUITE_P(Calls, Unchanged, ::testing::ValuesIn(kUnchangedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Save, KeepsTheFilesMode)
{
    TempDir dir;
    dir.write(kIni, "[Optionen]\r\nZQHost=a\r\n");
    // 0640 differs from a typical default mode, so the check below shows the mode was carried over
    // to the saved file.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(kIni)).constData(), 0640), 0);
    ASSERT_EQ(RunCliProcess(Args(dir, {QStringLiteral("set"), QStringLiteral("ZQHost=b")})).exitCode, 0);
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(dir.path(kIni)).constData(), &st), 0);
    // The 07777 mask also covers the setuid, setgid and sticky bits, not just the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Export and import carry the look and the logo to another display PC; its
// connection settings stay.
TEST(Layouts, ExportThenImportElsewhere)
{
    TempDir here;
    TempDir there;
    // "$1F" in the settings file becomes the decimal "31" in the exported layout (1F in hex is
    // 31), as checked below.
    here.write(kIni, "[Optionen]\r\nZQHost=hier\r\nAnzahlZeilen=$1F\r\nInfoZeile=Startnr,[Name]\r\n");
    const QByteArray logo = PngWriter::Encode(PngWriter::Photo(64, 36, 3));
    here.write("logo.png", logo);
    there.write(kIni, "[Optionen]\r\nZQHost=dort\r\nZQKDPasswort=geheim\r\n");
    const QString layout = here.path("look.vadlayout");
    const CliRun exported =
        RunCliProcess(Args(here, {"export-layout", layout, "--with-logo", "--name", "Halle"}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.constData();
    const Layout read = ReadLayoutFile(layout);
    EXPECT_EQ(read.name, "Halle");
    EXPECT_EQ(read.logoPng, logo);
    // The file is what Qt's JSON writer writes for its members, byte for byte.
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Parsing the bytes and writing them back with the indented writer must give the same bytes,
    // so the file holds no extra spaces, order or formatting.
    EXPECT_EQ(bytes, QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Indented));
    EXPECT_EQ(bytes, LayoutToJson(read));
    EXPECT_EQ(LayoutValue(read, Key::AnzahlZeilen), "31");
    const CliRun imported = RunCliProcess(Args(there, {"import-layout", layout, "--with-logo"}));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.constData();
    EXPECT_EQ(there.read("logo.png"), logo);
    const SettingsSnapshot after = SettingsFile(there.path(kIni)).Load();
    // The connection settings of the receiving PC survive the import unchanged.
    EXPECT_EQ(after.ReadOption("ZQHost", ""), "dort");
    EXPECT_EQ(after.ReadOption("ZQKDPasswort", ""), "geheim");
    EXPECT_EQ(after.ReadOption("AnzahlZeilen", ""), "31");
    EXPECT_EQ(after.ReadOption("InfoZeile", ""), "Startnr,[Name]");
}

int Kills()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so those
    // cases, and zero or negative values, fall back to 300 rounds.
    const int kills = qEnvironmentVariableIntValue("VAD_CLI_KILLS");
    return kills > 0 ? kills : 300;
}

// A kill at any moment of an import leaves the settings file old or new and
// the logo old or new, never a mixture; the next call leaves no temporary
// file of ours behind.
TEST(Kill, ImportLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    // The display program's own keys, large enough that a write takes a while.
    const QByteArray pad = "[Anzeige]\r\nPad=" + QByteArray(300000, 'x') + "\r\n\r\n";
    dir.write(kIni, pad + "[Optionen]\r\nZQHost=h\r\n");
    Layout first = BuiltInLayouts().at(1);
    first.logoPng = PngWriter::Encode(PngWriter::Photo(320, 180, 1));
    Layout second = BuiltInLayouts().at(2);
    second.logoPng = PngWriter::Encode(PngWriter::Photo(320, 180, 2));
    const QString layouts[] = {dir.path("a.vadlayout"), dir.path("b.vadlayout")};
    WriteLayoutFile(layouts[0], first);
    WriteLayoutFile(layouts[1], second);
    // The two states, each reached by a complete import; their durations
    // bound the moments of the kills.
    QByteArray states[2];
    QByteArray logos[2] = {first.logoPng, second.logoPng};
    qint64 longest = 0;
    // Each layout is imported twice and only the second import is recorded, so states[i] is what
    // importing i over the other layout writes, which is what every kill round does. The sequence
    // ends on layout 1, which matches current = 1 below.
    for (int i : {0, 1, 0, 1}) {
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(RunCliProcess(Args(dir, {"import-layout", layouts[i], "--with-logo"})).exitCode, 0);
        // Measured in microseconds, the unit of QThread::usleep below; for example, 250000000 ns
        // gives a bound of 250000 µs.
        longest = std::max(longest, timer.nsecsElapsed() / 1000);
        states[i] = dir.read(kIni);
    }
    ASSERT_NE(states[0], states[1]);
    // A fixed seed makes the sleep times, and with them a failing round, the same on every run.
    std::mt19937 random(12345);
    int current = 1;
    for (int round = 0; round < Kills(); ++round) {
        const int next = 1 - current;
        QProcess process;
        process.setProcessEnvironment(CliEnvironment());
        process.start(QStringLiteral(VAD_CLI), Args(dir, {"import-layout", layouts[next], "--with-logo"}));
        ASSERT_TRUE(process.waitForStarted(60000));
        // uniform_int_distribution draws from the closed range, so a kill can come right at the
        // start or at the longest import time seen.
        QThread::usleep(std::uniform_int_distribution<qint64>(0, longest)(random));
        // On Unix QProcess::kill sends SIGKILL, so the executable gets no chance to clean up.
        process.kill();
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray now = dir.read(kIni);
        // Only the two complete states are allowed; any other content means the kill left a
        // mixture.
        ASSERT_TRUE(now == states[0] || now == states[1])
            << "round " << round << ", " << now.size() << " bytes";
        const QByteArray logo = dir.read("logo.png");
        ASSERT_TRUE(logo == logos[0] || logo == logos[1]) << "round " << round;
        // If the kill came after the new file was in place, the next round targets the other
        // layout: with current 1 and the file now equal to states[0], current becomes 0 and the
        // next import uses layouts[1].
        current = now == states[next] ? next : current;
    }
    // The imports never touch ZQHost, so it still holds the value written at the start of the
    // test. This call is the next call after the kills, made before the directory is listed.
    ASSERT_EQ(RunCliProcess(Args(dir, {"get", "ZQHost"})).out, "h\n");
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // QStringList::filter keeps the names that contain the prefix, so any temporary file left
    // behind by the settings file's save fails the test.
    EXPECT_TRUE(left.filter(SettingsFile::TempPrefix(kIni)).isEmpty()) << left.join(' ').toStdString();
}

} // namespace
