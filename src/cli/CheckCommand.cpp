/*
 * Runs the check command: it loads the settings file as get and set do and gathers findings in
 * order, namely undecoded bytes, missing keys, values the start converts, and then problems.
 * Problems come from running SaveAfterStart on the file with no assignments: unreadable column
 * formats, row messages, and saved values that would hold a line break or NUL. The report is
 * printed as lines or as one JSON object. The exit status is kRefused only when there is at least
 * one problem, so notes alone leave it at kDone.
 */
#include "cli/CheckCommand.h"

#include "base/NumberText.h"
#include "cli/Assignments.h"
#include "cli/Console.h"
#include "cli/ScriptOutput.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace
{

// The encoding's name as the JSON object gives it, the same in every
// language for the scripts that read it; the lines translate it.
const char *encodingName(TextEncoding encoding)
{
    // The UTF-8 name is only marked for translation, so JSON keeps the untranslated source text
    // and tr() translates it when printed as a line; Ansi and None both fall back to the
    // Windows-1252 name.
    switch (encoding) {
    case TextEncoding::Utf8:
        return QT_TRANSLATE_NOOP("CheckCommand", "UTF-8 mit Byte-Order-Mark");
    case TextEncoding::Utf16LE:
        return "UTF-16 little-endian";
    case TextEncoding::Utf16BE:
        return "UTF-16 big-endian";
    case TextEncoding::Ansi:
    case TextEncoding::None:
        break;
    }
    return "Windows-1252";
}

// What the start takes other than stored: numbers and flags it cannot read.
QStringList conversionNotes(const IniDocument &document)
{
    QStringList notes;
    // Each key gets at most one note. TransparenzLogo reaches the range branch only when the
    // integer branch did not fire, so a stored "300" parses and is noted as out of range, and a
    // flag that ValueProblem refuses is noted as read as "no".
    for (const KeyInfo &info : kKeys) {
        const std::optional<QString> stored =
            document.value(QString::fromLatin1(SettingsFile::kSection), keyName(info.key));
        if (!stored)
            continue;
        const QString name = keyName(info.key);
        if (info.conversion == Conversion::Integer && !stored->isEmpty() && !ParseInt(*stored))
            notes.append(
                QCoreApplication::translate("CheckCommand", "%1: „%2“ ist keine ganze Zahl, es gilt %3")
                    .arg(name, Shown(*stored), keyDefault(info.key)));
        else if (info.key == Key::TransparenzLogo && ParseInt(*stored) &&
                 (*ParseInt(*stored) < 0 || *ParseInt(*stored) > 255))
            notes.append(QCoreApplication::translate(
                             "CheckCommand", "%1: %2 liegt nicht zwischen 0 und 255 und wird begrenzt")
                             .arg(name, *stored));
        else if (info.conversion == Conversion::Flag && ValueProblem(info.key, *stored))
            notes.append(QCoreApplication::translate("CheckCommand", "%1: „%2“ gilt als „nein“")
                             .arg(name, Shown(*stored)));
    }
    return notes;
}

// What the check finds, for lines or JSON alike.
struct CheckReport {
    // False when there is no file; encoding then stays null and findings stay empty.
    bool exists = false;
    const char *encoding = nullptr; // encodingName
    QStringList findings;           // notes and problems, in the order they are told
    // Counts only the entries appended last to findings, not the notes before them.
    int problems = 0;               // what the program cannot read or save as it stands
};

CheckReport checkFile(const QString &path)
{
    CheckReport report;
    // Read as get and set read it: a link loop or an unreadable file is an
    // error here too, not a missing file.
    const SettingsSnapshot file = SettingsFile(path).Load();
    report.exists = file.fromFile();
    if (!report.exists)
        return report;
    const IniDocument &document = file.document();
    report.encoding = encodingName(document.encoding());
    QStringList &findings = report.findings;
    if (document.hasUndecodedBytes())
        findings.append(QCoreApplication::translate(
            "CheckCommand",
            "Die Datei enthält Bytes, die kein gültiges UTF-8 sind; sie bleiben beim Speichern erhalten."));
    QStringList missing;
    // Keys with no entry in the settings section; an entry that is present but empty does not
    // count as missing.
    for (const KeyInfo &info : kKeys) {
        if (!document.value(QString::fromLatin1(SettingsFile::kSection), keyName(info.key)))
            missing.append(keyName(info.key));
    }
    if (!missing.isEmpty())
        findings.append(
            QCoreApplication::translate("CheckCommand", "Fehlende Schlüssel (es gilt der Vorgabewert): ") +
            missing.join(QStringLiteral(", ")));
    findings += conversionNotes(document);

    // The start is simulated with no assignments, so every problem below comes from the file
    // alone.
    const WindowSave start = SaveAfterStart(file);
    QStringList problems;
    for (Key key : start.unreadableFormats)
        problems.append(
            QCoreApplication::translate(
                "CheckCommand", "%1: kein lesbares Spaltenformat; es bleibt beim Speichern, wie es ist.")
                .arg(keyName(key)));
    problems += start.rowMessages;
    // Checks the values the window would write back rather than the stored ones, since the start
    // may change them.
    for (const auto &[key, value] : start.values) {
        if (HasLineBreakOrNul(value))
            problems.append(QCoreApplication::translate(
                                "CheckCommand", "%1 enthält einen Zeilenumbruch oder ein NUL-Zeichen: "
                                                "das Programm kann so nicht speichern.")
                                .arg(keyName(key)));
    }
    report.problems = int(problems.size());
    findings += problems;
    return report;
}

QJsonObject jsonOf(const CheckReport &report, const QString &path)
{
    QJsonObject json = JsonReport(path);
    json[QStringLiteral("exists")] = report.exists;
    // encoding is JSON null for a missing file, because report.encoding is then null.
    json[QStringLiteral("encoding")] =
        report.exists ? QJsonValue(QString::fromUtf8(report.encoding)) : QJsonValue();
    json[QStringLiteral("findings")] = QJsonArray::fromStringList(report.findings);
    json[QStringLiteral("problems")] = report.problems;
    return json;
}

} // namespace

