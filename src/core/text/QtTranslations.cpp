#include "core/text/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

bool InstallQtTranslations(const QString &locale)
{
    // Function-static so the next call can remove what this one installed. It owns only the
    // translators that loaded and were installed.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto &t : installed)
        QCoreApplication::removeTranslator(t.get());
    installed.clear();
    // The earlier translators are already removed, so an empty locale returns Qt to English.
    if (locale.isEmpty())
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : { "qtbase", "qtserialport" }) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QLocale(locale), QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(t.get());
            installed.push_back(std::move(t));
        }
    }
    return !installed.empty();
}
