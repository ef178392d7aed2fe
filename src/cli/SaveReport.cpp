/*
 * Shared by the saving commands: their options, the reading of assignments, the save done as the
 * window does it, and the report of its outcome. SaveAsTheWindow runs a caller's start step inside
 * a settings edit. It records each key's text before and after and, unless replacement is allowed,
 * refuses characters Windows-1252 cannot hold. ReportSave then prints row messages, a no-change
 * note, JSON, or the dry-run lines.
 */
#include "cli/SaveReport.h"

#include "base/Failure.h"
#include "cli/Console.h"
#include "cli/ScriptOutput.h"
#include "settings/IniDocument.h"
#include "settings/SettingsFile.h"
#include "settings/TextCodec.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <array>

namespace
{

std::optional<QString> storedText(const SettingsEdit &edit, Key key)
{
    // The text in the settings section of the document being edited; empty optional when the key
    // is absent.
    return edit.document().value(QString::fromLatin1(SettingsFile::kSection), keyName(key));
}

QString changeLine(const KeyChange &change)
{
    const QString name = keyName(change.key);
    // A password's old and new values never appear in these lines, even with --show-secrets.
    if (keyIsSecret(change.key))
        return QCoreApplication::translate("SaveReport", "%1: wird geändert (Passwort, nicht angezeigt)")
            .arg(name);
    // "KEY: old → new", with "(fehlt)" in place of the old value when the key was absent from the
    // file.
    return QStringLiteral("%1: %2 → %3")
        .arg(name, change.old ? *change.old : QCoreApplication::translate("SaveReport", "(fehlt)"),
             change.now);
}

QJsonObject jsonOf(const SaveOutcome &outcome, const QString &settingsPath, bool showSecrets)
{
    QJsonArray changes;
    for (const KeyChange &change : outcome.changes) {
        // An absent old value becomes JSON null rather than an empty string, so "missing" and
        // "empty" stay apart.
        const QJsonValue old = change.old ? QJsonValue(MaskedValue(change.key, *change.old, showSecrets))
                                          : QJsonValue(QJsonValue::Null);
        changes.append(
            QJsonObject{{QStringLiteral("key"), keyName(change.key)},
                        {QStringLiteral("old"), old},
                        {QStringLiteral("new"), MaskedValue(change.key, change.now, showSecrets)}});
    }
    QJsonObject json = JsonReport(settingsPath);
    // "changed" is true if either the settings file or logo.png would change; an unset logoChanged
    // counts as false.
    json[QStringLiteral("changed")] = outcome.changed || outcome.logoChanged.value_or(false);
    json[QStringLiteral("changes")] = changes;
    json[QStringLiteral("dryRun")] = outcome.dryRun;
    // "logoChanged" is present only when the logo was handled at all.
    if (outcome.logoChanged)
        json[QStringLiteral("logoChanged")] = *outcome.logoChanged;
    json[QStringLiteral("messages")] = QJsonArray::fromStringList(outcome.rowMessages);
    return json;
}

} // namespace

QCommandLineOption DryRunOption()
{
    return QCommandLineOption(QStringLiteral("dry-run"),
                              QCoreApplication::translate(
                                  "SaveReport", "Schreibt nichts; zeigt, welche Werte sich ändern würden."));
}

QCommandLineOption ValuesFromOption()
{
    return QCommandLineOption(
        QStringLiteral("values-from"),
        QCoreApplication::translate(
            "SaveReport", "Liest weitere SCHLÜSSEL=WERT-Zeilen aus DATEI („-“: Standardeingabe), so dass "
                          "kein Passwort in den Argumenten steht."),
        QCoreApplication::translate("SaveReport", "DATEI"));
}

QCommandLineOption ReplaceUnsupportedOption()
{
    return QCommandLineOption(
        QStringLiteral("replace-unsupported"),
        QCoreApplication::translate("SaveReport", "Speichert auch, wenn Zeichen, die die Datei in ihrer "
                                                  "Kodierung nicht aufnehmen kann, dabei zu „?“ werden."));
}

Assignments CallAssignments(const QCommandLineParser &parser, const QStringList &arguments)
{
    ValueLines file;
    // The --values-from file is read first; if it fails, its status and message return with no
    // items and the arguments are not parsed.
    if (parser.isSet(ValuesFromOption())) {
        file = ReadValueLines(parser.value(ValuesFromOption()));
        if (file.status != kDone)
            return Assignments{file.status, file.message, {}};
    }
    // Arguments and file lines are parsed together, so a key given in both places can be caught.
    return ParseAssignments(arguments, file);
}

