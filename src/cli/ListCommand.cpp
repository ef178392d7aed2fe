/*
 * Implements list: prints every key in kKeys order, with its stored text or its default, as
 * KEY=VALUE lines, or with --json as a "values" object in the common report. Set passwords are
 * hidden unless --show-secrets is given: as *** in lines and ******** in JSON. The settings file
 * is loaded once for all keys.
 */
#include "cli/ListCommand.h"

#include "cli/Console.h"
#include "cli/ScriptOutput.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"

ListCommand::ListCommand()
    : Command(QStringLiteral("list"), tr("Gibt alle 23 Schlüssel als SCHLÜSSEL=WERT aus."), QString(), 0, 0)
{
    setDetails(
        tr("In der Reihenfolge, in der das Programm sie speichert; Werte wie bei get. Gesetzte Passwörter "
           "erscheinen als *** (mit --json als ********), außer mit --show-secrets. Mit --json ein "
           "JSON-Objekt mit „values“."));
    addOption(ShowSecretsOption());
    addOption(JsonOption());
}

int ListCommand::execute(const QCommandLineParser &parser, CommandContext &context)
{
    const bool showSecrets = parser.isSet(ShowSecretsOption());
    const bool json = parser.isSet(JsonOption());
    const SettingsSnapshot file = SettingsFile(context.settingsPath).Load();
    QJsonObject values;
    for (const KeyInfo &info : kKeys) {
        // Each key is read the same way get reads it, default included, so list and get agree.
        QString value = file.ReadOption(keyName(info.key), keyDefault(info.key));
        if (json) {
            // JSON masking goes through MaskedValue, which hides with ******** rather than the ***
            // used for lines.
            values[keyName(info.key)] = MaskedValue(info.key, value, showSecrets);
            continue;
        }
        // An empty password is shown: that none is set is no secret.
        if (keyIsSecret(info.key) && !showSecrets && !value.isEmpty())
            value = QStringLiteral("***");
        context.console.value(keyName(info.key) + u'=' + value);
    }
    if (json) {
        // The report is printed once after the loop, as a single compact line.
        QJsonObject report = JsonReport(context.settingsPath);
        report[QStringLiteral("values")] = values;
        PrintJson(context.console, report);
    }
    return kDone;
}
