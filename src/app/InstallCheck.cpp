/*
 * Prints an installation report and counts what is missing: the default settings file, SVG icon
 * drawing, and each listed language's .Ini and help file. One main window is built, and each
 * language whose file is found is applied to it; its File menu text and ReadOk message are printed
 * to show the translation loads. The session's language name is switched to each language to find
 * its help file, then restored.
 */
#include "app/InstallCheck.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>

int CheckInstall(DataModule &data, std::FILE *out)
{
    QTextStream s(out);
    SessionSettings &session = data.Session;
    int missing = 0;
    // Prints the path, adding "(missing)" unless it is a regular file, and counts it; the result
    // lets the caller skip the translation for an absent language file.
    auto report = [&](const QString &what, const QString &path) {
        const bool found = QFileInfo(path).isFile();
        s << what << ": " << QDir::toNativeSeparators(path) << (found ? "" : " (missing)") << '\n';
        missing += found ? 0 : 1;
        return found;
    };

    s << "Program folder: " << QDir::toNativeSeparators(session.AppFolder) << '\n';
    report(QStringLiteral("Default settings"), session.AppFolder + QLatin1String(Settings::FileName));
    s << "Settings read from: " << QDir::toNativeSeparators(Settings::ReadPath(session.AppFolder)) << '\n'
      << "Settings written to: " << QDir::toNativeSeparators(Settings::WritePath(session.AppFolder)) << '\n'
      << "Platform: " << QGuiApplication::platformName() << '\n';
    // The icons are SVG: without Qt's SVG support the windows show none.
    if (QIcon(QStringLiteral(":/images/tl5960s.svg")).pixmap(48).isNull()) {
        s << "Icons: not drawn (Qt's SVG support is missing)\n";
        ++missing;
    } else {
        s << "Icons: drawn\n";
    }

    QStringList display, files;
    ReadLanguageList(session, display, files);
    MainWindow window(data);
    const QString current = session.LanguageName;
    for (const QString &name : files) {
        if (report(QStringLiteral("Language ") + name, session.AppFolder + name + QStringLiteral(".Ini"))) {
            TranslateForm(&window, session.AppFolder, name, true);
            LanguageTexts texts;
            texts.LoadTexts(session.AppFolder, name);
            s << "  File menu \"" << window.action(QStringLiteral("nFile"))->text() << "\", message ReadOk \""
              << texts.ReadOk << "\"\n";
        }
        // HtmlHelpPath takes the language from the session, so it is set to each name here and put
        // back after the loop.
        session.LanguageName = name;
        report(QStringLiteral("Help ") + name, HtmlHelpPath(session));
    }
    session.LanguageName = current;
    s << (missing ? "Files missing: " + QString::number(missing) : QStringLiteral("All files found")) << '\n';
    // The exit code is 0 only when the count of missing items is zero.
    return missing ? 1 : 0;
}
