/*
 * Implements help: with no argument it prints the program's usage for all commands; with one it
 * prints that command's usage. An unknown name is a usage error.
 */
#include "cli/HelpCommand.h"

#include "cli/Cli.h"
#include "cli/Console.h"

HelpCommand::HelpCommand()
    : Command(QStringLiteral("help"), tr("Zeigt, wie das Programm oder ein Befehl aufgerufen wird."),
              tr("[BEFEHL]"), 0, 1)
{
}

int HelpCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    if (parser.positionalArguments().isEmpty()) {
        context.console.text(MainUsage(context.commands));
        return kDone;
    }
    const QString name = parser.positionalArguments().constFirst();
    // Names are compared exactly, so a different letter case counts as an unknown command.
    for (const auto &command : context.commands) {
        if (command->name() == name) {
            context.console.text(command->usage());
            return kDone;
        }
    }
    context.console.message(tr("Unbekannter Befehl „%1“").arg(Shown(name)));
    return kWrongUsage;
}
