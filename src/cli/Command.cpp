/*
 * Shared behaviour of every command. run parses the command's own arguments with its options plus
 * --file and --help, answers --help with the usage, enforces the argument count, applies --file to
 * the context and only then calls execute. usage and OptionLines build the help text, and Shown
 * shortens outside text for messages.
 */
#include "cli/Command.h"

#include "base/Translations.h"
#include "cli/Console.h"

#include <QDir>

namespace
{

QCommandLineOption helpOption()
{
    return QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("Command", "Zeigt, wie dieser Befehl aufgerufen wird."));
}

// Qt's own texts for a wrong option, in the program's language. Loaded only
// when one is needed: a correct call should not pay for it.
void loadQtTexts(InterfaceLanguage language)
{
    // Loads once per process and only with an application object; a later failing parse does not
    // load again.
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance())
        return;
    loaded = true;
    SpeakQtTexts(*QCoreApplication::instance(), language);
}

} // namespace

Command::Command(QString name, QString description, QString syntax, int minArguments, int maxArguments)
    : m_name(std::move(name)), m_description(std::move(description)), m_syntax(std::move(syntax)),
      m_min(minArguments), m_max(maxArguments)
{
}

QCommandLineOption Command::fileOption()
{
    return QCommandLineOption(QStringLiteral("file"),
                              tr("Diese Einstellungsdatei statt DAZovozoved.ini neben dem Programm."),
                              tr("DATEI"));
}

QString Command::programName()
{
    return QStringLiteral("VADaroradarAdadad-cli");
}

QString Command::usage() const
{
    QString text = tr("Aufruf: %1 %2 [OPTIONEN]").arg(programName(), m_name);
    if (!m_syntax.isEmpty())
        text += u' ' + m_syntax;
    text += QStringLiteral("\n\n") + m_description + u'\n';
    if (!m_details.isEmpty())
        text += u'\n' + m_details + u'\n';
    text += u'\n' + tr("Optionen:") + u'\n';
    // Every usage ends with the command's own options, then --file and --help, in that order.
    return text + OptionLines(m_options + QList<QCommandLineOption>{fileOption(), helpOption()});
}

int Command::run(const QStringList &arguments, CommandContext &context)
{
    // ParseAsLongOptions lets "-file x" mean the same as "--file x".
    const auto parse = [&](QCommandLineParser &parser) {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(m_options);
        parser.addOption(fileOption());
        parser.addOption(helpOption());
        return parser.parse(arguments);
    };
    QCommandLineParser parser;
    // On a parse error the Qt texts are loaded and the arguments are parsed again in a fresh
    // parser, so that errorText comes in the program's language.
    if (!parse(parser)) {
        loadQtTexts(context.language);
        QCommandLineParser translated;
        parse(translated);
        context.console.message(translated.errorText());
        context.console.hint(tr("Hilfe: %1 help %2").arg(programName(), m_name));
        return kWrongUsage;
    }
    // --help is answered before the argument count is checked, so a command's help works without
    // its required arguments.
    if (parser.isSet(helpOption())) {
        context.console.text(usage());
        return kDone;
    }
    const qsizetype count = parser.positionalArguments().size();
    // m_max of -1 lifts the upper bound; with min 1 and max 1, zero or two positional arguments
    // are refused.
    if (count < m_min || (m_max >= 0 && count > m_max)) {
        context.console.message(count < m_min ? tr("Zu wenige Argumente für %1").arg(m_name)
                                              : tr("Zu viele Argumente für %1").arg(m_name));
        context.console.hint(tr("Aufruf: %1 %2 %3").arg(programName(), m_name, m_syntax));
        return kWrongUsage;
    }
    // A --file given after the command replaces the path taken from the leading options.
    if (parser.isSet(fileOption()))
        context.settingsPath = QDir::current().absoluteFilePath(parser.value(fileOption()));
    return execute(parser, context);
}

QString OptionLines(const QList<QCommandLineOption> &options)
{
    QString text;
    for (const QCommandLineOption &option : options) {
        QStringList names;
        for (const QString &name : option.names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString line = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            line += u' ' + option.valueName();
        // Padded to 28 columns; a longer name line pushes its description further right.
        text += line.leftJustified(28) + u' ' + option.description() + u'\n';
    }
    return text;
}

QString Shown(const QString &text)
{
    constexpr qsizetype kMax = 60;
    // A text of 61 characters or more keeps its first 60 and gains an ellipsis.
    if (text.size() <= kMax)
        return text;
    return text.first(kMax) + QStringLiteral("…");
}
