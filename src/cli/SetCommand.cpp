/*
 * Implements set. It checks that some assignment was given, parses arguments and --values-from
 * together, and saves through SaveAsTheWindow with a start that applies the items over the stored
 * values. ReportSave then prints the outcome. A failing parse returns its own status and writes
 * nothing.
 */
#include "cli/SetCommand.h"

#include "cli/Assignments.h"
#include "cli/Console.h"
#include "cli/SaveReport.h"

SetCommand::SetCommand()
    : Command(QStringLiteral("set"), tr("Setzt Werte und speichert sie wie das Programm."),
              tr("SCHLÜSSEL=WERT..."), 0, -1)
{
    setDetails(tr(
        "Wie „speichern + schliessen“, nachdem die Werte in die Felder eingegeben wurden: alle 23 Schlüssel "
        "in der Form, die das Programm schreibt, in einem Schritt. Zahlen werden dezimal gespeichert, "
        "Schalter als „ja“/„nein“, ein Spaltenformat wie aus einer Datei gelesen. Ein ungültiger Wert, ein "
        "unbekannter oder doppelter Schlüssel (auch zwischen Argumenten und --values-from): nichts wird "
        "geschrieben. Die Datei von --values-from ist UTF-8 (höchstens 4 MiB), eine Zuweisung je Zeile, "
        "Zeilenende LF oder CR LF; leere Zeilen zählen nicht. Blieben die Bytes der Datei, wie sie sind, "
        "wird nichts geschrieben (Meldung „Keine Änderung“). --dry-run zeigt je geändertem Schlüssel "
        "„SCHLÜSSEL: alt → neu“ (ein Passwort nur mit Namen) und schreibt nichts. Eine Datei ohne "
        "Byte-Order-Mark (und eine neue) wird in Windows-1252 geschrieben: würde ein Zeichen, das es dort "
        "nicht gibt, zu „?“, wird nichts geschrieben und die Meldung nennt die Zeichen (auch bei --dry-run); "
        "--replace-unsupported speichert trotzdem."));
    addOption(ValuesFromOption());
    for (const QCommandLineOption &option : SaveOptions())
        addOption(option);
}

int SetCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    // Checked before parsing: with neither arguments nor --values-from, the error is a usage
    // error, not an empty save.
    if (parser.positionalArguments().isEmpty() && !parser.isSet(ValuesFromOption())) {
        // Command::tr uses the shared translation context of the generic "too few arguments" text,
        // while the hint uses set's own.
        context.console.message(Command::tr("Zu wenige Argumente für %1").arg(name()));
        context.console.hint(
            tr("Aufruf: %1 set SCHLÜSSEL=WERT... oder %1 set --values-from DATEI").arg(programName()));
        return kWrongUsage;
    }
    // Every positional argument is an assignment here, unlike import-layout, whose first argument
    // is the file.
    const Assignments assignments = CallAssignments(parser, parser.positionalArguments());
    if (assignments.status != kDone) {
        context.console.message(assignments.message);
        return assignments.status;
    }
    const SaveOutcome outcome =
        SaveAsTheWindow(context.settingsPath, SaveModeOf(parser), [&](const OptionReader &stored) {
            // The items go over the stored values as the window's fields would take them, and one
            // save writes all keys.
            return SaveAfterStart(stored, assignments.items);
        });
    // The report covers both a real save and a dry run; any failure during the save does not reach
    // this line.
    ReportSave(outcome, parser, context);
    return kDone;
}
