/*
 * Implements import-layout. Typed assignments (arguments and --values-from) are checked first,
 * then the layout file is read. Its values stand in for the stored ones, and one save after start
 * applies the typed values over them, so the display never sees the layout's values alone. With
 * --with-logo the layout's PNG is then written, or compared under --dry-run, beside the settings
 * file, after the settings are saved.
 */
#include "cli/ImportLayoutCommand.h"

#include "base/Failure.h"
#include "cli/Assignments.h"
#include "cli/Console.h"
#include "cli/SaveReport.h"
#include "layout/LayoutFile.h"
#include "logo/LogoPlace.h"
#include "settings/IniDocument.h"

namespace
{

QCommandLineOption withLogoOption()
{
    return QCommandLineOption(
        QStringLiteral("with-logo"),
        QCoreApplication::translate(
            "ImportLayoutCommand",
            "Schreibt auch das Logo des Layouts als logo.png neben die Einstellungsdatei."));
}

} // namespace

ImportLayoutCommand::ImportLayoutCommand()
    : Command(QStringLiteral("import-layout"), tr("Übernimmt eine Layout-Datei."),
              tr("DATEI [SCHLÜSSEL=WERT...]"), 1, -1)
{
    setDetails(tr(
        "Ihre 17 Werte werden gespeichert, wie das Programm sie nach dem Laden des Layouts speichert; die "
        "Verbindungsdaten bleiben. Werte dahinter (oder aus --values-from) werden danach eingegeben wie bei "
        "set, im selben Schritt: ein Layout und die Werte des einen Anzeige-PCs, ohne dass die Anzeige "
        "dazwischen die Werte des Layouts sieht. Eine Layout-Datei, die nicht gelesen werden kann, ändert "
        "nichts. Blieben die Bytes der Einstellungsdatei (und des Logos), wie sie sind, wird nichts "
        "geschrieben. --dry-run zeigt je geändertem Schlüssel „SCHLÜSSEL: alt → neu“ und schreibt nichts. "
        "Zeichen, die die Einstellungsdatei in Windows-1252 (ohne Byte-Order-Mark) nicht aufnehmen kann, "
        "werden nur mit --replace-unsupported zu „?“; sonst wird nichts geschrieben."));
    addOption(withLogoOption());
    addOption(ValuesFromOption());
    for (const QCommandLineOption &option : SaveOptions())
        addOption(option);
}

int ImportLayoutCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    // The first positional argument is the layout file; every later one is a KEY=VALUE assignment.
    const Assignments typed = CallAssignments(parser, parser.positionalArguments().sliced(1));
    if (typed.status != kDone) {
        context.console.message(typed.message);
        return typed.status;
    }
    const Layout layout = ReadLayoutFile(parser.positionalArguments().constFirst());
    const bool withLogo = parser.isSet(withLogoOption());
    // Refused before any save, so asking for a logo the layout lacks changes nothing.
    if (withLogo && layout.logoPng.isEmpty()) {
        context.console.message(tr("Das Layout „%1“ enthält kein Logo; nichts geändert").arg(layout.name));
        return kRefused;
    }
    // Taken as a settings file holding the layout's values would be read.
    std::vector<Assignment> values;
    // Each layout key gets its layout value, trimmed as a value read back from a settings file
    // would be.
    for (Key key : kLayoutKeys)
        values.push_back({key, TrimControl(LayoutValue(layout, key))});
    const bool dryRun = parser.isSet(DryRunOption());
    SaveOutcome outcome =
        SaveAsTheWindow(context.settingsPath, SaveModeOf(parser), [&](const OptionReader &stored) {
            // AssignedReader shows the layout's values in place of the stored ones, so the typed
            // items are applied on top of the layout as if it had been loaded.
            return SaveAfterStart(AssignedReader(stored, values), typed.items);
        });
    if (!withLogo) {
        ReportSave(outcome, parser, context);
        return kDone;
    }
    // The settings are already saved here unless this is a dry run, so a logo failure cannot undo
    // them.
    const QString logo = LogoBeside(context.settingsPath);
    try {
        // A dry run only compares the PNG with the file on disk; otherwise it is written, and
        // either way the result says whether logo.png changes.
        outcome.logoChanged =
            dryRun ? LogoFileWouldChange(logo, layout.logoPng) : WriteLogoFile(logo, layout.logoPng);
    } catch (const Failure &failure) {
        // The settings outcome is still reported, with logoChanged left unset, before the logo's
        // failure message.
        ReportSave(outcome, parser, context);
        context.console.message(failure.message());
        if (!dryRun)
            context.console.message(tr("Die Einstellungen sind übernommen, das Logo nicht"));
        return kRefused;
    }
    ReportSave(outcome, parser, context);
    return kDone;
}
