/*
 * RunCli decodes the raw arguments as UTF-8, handles the options before the command name, picks
 * the command by exact name and runs it with the arguments from that name on. A leading --help or
 * --version answers at once, and --file sets the settings path, which a command's own --file can
 * still replace. Failure and out-of-memory exceptions from a command are told on the console and
 * become kRefused. Undecodable arguments, a missing command and an unknown command are
 * kWrongUsage.
 */
#include "cli/Cli.h"

#include "base/Failure.h"
#include "cli/CheckCommand.h"
#include "cli/Console.h"
#include "cli/ExportLayoutCommand.h"
#include "cli/GetCommand.h"
#include "cli/HelpCommand.h"
#include "cli/ImportLayoutCommand.h"
#include "cli/ListCommand.h"
#include "cli/SetCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>

#include <new>

namespace
{

QString versionText()
{
    // VAD_VERSION must expand to a string literal, since it is joined to the others by literal
    // concatenation.
    return Command::programName() + QStringLiteral(" " VAD_VERSION "\n");
}

// Arguments are taken as UTF-8; anything else would turn into other text in
// the settings file than the caller meant.
bool decodeArguments(const QList<QByteArray> &raw, QStringList &out, const Console &console)
{
    for (const QByteArray &bytes : raw) {
        // A fresh decoder for each argument keeps an error in one from carrying into the next; the
        // first invalid argument stops the whole run.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (utf8.hasError()) {
            console.message(
                QCoreApplication::translate("Cli", "Ein Argument ist kein gültiger UTF-8-Text: „%1“")
                    .arg(Shown(text)));
            return false;
        }
        out.append(std::move(text));
    }
    return true;
}

// The options before the command: --file, --help, --version.
struct Leading {
    // -1 means go on to the command; kDone or kWrongUsage ends the run with that status.
    int status = -1; // set when the call is answered or wrong already
    QString settingsPath;
    qsizetype command = 0; // index of the command's name
};

Leading leadingOptions(const QStringList &args, const Console &console, const QString &settingsPath,
                       const std::vector<std::unique_ptr<Command>> &commands)
{
    Leading out{-1, settingsPath, 0};
    // The loop's index is out.command itself, so on leaving the loop it points at the first
    // argument not starting with '-', or past the end.
    for (qsizetype &i = out.command; i < args.size() && args[i].startsWith(u'-'); ++i) {
        const QString &arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            console.text(MainUsage(commands));
            out.status = kDone;
        } else if (arg == u"--version" || arg == u"-v") {
            console.text(versionText());
            out.status = kDone;
        } else if (arg == u"--file" && i + 1 < args.size()) {
            out.settingsPath = QDir::current().absoluteFilePath(args[++i]);
        } else if (arg.startsWith(u"--file=") && arg.size() > 7) {
            out.settingsPath = QDir::current().absoluteFilePath(arg.sliced(7));
        } else if (arg == u"--") {
            // "--" ends the options, so the next argument is taken as the command even if it
            // starts with '-'.
            ++i;
            break;
        } else {
            // A lone "--file" at the end or an empty "--file=" gets the file message here; any
            // other dash word is an unknown option.
            console.message(
                arg.startsWith(u"--file")
                    ? QCoreApplication::translate("Cli", "--file verlangt eine Datei")
                    : QCoreApplication::translate("Cli", "Unbekannte Option „%1“").arg(Shown(arg)));
            out.status = kWrongUsage;
        }
        // The first answer or error returns, and later options are not read, so "--help --bogus"
        // prints the help and exits with kDone.
        if (out.status >= 0)
            return out;
    }
    return out;
}

} // namespace

// The order here is the order in which MainUsage lists the commands.
std::vector<std::unique_ptr<Command>> AllCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<GetCommand>());
    commands.push_back(std::make_unique<ListCommand>());
    commands.push_back(std::make_unique<SetCommand>());
    commands.push_back(std::make_unique<ExportLayoutCommand>());
    commands.push_back(std::make_unique<ImportLayoutCommand>());
    commands.push_back(std::make_unique<CheckCommand>());
    commands.push_back(std::make_unique<HelpCommand>());
    return commands;
}

