#pragma once
#include "base/InterfaceLanguage.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// The built command line, run as a script runs it: no display, no platform
// plugin asked for.
struct CliRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The desktop's language as the command line reads it: German as without
// any (LANG=C, no LANGUAGE), whatever the developer's own desktop speaks,
// or English as an English desktop sets it.
inline QProcessEnvironment CliEnvironment(InterfaceLanguage language = InterfaceLanguage::German)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    if (language == InterfaceLanguage::German) {
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    } else {
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    }
    return env;
}

// `input` goes to its standard input, which is then closed.
inline CliRun RunCliProcess(const QStringList &arguments, const QProcessEnvironment &env = CliEnvironment(),
                            const QString &workingDirectory = QString(),
                            const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VAD_CLI), arguments);
    if (process.waitForStarted(120000)) {
        process.write(input);
        process.closeWriteChannel();
    }
    CliRun run;
    // Generous: a loaded machine or a sanitizer build must still finish.
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
