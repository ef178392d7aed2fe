/*
 * Implements export-layout. It builds a Layout from the settings as a save right after start would
 * write them, keeps only the layout keys, and writes it to the target file. With --with-logo the
 * PNG beside the settings file is added. Its verdict goes to WriteLayoutFile as a callback, so the
 * logo's check can still stop the write.
 */
#include "cli/ExportLayoutCommand.h"

#include "base/Failure.h"
#include "cli/Assignments.h"
#include "layout/LayoutFile.h"
#include "logo/LogoPlace.h"
#include "settings/SettingsFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace
{

QCommandLineOption nameOption()
{
    return QCommandLineOption(
        QStringLiteral("name"),
        QCoreApplication::translate("ExportLayoutCommand",
                                    "Name des Layouts (sonst der Dateiname ohne Endung)."),
        QCoreApplication::translate("ExportLayoutCommand", "NAME"));
}

QCommandLineOption withLogoOption()
{
    return QCommandLineOption(
        QStringLiteral("with-logo"),
        QCoreApplication::translate("ExportLayoutCommand",
                                    "Nimmt logo.png neben der Einstellungsdatei mit auf."));
}

} // namespace

ExportLayoutCommand::ExportLayoutCommand()
    : Command(QStringLiteral("export-layout"), tr("Schreibt das Aussehen der Anzeige in eine Layout-Datei."),
              tr("DATEI"), 1, 1)
{
    setDetails(
        tr("Die 17 Einstellungen der Seiten „Darstellung“, „Überschrift“ und „Startnummern Info“, so wie "
           "das Programm sie jetzt speichern würde, auf Wunsch mit dem Logo; die Verbindungsdaten nicht."));
    addOption(nameOption());
    addOption(withLogoOption());
}

int ExportLayoutCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    const QString target = parser.positionalArguments().constFirst();
    Layout layout;
    // Without --name the name is the file name minus its last suffix: "show.v2.layout" gives
    // "show.v2".
    layout.name =
        parser.isSet(nameOption()) ? parser.value(nameOption()) : QFileInfo(target).completeBaseName();
    layout.created = QDateTime::currentDateTimeUtc();
    // The logo is checked while the layout is built and written; the new
    // file takes the old one's place only once the logo has passed. A logo
    // that fails is reported before any later fault, as it is checked first.
    std::optional<LogoForLayout> logo;
    if (parser.isSet(withLogoOption())) {
        // The logo is looked for beside the settings file, whatever the target's directory.
        logo.emplace(LogoBeside(context.settingsPath));
        layout.logoPng = logo->png();
    }
    // Without --with-logo the verdict does nothing, so WriteLayoutFile and the catch below can
    // call it unconditionally.
    const auto logoVerdict = [&logo] {
        if (logo)
            logo->verdict();
    };
    try {
        // Passing the loaded file through SaveAfterStart gives the values in the form a save would
        // write now, not the raw stored text.
        const WindowSave save = SaveAfterStart(SettingsFile(context.settingsPath).Load());
        for (const auto &[key, value] : save.values) {
            if (IsLayoutKey(key))
                layout.values.emplace_back(key, value);
        }
        WriteLayoutFile(target, layout, logoVerdict);
    } catch (const Failure &) {
        // If the verdict throws here, its failure leaves in place of the caught one; otherwise the
        // caught failure is rethrown unchanged.
        logoVerdict();
        throw;
    }
    return kDone;
}