QString MainUsage(const std::vector<std::unique_ptr<Command>> &commands)
{
    QString text =
        QCoreApplication::translate("Cli", "Aufruf: %1 [--file DATEI] BEFEHL [ARGUMENTE]")
            .arg(Command::programName()) +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("Cli", "Liest und ändert die Einstellungsdatei DAZovozoved.ini "
                                           "des Programms VADaroradarAdadad, ohne Fenster und ohne "
                                           "Anzeige.") +
        QStringLiteral("\n\n") + QCoreApplication::translate("Cli", "Befehle:") + u'\n';
    for (const auto &command : commands) {
        // Names are padded to 15 columns so that the descriptions line up.
        text += QStringLiteral("  ") + command->name().leftJustified(15) + command->description() + u'\n';
    }
    text += u'\n' + QCoreApplication::translate("Cli", "Optionen:") + u'\n';
    text += OptionLines({Command::fileOption(),
                         QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                            QCoreApplication::translate("Cli", "Zeigt diese Hilfe.")),
                         QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                            QCoreApplication::translate("Cli", "Zeigt die Version."))});
    text +=
        u'\n' +
        QCoreApplication::translate(
            "Cli", "Rückgabewert: 0 erledigt, 1 abgelehnt oder fehlgeschlagen (nichts geschrieben; nur bei "
                   "import-layout --with-logo sagt eine Meldung, wenn die Einstellungen übernommen wurden, "
                   "das Logo aber nicht), 2 falscher Aufruf.") +
        u'\n' +
        QCoreApplication::translate(
            "Cli",
            "Für Skripte: --json bei get, list, check, set und import-layout (ein JSON-Objekt auf der "
            "Standardausgabe), --dry-run bei set und import-layout, set --values-from DATEI (Werte aus "
            "einer Datei oder „-“ der Standardeingabe, nicht in den Argumenten). Würden Zeichen beim "
            "Speichern zu „?“ (eine Datei ohne Byte-Order-Mark ist Windows-1252), lehnen set und "
            "import-layout ab, außer mit --replace-unsupported. Bleiben die Bytes der Datei, wie sie "
            "sind, wird nichts geschrieben.") +
        u'\n' +
        QCoreApplication::translate("Cli", "%1 help BEFEHL zeigt die Hilfe zu einem Befehl.")
            .arg(Command::programName()) +
        u'\n';
    return text;
}

int RunCli(const QList<QByteArray> &arguments, const Console &console, const QString &defaultSettings,
           InterfaceLanguage language)
{
    const std::vector<std::unique_ptr<Command>> commands = AllCommands();
    QStringList args;
    if (!decodeArguments(arguments, args, console))
        return kWrongUsage;
    const Leading leading = leadingOptions(args, console, defaultSettings, commands);
    if (leading.status >= 0)
        return leading.status;
    if (leading.command >= args.size()) {
        console.message(QCoreApplication::translate("Cli", "Kein Befehl angegeben. Hilfe: %1 --help")
                            .arg(Command::programName()));
        return kWrongUsage;
    }
    // An exact, case-sensitive match on the command's name.
    const QString &name = args[leading.command];
    for (const auto &command : commands) {
        if (command->name() != name)
            continue;
        CommandContext context{leading.settingsPath, console, commands, language};
        try {
            // The slice keeps the command name as its first element, which Command::run expects.
            return command->run(args.sliced(leading.command), context);
        } catch (const Failure &failure) {
            console.message(failure.message());
        } catch (const std::bad_alloc &) {
            console.message(QCoreApplication::translate("Cli", "Nicht genug Arbeitsspeicher"));
        }
        // Reached only after a caught exception; a returned status leaves above.
        return kRefused;
    }
    console.message(QCoreApplication::translate("Cli", "Unbekannter Befehl „%1“. Hilfe: %2 --help")
                        .arg(Shown(name), Command::programName()));
    return kWrongUsage;
}
