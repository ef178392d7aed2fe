// Argument handling of the command line, in-process: the KEY=VALUE rules of
// "set" and what each call prints where, with its exit status.
#include "cli/Assignments.h"
#include "cli/Cli.h"
#include "cli/Console.h"
#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{

// One row of the table below: the arguments given to ParseAssignments, the expected status, a
// fragment the message must contain, and the items taken, written as KEY=VALUE. An empty fragment
// matches every message, because QString::contains("") is true.
struct AssignmentCase {
    const char *name;
    QStringList arguments;
    int status;
    QString message;     // a part of the message on refusal
    QStringList applied; // "KEY=VALUE" as taken, on success
};

// gtest calls this overload to print a parameter. Printing only the name keeps failure output
// short, which matters for rows that carry the 200000-character text.
void PrintTo(const AssignmentCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseAssignmentsTest : public ::testing::TestWithParam<AssignmentCase>
{
};

TEST_P(ParseAssignmentsTest, TakesOrRefuses)
{
    const AssignmentCase &c = GetParam();
    // Nothing but the argument list goes in here; the values-file variant below adds the lines as
    // a second argument.
    const Assignments parsed = ParseAssignments(c.arguments);
    EXPECT_EQ(parsed.status, c.status);
    EXPECT_TRUE(parsed.message.contains(c.message)) << parsed.message.toStdString();
    QStringList applied;
    // Each item is rebuilt from keyName(key) rather than from the typed text, so the check sees
    // the key's canonical spelling; "zqhost=a" is expected back as "ZQHost=a".
    for (const Assignment &a : parsed.items)
        applied.append(keyName(a.key) + u'=' + a.value);
    EXPECT_EQ(applied, c.applied);
}

// Used as a value, it shows that long text is kept whole. Used as a key, it shows that the refusal
// shortens the name (the "…" row) instead of echoing all 200000 characters.
const QString kLong = QString(200000, u'x');

// Status 0 takes the assignments, 2 marks an argument without "=", and 1 refuses a well-formed
// assignment for its key or value. Every refused row expects no items, even after good arguments
// (NoEqualsAfterGoodOnes), so nothing is taken partially. A duplicate key is refused even when it
// differs only in case.
const AssignmentCase kAssignmentCases[] = {
    {"Plain", {"ZQHost=192.0.2.1"}, 0, "", {"ZQHost=192.0.2.1"}},
    {"KeyCaseAsTheFileFindsIt", {"zqhost=a", "ANZAHLZEILEN=$1F"}, 0, "", {"ZQHost=a", "AnzahlZeilen=$1F"}},
    {"ValueMayHoldEquals", {"StartNrInFeld=a=b"}, 0, "", {"StartNrInFeld=a=b"}},
    {"BlanksTrimmedAsTheFileDoes", {" ZQHost \t=  a b  "}, 0, "", {"ZQHost=a b"}},
    {"UnicodeSpacesKept",
     {QString::fromUtf8("ZQHost=\u00A0a\u00A0")},
     0,
     "",
     {QString::fromUtf8("ZQHost=\u00A0a\u00A0")}},
    {"EmptiedNumber", {"erstesEF="}, 0, "", {"erstesEF="}},
    {"FlagWords",
     {"VollBild=Wahr", "mitUeberschrift=FALSCH", "mitStartNrInfo=0"},
     0,
     "",
     {"VollBild=Wahr", "mitUeberschrift=FALSCH", "mitStartNrInfo=0"}},
    {"LongText", {"ZQHost=" + kLong}, 0, "", {"ZQHost=" + kLong}},
    {"ReadableFormat",
     {"SNRInfoFelderFormat={\"1\":{\"fett\":\"true\"}}"},
     0,
     "",
     {"SNRInfoFelderFormat={\"1\":{\"fett\":\"true\"}}"}},
    {"EmptyFormat", {"UeberschriftFormat="}, 0, "", {"UeberschriftFormat="}},
    {"NoEquals", {"ZQHost"}, 2, "kein „=“", {}},
    {"NoEqualsAfterGoodOnes", {"ZQHost=a", "VollBild"}, 2, "kein „=“", {}},
    {"UnknownKey", {"Farbe=1"}, 1, "Unbekannter Schlüssel „Farbe“", {}},
    {"KelvinSignIsNoK", {QString::fromUtf8("ZQ\u212Aundennummer=1")}, 1, "Unbekannter Schlüssel", {}},
    {"HugeUnknownKeyShortened", {kLong + "=1"}, 1, "…", {}},
    {"KeyTwice", {"ZQHost=a", "zqhost=b"}, 1, "ZQHost ist mehrfach angegeben", {}},
    {"NotANumber", {"AnzahlZeilen=12abc"}, 1, "ganze Zahl", {}},
    {"NumberBeyond32Bits", {"TimeoutLogo=2147483648"}, 1, "ganze Zahl", {}},
    {"TransparencyAboveTheBar", {"TransparenzLogo=256"}, 1, "0 bis 255", {}},
    {"TransparencyEmpty", {"TransparenzLogo="}, 1, "0 bis 255", {}},
    {"NotAFlag", {"VollBild=yes"}, 1, "„ja“ oder „nein“", {}},
    {"LineBreak", {"ZQHost=a\nb"}, 1, "Zeilenumbruch", {}},
    {"CarriageReturn", {"ZQHost=a\rb"}, 1, "Zeilenumbruch", {}},
    {"Nul", {QString("ZQHost=a") + QChar(0) + "b"}, 1, "NUL", {}},
    {"UnreadableFormat", {"InfoZeileFormat={\"1\":"}, 1, "kein lesbares Spaltenformat", {}},
};

// The generator makes each row's name the test-name suffix; gtest needs these to be unique
// identifiers, which the names here are.
INSTANTIATE_TEST_SUITE_P(Cases, ParseAssignmentsTest, ::testing::ValuesIn(kAssignmentCases),
                         [](const auto &info) { return std::string(info.param.name); });

// set --values-from: the file's bytes with the arguments beside them.
struct ValuesFileCase {
    // Same shape as AssignmentCase, except that file holds the raw bytes of the values file, so
    // encoding, byte order marks and embedded NULs can be set up exactly.
    const char *name;
    QByteArray file;
    QStringList arguments;
    int status;
    QString message;     // a part of the message on refusal
    QStringList applied; // "KEY=VALUE" as taken, on success
};

void PrintTo(const ValuesFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValuesFileTest : public ::testing::TestWithParam<ValuesFileCase>
{
};

TEST_P(ValuesFileTest, TakesOrRefusesNeverRepeatingALine)
{
    const ValuesFileCase &c = GetParam();
    // The label passed here reappears as the prefix of line-specific messages, for example "Die
    // Datei \"w\", Zeile 2".
    const ValueLines lines = ValueLinesFromBytes(c.file, QStringLiteral("Die Datei \"w\""));
    // A failure while reading the bytes, such as invalid UTF-8 or going over the budget, is
    // wrapped as an Assignments with that status and no items, so both failure kinds are checked
    // alike. ParseAssignments only runs when the lines are usable.
    const Assignments parsed = lines.status != 0 ? Assignments{lines.status, lines.message, {}}
                                                 : ParseAssignments(c.arguments, lines);
    EXPECT_EQ(parsed.status, c.status);
    EXPECT_TRUE(parsed.message.contains(c.message)) << parsed.message.toStdString();
    // A refused line may hold a password: the message names the line only.
    EXPECT_FALSE(parsed.message.contains(QStringLiteral("geheim"))) << parsed.message.toStdString();
    QStringList applied;
    for (const Assignment &a : parsed.items)
        applied.append(keyName(a.key) + u'=' + a.value);
    EXPECT_EQ(applied, c.applied);
}

const ValuesFileCase kValuesFileCases[] = {
    {"LfLines", "ZQHost=a\nZQKDPasswort=geheim\n", {}, 0, "", {"ZQHost=a", "ZQKDPasswort=geheim"}},
    {"CrLfLines", "ZQHost=a\r\nAnzahlZeilen=8\r\n", {}, 0, "", {"ZQHost=a", "AnzahlZeilen=8"}},
    {"NoEndAfterTheLastLine", "ZQHost=a", {}, 0, "", {"ZQHost=a"}},
    {"EmptyAndBlankLinesSkipped",
     "\n\r\nZQHost=a\n \t \n\nVollBild=nein\n\n",
     {},
     0,
     "",
     {"ZQHost=a", "VollBild=nein"}},
    {"ByteOrderMarkSkipped",
     "\xEF\xBB\xBFZQHost=M\xC3\xBCller\n",
     {},
     0,
     "",
     {QString::fromUtf8("ZQHost=M\u00FCller")}},
    {"ArgumentsFirst", "AnzahlZeilen=8\n", {"ZQHost=a"}, 0, "", {"ZQHost=a", "AnzahlZeilen=8"}},
    {"EmptyFile", "", {}, 0, "", {}},
    {"ValueMayHoldEquals", "ZQKDPasswort=ge=heim\n", {}, 0, "", {"ZQKDPasswort=ge=heim"}},
    {"DoubledInTheFile", "ZQHost=a\nzqhost=b\n", {}, 1, "Zeile 2: ZQHost ist mehrfach angegeben", {}},
    {"DoubledBetweenArgumentAndFile",
     "\nZQHost=b\n",
     {"ZQHost=a"},
     1,
     "Die Datei \"w\", Zeile 2: ZQHost ist mehrfach angegeben",
     {}},
    {"UnknownKey", "ZQHost=a\nFarbe=1\n", {}, 1, "Zeile 2: Unbekannter Schlüssel „Farbe“", {}},
    {"LineWithoutEquals", "ZQHost=a\ngeheim\n", {}, 2, "Zeile 2: kein „=“", {}},
    {"CarriageReturnInAValue", "ZQKDPasswort=ge\rheim\n", {}, 1, "Zeilenumbruch", {}},
    {"NulInAValue", QByteArray("ZQKDPasswort=ge\0heim\n", 20), {}, 1, "NUL", {}},
    {"BadValue", "AnzahlZeilen=viele\n", {}, 1, "Zeile 1: AnzahlZeilen muss eine ganze Zahl sein", {}},
    {"NotUtf8", "ZQHost=geheim\xFF\n", {}, 1, "kein gültiger UTF-8-Text", {}},
    {"OverTheBudget", "ZQHost=" + QByteArray(kValuesFileBudget, 'x'), {}, 1, "ist größer als", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValuesFileTest, ::testing::ValuesIn(kValuesFileCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A whole call in-process: exit status, stdout, stderr.
struct Call {
    // Starts at -1, so a call that never set it cannot pass for any status this file expects (0, 1
    // or 2).
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the whole command line in-process. Its default settings file is DAZovozoved.ini inside dir,
// whether or not that file exists, and the interface language is German so the message fragments
// match.
Call RunIn(const TempDir &dir, const QList<QByteArray> &arguments)
{
    Call call;
    // Both lambdas capture call by reference and append each write, so out and err hold every
    // write in order. The console is local, so it never outlives call.
    const Console console([&](const QByteArray &b) { call.out += b; },
                          [&](const QByteArray &b) { call.err += b; });
    // A --file option in the arguments replaces this default path (see FileOptionTest).
    call.status = RunCli(arguments, console, dir.path("DAZovozoved.ini"), InterfaceLanguage::German);
    return call;
}

struct CallCase {
    const char *name;
    QList<QByteArray> arguments;
    int status;
    // The exact match means a refused call must print nothing at all on stdout.
    QByteArray out; // exactly; "*" for "not empty"
    QByteArray err; // a part of it
};

void PrintTo(const CallCase &c, std::ostream *os)
{
    *os << c.name;
}

class CallTest : public ::testing::TestWithParam<CallCase>
{
};

// Each call starts with a fresh directory holding the same file. The table holds only reads,
// refusals and dry runs, so the file must come out byte for byte as written.
TEST_P(CallTest, StatusAndOutput)
{
    const CallCase &c = GetParam();
    TempDir dir;
    // The CRLF line ends and the stored text "$1F" are there so get can show the text comes back
    // unconverted.
    dir.write("DAZovozoved.ini", "[Optionen]\r\nAnzahlZeilen=$1F\r\nZQKDPasswort=geheim\r\n");
    const Call call = RunIn(dir, c.arguments);
    EXPECT_EQ(call.status, c.status) << call.err.constData();
    // "*" means only that something was printed, as for help, dry runs and version text whose
    // content is not pinned here.
    if (c.out == "*") {
        EXPECT_FALSE(call.out.isEmpty());
    } else {
        EXPECT_EQ(call.out, c.out);
    }
    EXPECT_TRUE(call.err.contains(c.err)) << call.err.constData();
    // Any nonzero status must come with some text on stderr, even in rows whose fragment is empty.
    if (c.status != 0) {
        EXPECT_FALSE(call.err.isEmpty());
    }
    EXPECT_EQ(dir.read("DAZovozoved.ini"), "[Optionen]\r\nAnzahlZeilen=$1F\r\nZQKDPasswort=geheim\r\n");
}

// Status 2 covers usage errors: missing or extra arguments, an unknown command or option, an
// argument that is not UTF-8, and --file or --values-from without a path. Status 1 covers refused
// content and files that cannot be read. ZQVANummer is not in the file, so get prints its default.
// /dev/zero never ends, so reading it must stop at the size limit.
const CallCase kCalls[] = {
    {"GetStoredTextUnconverted", {"get", "AnzahlZeilen"}, 0, "$1F\n", ""},
    {"GetDefaultOfMissingKey", {"get", "ZQVANummer"}, 0, "auto\n", ""},
    {"GetKeyInOtherCase", {"get", "zqkdpasswort"}, 0, "geheim\n", ""},
    {"GetUnknownKey", {"get", "Nichts"}, 1, "", "Unbekannter Schlüssel „Nichts“"},
    {"GetWithoutKey", {"get"}, 2, "", "Zu wenige Argumente"},
    {"GetTwoKeys", {"get", "ZQHost", "ZQHostOLS"}, 2, "", "Zu viele Argumente"},
    {"NoCommand", {}, 2, "", "Kein Befehl"},
    {"UnknownCommand", {"loeschen"}, 2, "", "Unbekannter Befehl „loeschen“"},
    {"UnknownLeadingOption", {"--bunt", "list"}, 2, "", "Unbekannte Option „--bunt“"},
    {"UnknownCommandOption", {"list", "--bunt"}, 2, "", "bunt"},
    {"FileWithoutPath", {"--file"}, 2, "", "--file verlangt eine Datei"},
    {"NotUtf8", {"get", "\xFF\xFE"}, 2, "", "kein gültiger UTF-8-Text"},
    {"Help", {"--help"}, 0, "*", ""},
    {"HelpOfACommand", {"help", "set"}, 0, "*", ""},
    {"HelpOptionOfACommand", {"get", "--help"}, 0, "*", ""},
    {"HelpOfUnknownCommand", {"help", "nichts"}, 2, "", "Unbekannter Befehl"},
    {"Version", {"--version"}, 0, "VADaroradarAdadad-cli 1.3\n", ""},
    {"SetRefusedWritesNothing", {"set", "ZQHost=a", "ZQHost=b"}, 1, "", "mehrfach"},
    {"SetWithoutAssignment", {"set"}, 2, "", "Zu wenige Argumente"},
    {"SetOtherFileMissingDirectory",
     {"--file", "/nonexistent/dir/x.ini", "set", "ZQHost=a"},
     1,
     "",
     "kann nicht erstellt werden"},
    {"SetRefusedWithJsonPrintsNothing", {"set", "Nichts=1", "--json"}, 1, "", "Unbekannter Schlüssel"},
    {"SetValuesFromMissingFile",
     {"set", "--values-from", "/nonexistent/werte"},
     1,
     "",
     "Die Datei \"/nonexistent/werte\" kann nicht geöffnet werden"},
    {"SetValuesFromAFolder", {"set", "--values-from", "/"}, 1, "", "kann nicht gelesen werden"},
    {"SetValuesFromAnEndlessDevice", {"set", "--values-from", "/dev/zero"}, 1, "", "ist größer als"},
    {"SetValuesFromWithoutFile", {"set", "--values-from"}, 2, "", "values-from"},
    {"SetDryRunWritesNothing", {"set", "ZQHost=b", "--dry-run"}, 0, "*", "Probelauf: nichts geschrieben"},
    {"SetDryRunJsonWritesNothing", {"set", "ZQHost=b", "--dry-run", "--json"}, 0, "*", ""},
};

INSTANTIATE_TEST_SUITE_P(Calls, CallTest, ::testing::ValuesIn(kCalls),
                         [](const auto &info) { return std::string(info.param.name); });

// The stored byte 0xFC and the key order of the file test decoding and ordering. The output
// follows kKeys, not the file: ZQHost is stored last but listed first.
TEST(ListTest, AllKeysInSaveOrderPasswordsHiddenUnlessAsked)
{
    TempDir dir;
    dir.write("DAZovozoved.ini",
              "[Optionen]\r\nZQKDPasswort=geheim\r\nZQVAPasswort=\r\nZQHost=M\xFCller\r\n");
    const Call hidden = RunIn(dir, {"list"});
    ASSERT_EQ(hidden.status, 0);
    // The output ends with a newline, so splitting yields an empty last element after the real
    // lines.
    const QList<QByteArray> lines = hidden.out.split('\n');
    ASSERT_EQ(lines.size(), 24); // 23 lines and the end after the last
    for (size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_TRUE(lines[qsizetype(i)].startsWith(QByteArray(kKeys[i].name) + '='))
            << lines[qsizetype(i)].constData();
    // The file has no byte order mark and its 0xFC comes out as the UTF-8 bytes C3 BC, so such a
    // file is decoded as single-byte text.
    EXPECT_EQ(lines[0], "ZQHost=M\xC3\xBCller");
    EXPECT_EQ(lines[3], "ZQKDPasswort=***");
    // An empty password is shown as empty rather than masked, so its emptiness stays visible.
    EXPECT_EQ(lines[4], "ZQVAPasswort=");
    EXPECT_EQ(lines[5], "ZQVANummer=auto");
    const Call shown = RunIn(dir, {"list", "--show-secrets"});
    // The newlines on both sides make this match a whole line, not a prefix of another value.
    EXPECT_TRUE(shown.out.contains("\nZQKDPasswort=geheim\n"));
}

// Besides parsing, this requires the output to be exactly one line ending in "}\n". It uses EXPECT
// rather than ASSERT because gtest's ASSERT macros only work in functions returning void. On a
// parse error the object is empty, so the caller's checks fail as well.
QJsonObject JsonOf(const Call &call)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(call.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << call.out.constData();
    EXPECT_TRUE(call.out.endsWith("}\n")) << "one object, one line: " << call.out.constData();
    EXPECT_EQ(call.out.count('\n'), 1);
    return document.object();
}

// Flattens changes to "KEY:old>new". A JSON null old value becomes the literal "null", which keeps
// it apart from an empty string. A missing "changes" member gives an empty array and so an empty
// list.
QStringList ChangeTexts(const QJsonObject &json)
{
    QStringList out;
    for (const QJsonValue &change : json.value("changes").toArray()) {
        const QJsonObject c = change.toObject();
        const QJsonValue old = c.value("old");
        out.append(c.value("key").toString() + u':' +
                   (old.isNull() ? QStringLiteral("null") : old.toString()) + u'>' +
                   c.value("new").toString());
    }
    return out;
}

const QByteArray kStored = "[Optionen]\r\nZQHost=a\r\nZQKDPasswort=alt\r\n";

// The file as a save writes it, with the two values above.
QByteArray SavedOnce(const TempDir &dir)
{
    // kStored lacks most keys, and a set over missing keys counts as a change (the dry run below
    // lists "ZQHostOLS: (fehlt) → nein"). So this call writes the full file, and later sets of the
    // same values find nothing to change.
    dir.write("DAZovozoved.ini", kStored);
    EXPECT_EQ(RunIn(dir, {"set", "ZQHost=a"}).status, 0);
    return dir.read("DAZovozoved.ini");
}

struct JsonSaveCase {
    const char *name;
    QList<QByteArray> arguments;
    QStringList changes; // "KEY:old>new"
    // True when the file's bytes after the call differ from the saved state.
    bool written;
};

void PrintTo(const JsonSaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonSaveTest : public ::testing::TestWithParam<JsonSaveCase>
{
};

// One JSON object on stdout; a password's values only with --show-secrets;
// a dry run shows the same changes and writes nothing.
TEST_P(JsonSaveTest, ChangesMaskedUnlessAsked)
{
    // Each case starts from the fully saved file, so changes list only what the arguments alter.
    // "changed" must be true exactly when the list is non-empty. Without --show-secrets, neither
    // the new password "neu1" nor the stored "alt" may appear, both being masked as "********".
    // The new password must never reach stderr, even when shown on stdout.
    const JsonSaveCase &c = GetParam();
    TempDir dir;
    const QByteArray before = SavedOnce(dir);
    const Call call = RunIn(dir, c.arguments + QList<QByteArray>{"--json"});
    ASSERT_EQ(call.status, 0) << call.err.constData();
    const QJsonObject json = JsonOf(call);
    EXPECT_EQ(json.value("file").toString(), dir.path("DAZovozoved.ini"));
    EXPECT_EQ(json.value("changed").toBool(), !c.changes.isEmpty());
    EXPECT_EQ(ChangeTexts(json), c.changes);
    EXPECT_EQ(dir.read("DAZovozoved.ini") != before, c.written);
    if (!c.arguments.contains("--show-secrets")) {
        const QByteArray changes = QJsonDocument(json.value("changes").toArray()).toJson();
        EXPECT_FALSE(changes.contains("neu1")) << changes.constData();
        EXPECT_FALSE(changes.contains("alt")) << changes.constData();
    }
    EXPECT_FALSE(call.err.contains("neu1")) << call.err.constData();
}

// PasswordEmptied masks the old value but shows the new empty one. NothingChangesDryRun types the
// key in lower case and still finds no change.
const JsonSaveCase kJsonSaves[] = {
    {"Set", {"set", "ZQHost=b", "ZQKDPasswort=neu1"}, {"ZQHost:a>b", "ZQKDPasswort:********>********"}, true},
    {"SetShowingSecrets",
     {"set", "ZQHost=b", "ZQKDPasswort=neu1", "--show-secrets"},
     {"ZQHost:a>b", "ZQKDPasswort:alt>neu1"},
     true},
    {"PasswordEmptied", {"set", "ZQKDPasswort="}, {"ZQKDPasswort:********>"}, true},
    {"DryRun",
     {"set", "ZQHost=b", "ZQKDPasswort=neu1", "--dry-run"},
     {"ZQHost:a>b", "ZQKDPasswort:********>********"},
     false},
    {"NothingChanges", {"set", "ZQHost=a", "ZQKDPasswort=alt"}, {}, false},
    {"NothingChangesDryRun", {"set", "zqhost=a", "--dry-run"}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Saves, JsonSaveTest, ::testing::ValuesIn(kJsonSaves),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that lacks keys: the dry run names each with its old and new text,
// a password by name only, and the file stays as it is.
TEST(DryRunTest, LinesNameEachChangePasswordsWithoutValue)
{
    TempDir dir;
    const QByteArray before = SavedOnce(dir);
    // The saved file already holds AnzahlZeilen, written by SavedOnce, so its old value appears as
    // 20. The new "$1F" is expected to show as 31, not as typed.
    const Call call = RunIn(dir, {"set", "ZQHost=b", "ZQKDPasswort=neu1", "AnzahlZeilen=$1F", "--dry-run"});
    ASSERT_EQ(call.status, 0) << call.err.constData();
    EXPECT_EQ(call.out, QByteArray("ZQHost: a → b\nZQKDPasswort: wird geändert (Passwort, nicht angezeigt)\n"
                                   "AnzahlZeilen: 20 → 31\n"));
    EXPECT_TRUE(call.err.contains("Probelauf: nichts geschrieben")) << call.err.constData();
    EXPECT_EQ(dir.read("DAZovozoved.ini"), before);

    // A file with only ZQHost: the unchanged ZQHost is left out of the listing, while each missing
    // key is shown as "(fehlt)" with the value it would get.
    dir.write("DAZovozoved.ini", "[Optionen]\r\nZQHost=a\r\n");
    const Call missing = RunIn(dir, {"set", "ZQHost=a", "--dry-run"});
    EXPECT_TRUE(missing.out.contains("ZQHostOLS: (fehlt) → nein\n")) << missing.out.constData();
    EXPECT_FALSE(missing.out.contains("ZQHost:")) << missing.out.constData();
    EXPECT_EQ(dir.read("DAZovozoved.ini"), "[Optionen]\r\nZQHost=a\r\n");
}

// A set whose values are the file's own writes nothing and says so.
TEST(NoChangeTest, SaysSoAndWritesNothing)
{
    TempDir dir;
    const QByteArray before = SavedOnce(dir);
    // A plain set, a set of a flag, and a dry run of an unchanged value must all print nothing on
    // stdout and report on stderr with the file's full path.
    for (const QList<QByteArray> &call :
         {QList<QByteArray>{"set", "ZQHost=a"}, QList<QByteArray>{"set", "VollBild=Ja"},
          QList<QByteArray>{"set", "ZQHost=a", "--dry-run"}}) {
        const Call run = RunIn(dir, call);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_TRUE(
            run.err.contains("Keine Änderung: " + dir.path("DAZovozoved.ini").toUtf8() + " ist schon so."))
            << run.err.constData();
    }
    EXPECT_EQ(dir.read("DAZovozoved.ini"), before);
}

struct JsonReadCase {
    const char *name;
    QList<QByteArray> arguments;
    int status;
    const char *member;  // holds the values
    // The values are compared in compact JSON, without spaces, so a fragment such as
    // "\"ZQHost\":\"a\",\"ZQHostOLS\":\"nein\"" also checks that the two keys are adjacent and in
    // that order.
    QByteArray expected; // in the compact JSON of that member
    QByteArray hidden;   // never in the output
};

void PrintTo(const JsonReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonReadTest : public ::testing::TestWithParam<JsonReadCase>
{
};

TEST_P(JsonReadTest, OneObjectWithTheValues)
{
    const JsonReadCase &c = GetParam();
    TempDir dir;
    // The 12abc value gives check a finding, and "geheim" is the secret that masked reads must not
    // print.
    dir.write("DAZovozoved.ini", "[Optionen]\r\nZQHost=a\r\nZQKDPasswort=geheim\r\nAnzahlZeilen=12abc\r\n");
    const Call call = RunIn(dir, c.arguments + QList<QByteArray>{"--json"});
    EXPECT_EQ(call.status, c.status) << call.err.constData();
    const QJsonObject json = JsonOf(call);
    EXPECT_EQ(json.value("file").toString(), dir.path("DAZovozoved.ini"));
    // toBool(true) makes a missing "changed" member fail. Reads carry the same "changed" and
    // "changes" members as saves.
    EXPECT_FALSE(json.value("changed").toBool(true));
    EXPECT_TRUE(json.value("changes").isArray());
    const QJsonValue member = json.value(QString::fromLatin1(c.member));
    // A string member is used as it is; an array or object is serialised compactly. A missing
    // member falls to the last branch and becomes "{}".
    const QByteArray text = member.isString() ? member.toString().toUtf8()
                            : member.isArray()
                                ? QJsonDocument(member.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(member.toObject()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains(c.expected)) << text.constData();
    if (!c.hidden.isEmpty()) {
        EXPECT_FALSE(call.out.contains(c.hidden)) << call.out.constData();
    }
}

// The Check row expects status 0 despite its finding: a bad number is reported without counting as
// a problem, unlike the unreadable format in JsonCheckTest.
const JsonReadCase kJsonReads[] = {
    {"Get", {"get", "zqhost"}, 0, "value", "a", ""},
    {"GetPasswordMasked", {"get", "ZQKDPasswort"}, 0, "value", "********", "geheim"},
    {"GetPasswordShown", {"get", "ZQKDPasswort", "--show-secrets"}, 0, "value", "geheim", ""},
    {"List", {"list"}, 0, "values", "\"ZQHost\":\"a\",\"ZQHostOLS\":\"nein\"", "geheim"},
    {"ListPasswordMasked",
     {"list"},
     0,
     "values",
     "\"ZQKDPasswort\":\"********\",\"ZQKundennummer\":\"\"",
     "geheim"},
    {"ListShowingSecrets", {"list", "--show-secrets"}, 0, "values", "\"ZQKDPasswort\":\"geheim\"", ""},
    {"Check", {"check"}, 0, "findings", "AnzahlZeilen: „12abc“ ist keine ganze Zahl, es gilt 20", "geheim"},
};

INSTANTIATE_TEST_SUITE_P(Reads, JsonReadTest, ::testing::ValuesIn(kJsonReads),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the unreadable format counts as a problem, giving status 1 and problems 1. A file without a
// byte order mark is reported as Windows-1252. Once the file is removed, "exists" is false and
// "findings" is an empty array.
TEST(JsonCheckTest, ProblemsCountedWithStatusOne)
{
    TempDir dir;
    dir.write("DAZovozoved.ini", "[Optionen]\r\nInfoZeileFormat={\"1\"\r\n");
    const Call call = RunIn(dir, {"check", "--json"});
    EXPECT_EQ(call.status, 1);
    const QJsonObject json = JsonOf(call);
    EXPECT_EQ(json.value("problems").toInt(), 1);
    EXPECT_EQ(json.value("encoding").toString(), "Windows-1252");
    EXPECT_TRUE(json.value("exists").toBool());
    dir.write("DAZovozoved.ini", QByteArray());
    QFile::remove(dir.path("DAZovozoved.ini"));
    const QJsonObject none = JsonOf(RunIn(dir, {"check", "--json"}));
    EXPECT_FALSE(none.value("exists").toBool(true));
    EXPECT_TRUE(none.value("findings").toArray().isEmpty());
}

TEST(OutputTest, BytesThatWereNoUtf8GoOutAsTheyWere)
{
    TempDir dir;
    // The byte order mark makes the file UTF-8, yet 0xFF and the lone 0xC3 are invalid. get writes
    // them back out unchanged, while check only reports them (the BrokenUtf8 row, status 0).
    dir.write("DAZovozoved.ini", "\xEF\xBB\xBF[Optionen]\r\nZQHost=a\xFF"
                                 "b\xC3\r\n");
    EXPECT_EQ(RunIn(dir, {"get", "ZQHost"}).out, "a\xFF"
                                                 "b\xC3\n");
}

TEST(FileOptionTest, BeforeOrAfterTheCommand)
{
    TempDir dir;
    dir.write("other.ini", "[Optionen]\r\nZQHost=anders\r\n");
    // The file path works as a separate argument before the command and as --file= after it.
    // Without it, the default file in dir does not exist, so get prints ZQHost's default.
    EXPECT_EQ(RunIn(dir, {"--file", dir.path("other.ini").toUtf8(), "get", "ZQHost"}).out, "anders\n");
    EXPECT_EQ(RunIn(dir, {"get", "ZQHost", "--file=" + dir.path("other.ini").toUtf8()}).out, "anders\n");
    EXPECT_EQ(RunIn(dir, {"get", "ZQHost"}).out, "127.0.0.1\n");
}

struct CheckCase {
    const char *name;
    QByteArray file;
    int status;
    // A fragment that stdout must contain.
    QByteArray finding;
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class CheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckTest, ReportsWhatTheStartWouldNotTakeAsStored)
{
    TempDir dir;
    // isNull tells the NoFile row's QByteArray() apart from an empty file, so that row writes no
    // file at all.
    if (!GetParam().file.isNull())
        dir.write("DAZovozoved.ini", GetParam().file);
    const Call call = RunIn(dir, {"check"});
    EXPECT_EQ(call.status, GetParam().status) << call.out.constData();
    EXPECT_TRUE(call.out.contains(GetParam().finding)) << call.out.constData();
}

// Only UnreadableFormat and NulInValue give status 1; every other finding leaves status 0. A NUL
// in a stored value is reported with the line-break message. Its explicit length keeps the NUL and
// the bytes after it.
const CheckCase kChecks[] = {
    {"NoFile", QByteArray(), 0, "Die Datei gibt es nicht"},
    {"Windows1252", "[Optionen]\r\nZQHost=a\r\n", 0, "Kodierung: Windows-1252"},
    {"Utf8", "\xEF\xBB\xBF[Optionen]\r\n", 0, "Kodierung: UTF-8"},
    {"BrokenUtf8", "\xEF\xBB\xBF[Optionen]\r\nZQHost=\xFF\r\n", 0, "kein gültiges UTF-8"},
    {"MissingKeys", "[Optionen]\r\nZQHost=a\r\n", 0,
     "Fehlende Schlüssel (es gilt der Vorgabewert): ZQHostOLS,"},
    {"BadNumber", "[Optionen]\r\nAnzahlZeilen=12abc\r\n", 0,
     "AnzahlZeilen: „12abc“ ist keine ganze Zahl, es gilt 20"},
    {"TransparencyBeyond", "[Optionen]\r\nTransparenzLogo=300\r\n", 0, "TransparenzLogo: 300 liegt nicht"},
    {"OddFlag", "[Optionen]\r\nVollBild=yes\r\n", 0, "VollBild: „yes“ gilt als „nein“"},
    {"UnreadableFormat", "[Optionen]\r\nInfoZeileFormat={\"1\"\r\n", 1,
     "InfoZeileFormat: kein lesbares Spaltenformat"},
    {"NulInValue", QByteArray("[Optionen]\r\nZQHost=a\0b\r\n", 24), 1, "ZQHost enthält einen Zeilenumbruch"},
};

INSTANTIATE_TEST_SUITE_P(Files, CheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
