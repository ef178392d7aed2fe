/*
 * Implements get: prints one key's text as the start reads it, or the key's default when it is
 * missing. Without --json the value goes out as a line; with --json it becomes "key" and "value"
 * added to the common report object. An unknown key name is refused before the settings file is
 * read.
 */
#include "cli/GetCommand.h"

#include "cli/Assignments.h"
#include "cli/Console.h"
#include "cli/ScriptOutput.h"
#include "settings/SettingsFile.h"

GetCommand::GetCommand()
    : Command(QStringLiteral("get"), tr("Gibt den gespeicherten Wert eines Schlüssels aus."), tr("SCHLÜSSEL"),
              1, 1)
{
    setDetails(tr("So wie das Programm ihn beim Start liest, vor jeder Umwandlung («$1F» bleibt «$1F»), oder "
                  "seinen Vorgabewert, wenn der Schlüssel fehlt. Mit --json ein JSON-Objekt mit „key“ und "
                  "„value“; ein Passwort darin nur mit --show-secrets."));
    addOption(JsonOption());
    addOption(ShowSecretsInJsonOption());
}

int GetCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    const QString name = parser.positionalArguments().constFirst();
    // Unknown names give an empty optional and end in kRefused, with a hint to the list command.
    const std::optional<Key> key = FindKey(name);
    if (!key) {
        context.console.message(
            tr("Unbekannter Schlüssel „%1“ (%2 list zeigt alle)").arg(Shown(name), programName()));
        return kRefused;
    }
    // The file's bytes go before the value is printed: a value of many
    // megabytes is then held twice at most, never three times.
    const QString value =
        SettingsFile(context.settingsPath).Load().ReadOption(keyName(*key), keyDefault(*key));
    if (!parser.isSet(JsonOption())) {
        // console.value turns carried raw bytes back into the file's bytes, so the plain output
        // matches the stored text byte for byte.
        context.console.value(value);
        return kDone;
    }
    QJsonObject json = JsonReport(context.settingsPath);
    json[QStringLiteral("key")] = keyName(*key);
    // ShowSecretsOption and the ShowSecretsInJsonOption added above share the name "show-secrets",
    // so this finds the option the parser knows.
    json[QStringLiteral("value")] = MaskedValue(*key, value, parser.isSet(ShowSecretsOption()));
    PrintJson(context.console, json);
    return kDone;
}
