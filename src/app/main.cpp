// TL-5960s programming software: start-up.

#include "app/InstallCheck.h"
#include "core/files/SafeFile.h"
#include "core/link/Interruption.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/SystemEnd.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QSessionManager>
#include <QTimer>

#include "Version.h"
#include <cstdio>
#include <cstring>

namespace
{

const char *Usage = R"(Usage: tl5960s [OPTIONS] [FILE.dat]

The TL-5960s programming software. Opens FILE.dat when one is given.

  --check-install   report where the language, help and settings files are
                    found, and whether each listed language has its files
  --version         the version
  --help            this text

Qt's own options (such as -platform offscreen) are taken as well.
Exit status: 0 done, 1 --check-install found files missing, 2 usage error.
)";

int usageError(const QString &why)
{
    std::fprintf(stderr, "tl5960s: %s (see tl5960s --help)\n", why.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before Qt starts, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tl5960s %s\n%s", TL5960S_VERSION, TL5960S_LICENCE_NOTICE);
            return 0;
        }
        // The check shows no window, so it also runs where there is no display.
        if (std::strcmp(argv[i], "--check-install") == 0 && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tl5960s")); // names the user's settings folder
    QApplication::setApplicationVersion(QStringLiteral(TL5960S_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tl5960s.Programmer"));

    bool checkInstall = false;
    QString file;
    // Not QApplication::arguments(): a file name that is no UTF-8 must reach the file as it was typed.
    for (const QString &a : DecodeArguments(argc, argv)) {
        if (a == QLatin1String("--check-install"))
            checkInstall = true;
        else if (a.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("unknown option \"%1\"").arg(a));
        else if (!file.isEmpty())
            return usageError(QStringLiteral("one data file at a time"));
        else
            file = QFileInfo(a).absoluteFilePath();
    }

    DataModule data(Settings::ProgramFolder(QApplication::applicationDirPath()));
    data.LoadSettingsAndTexts();
    if (checkInstall)
        return CheckInstall(data, stdout);

    MainWindow window(data);
    // A logout, a shutdown or a kill ends the program only after every radio
    // being programmed has been let go and recorded.
    const auto systemEnd = CatchSystemEnd([](int signal) { QCoreApplication::exit(128 + signal); });
    // The desktop's session ends: radios are let go now; the session closes the windows afterwards.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &) { EndWindowsBySystem(); });
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/tl5960s.svg")));
    window.showMaximized();
    // Said once the window is there to say it over.
    QTimer::singleShot(0, &window, [&window] { window.ShowStartWarnings(); });
    // A file opened from the desktop ("open with", the command line) opens once the window is up.
    if (!file.isEmpty())
        window.OpenDataFile(file, false);
    return app.exec();
}
