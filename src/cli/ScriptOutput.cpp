/*
 * Builds what scripts use: the --json and --show-secrets options, masking of passwords, the base
 * JSON object every command fills, and printing it as one line. The output goes through
 * Console.bytes, so the raw-byte step used for lines is not applied.
 */
#include "cli/ScriptOutput.h"

#include "cli/Console.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

QCommandLineOption JsonOption()
{
    return QCommandLineOption(
        QStringLiteral("json"),
        QCoreApplication::translate("ScriptOutput",
                                    "Gibt das Ergebnis als ein JSON-Objekt aus (für Skripte)."));
}

QCommandLineOption ShowSecretsOption()
{
    return QCommandLineOption(QStringLiteral("show-secrets"),
                              QCoreApplication::translate("ScriptOutput", "Zeigt auch die Passwörter."));
}

// Same name as ShowSecretsOption, with help text for commands where it only matters with --json; a
// command adds one of the two.
QCommandLineOption ShowSecretsInJsonOption()
{
    return QCommandLineOption(QStringLiteral("show-secrets"),
                              QCoreApplication::translate(
                                  "ScriptOutput", "Zeigt mit --json auch die Passwörter (sonst ********)."));
}

QString MaskedValue(Key key, const QString &value, bool showSecrets)
{
    // "" comes back as "" and "pw" as ********; non-secret keys are never changed.
    if (keyIsSecret(key) && !showSecrets && !value.isEmpty())
        return QString::fromLatin1(kMaskedSecret);
    return value;
}

QJsonObject JsonReport(const QString &settingsPath)
{
    // The path is made absolute so scripts get the same file whatever the working directory.
    return QJsonObject{{QStringLiteral("file"), QFileInfo(settingsPath).absoluteFilePath()},
                       {QStringLiteral("changed"), false},
                       {QStringLiteral("changes"), QJsonArray()}};
}

void PrintJson(const Console &console, const QJsonObject &object)
{
    // One compact line plus '\n'; the text is already UTF-8 from QJsonDocument.
    console.bytes(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}