CheckCommand::CheckCommand()
    : Command(QStringLiteral("check"), tr("Prüft die Einstellungsdatei."), QString(), 0, 0)
{
    setDetails(
        tr("Liest die Datei wie das Programm beim Start und berichtet: Kodierung, fehlende Schlüssel, "
           "Werte, die nicht so übernommen werden, wie sie gespeichert sind, nicht lesbare "
           "Spaltenformate. Rückgabewert 1, wenn das Programm ein Spaltenformat nicht lesen oder die "
           "Datei so nicht speichern kann. Mit --json ein JSON-Objekt mit „findings“ und „problems“."));
    addOption(JsonOption());
}

int CheckCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    const CheckReport report = checkFile(context.settingsPath);
    const int status = report.problems == 0 ? kDone : kRefused;
    const Console &out = context.console;
    if (parser.isSet(JsonOption())) {
        PrintJson(out, jsonOf(report, context.settingsPath));
        return status;
    }
    out.value(tr("Datei: ") + context.settingsPath);
    // A missing file is reported and ends with kDone; with --json the same case returns status,
    // which is also kDone because problems is 0.
    if (!report.exists) {
        out.value(tr("Die Datei gibt es nicht: es gelten alle Vorgabewerte."));
        return kDone;
    }
    // tr() translates only the name encodingName marked; the other names pass through as written.
    out.value(tr("Kodierung: ") + tr(report.encoding));
    for (const QString &finding : report.findings)
        out.value(finding);
    out.value(report.problems == 0 ? tr("Keine Probleme.") : tr("Probleme: %1").arg(report.problems));
    return status;
}