QList<QCommandLineOption> SaveOptions()
{
    return {DryRunOption(), ReplaceUnsupportedOption(), JsonOption(), ShowSecretsInJsonOption()};
}

SaveMode SaveModeOf(const QCommandLineParser &parser)
{
    // Dry run first, replacement second, as SaveMode's aggregate order takes them.
    return {parser.isSet(DryRunOption()), parser.isSet(ReplaceUnsupportedOption())};
}

QString UnsupportedCharactersMessage(const ReplacedCharacters &characters)
{
    return QCoreApplication::translate(
               "SaveReport", "Die Einstellungsdatei hat keine Byte-Order-Mark und wird deshalb in "
                             "Windows-1252 geschrieben; diese Zeichen gibt es dort nicht, sie würden zu "
                             "„?“: %1. Nichts geschrieben; mit --replace-unsupported wird trotzdem "
                             "gespeichert")
        .arg(NameReplacedCharacters(characters));
}

SaveOutcome SaveAsTheWindow(const QString &settingsPath, SaveMode mode, const StartOnFile &start)
{
    SaveOutcome out;
    // Set up front so the report knows it was a dry run even when nothing changed.
    out.dryRun = mode.dryRun;
    // May run more than once: each run starts afresh.
    const SaveWrites writes = [&](SettingsEdit &edit) {
        // One slot per key in kKeys order; an empty optional marks a key absent before the save.
        std::array<std::optional<QString>, kKeys.size()> before;
        for (size_t i = 0; i < kKeys.size(); ++i)
            before[i] = storedText(edit, kKeys[i].key);
        const WindowSave save = start(edit);
        // Taken from the last run only, as the fields below are, so a repeated run does not pile
        // up messages.
        out.rowMessages = save.rowMessages;
        EditorState::WriteValues(edit, save.values);
        // Cleared so that only the last run's comparison remains.
        out.changes.clear();
        for (size_t i = 0; i < kKeys.size(); ++i) {
            // As reading the file back gives it.
            const QString now = TrimControl(storedText(edit, kKeys[i].key).value_or(QString()));
            // An absent key that is now written empty counts as a change: an empty optional
            // differs from "".
            if (before[i] != now)
                out.changes.push_back({kKeys[i].key, before[i], now});
        }
        // Checked on the document the save writes, under its lock.
        if (!mode.replaceUnsupported) {
            // Checked after WriteValues, so it covers every key written, not just the ones that
            // changed.
            const ReplacedCharacters lost = CharactersASaveReplaces(edit.document());
            if (!lost.isEmpty())
                throw Failure(UnsupportedCharactersMessage(lost));
        }
    };
    SettingsFile file(settingsPath);
    // Preview runs the same writes without saving; both report whether the file's bytes would
    // differ, which then becomes "changed".
    out.changed = mode.dryRun ? file.Preview(writes) : file.Update(writes);
    return out;
}

void ReportSave(const SaveOutcome &outcome, const QCommandLineParser &parser, const CommandContext &context)
{
    const Console &console = context.console;
    for (const QString &message : outcome.rowMessages)
        console.message(message);
    // The no-change note goes to stderr, so it appears even with --json and does not disturb
    // stdout.
    if (!outcome.changed && !outcome.logoChanged.value_or(false))
        console.message(QCoreApplication::translate("SaveReport", "Keine Änderung: %1 ist schon so")
                            .arg(context.settingsPath));
    if (parser.isSet(JsonOption())) {
        PrintJson(console, jsonOf(outcome, context.settingsPath, parser.isSet(ShowSecretsOption())));
        return;
    }
    // A real save prints nothing more; only a dry run lists what would change.
    if (!outcome.dryRun)
        return;
    if (outcome.changed || outcome.logoChanged.value_or(false))
        console.message(QCoreApplication::translate("SaveReport", "Probelauf: nichts geschrieben"));
    for (const KeyChange &change : outcome.changes)
        console.value(changeLine(change));
    // The file would be rewritten although no value differs: only its form would change.
    if (outcome.changed && outcome.changes.empty())
        console.value(QCoreApplication::translate("SaveReport",
                                                  "Kein Wert ändert sich, aber die Datei würde in der "
                                                  "Form geschrieben, die das Programm speichert."));
    if (outcome.logoChanged.value_or(false))
        console.value(QCoreApplication::translate("SaveReport", "logo.png: wird ersetzt"));
}
