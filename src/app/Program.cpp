#include "Program.h"

#include "SettingsController.h"
#include "base/Translations.h"
#include "ui/Guard.h"
#include "ui/PageWidgets.h"
#include "ui/Tf_root.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace
{

// The last line of the default failure handler: the window runs its work
// guarded, and anything that still escapes an event ends only that event.
class Application : public QApplication
{
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        RunGuarded(m_dialogs, activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

  private:
    QtDialogs m_dialogs;
};

void UseSystemQtOnly()
{
    // The program runs from wherever it is copied: no plugins are looked up
    // beside the executable.
    QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
}

// The first caption the window's pages measure would wait for fontconfig to
// read its configuration and caches, several milliseconds. They are read on a
// thread of their own while the application connects to the display and the
// window is shown; fontconfig's start is thread-safe, and Qt later finds it
// done. The pages are made only once the reading has ended, so it is never
// done twice.
class FontConfigurationReader
{
  public:
    FontConfigurationReader() : m_reading([] { FcInit(); }) {}
    ~FontConfigurationReader() { waitUntilRead(); }
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;

    void waitUntilRead()
    {
        if (m_reading.joinable())
            m_reading.join();
    }

  private:
    std::thread m_reading;
};

} // namespace

void SpeakGerman(QApplication &app)
{
    Speak(app, InterfaceLanguage::German);
}

int RunProgram(int argc, char **argv)
{
    UseSystemQtOnly();
    FontConfigurationReader fonts;
    Application app(argc, argv);
    // The title is the message boxes' caption; it is not made the display
    // name, which X11 would append to the window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("VADaroradarAdadad"));
    Speak(app, SystemInterfaceLanguage());
    SubstituteTahoma();

    // The window is on the screen before its pages are made: until the load
    // has filled them they are hidden, and nothing of them is seen.
    Tf_root f_root(nullptr, nullptr, Tf_root::Pages::AfterFirstShow);
    f_root.setBeforePages([&fonts] { fonts.waitUntilRead(); });
    SettingsController controller(f_root, SettingsFile::beside(QCoreApplication::applicationDirPath()));
    f_root.show();
    return app.exec();
}
