// The shipped language files against the program: every text a window or a
// message can show has an English and a Chinese text, and the Chinese one is
// no copy of the English.

#include "ScriptedPrompter.h"
#include "core/session/DataModule.h"
#include "core/text/IniFile.h"
#include "core/text/QtTranslations.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/FleetDialog.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/editors/TestFrequencyDialog.h"
#include "gui/editors/TonePicker.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace
{

// A text that is more than codes, numbers and marks has letters; a Chinese
// text may equal the English one only when it has none ("%1: %2" aside).
bool hasLetters(const QString &s)
{
    return s.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")));
}

// Names that every language writes the same way.
const QStringList Names { QStringLiteral("TL5960"), QStringLiteral("TL-5960s") };

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    IniFile m_english, m_chinese;

    void checkKey(const QString &section, const QString &key, QStringList &faults)
    {
        const QString en = m_english.readString(section, key, QString());
        const QString zh = m_chinese.readString(section, key, QString());
        const QString where = QStringLiteral("[%1] %2").arg(section, key);
        if (en.isEmpty())
            faults << where + QStringLiteral(": no English text");
        if (zh.isEmpty())
            faults << where + QStringLiteral(": no Chinese text");
        else if (zh == en && hasLetters(zh) && !Names.contains(zh))
            faults << where + QStringLiteral(": the Chinese text is the English one");
    }

    // Every window and dialog besides the main window, built as the program
    // builds them: the editor windows from the command table, the dialogs
    // here (modalDialogsAreChecked fails when a command's dialog is not).
    static std::vector<std::unique_ptr<QWidget>> everyWindow(ImageModule &data, MainWindow &main)
    {
        std::vector<std::unique_ptr<QWidget>> windows;
        const EditorContext context = main.context();
        int count = 0;
        const Commands::Row *rows = Commands::Table(&count);
        for (int i = 0; i < count; ++i)
            if (QWidget *editor = CreateEditor(rows[i].tag, context, nullptr))
                windows.emplace_back(editor);
        windows.emplace_back(new TonePicker(data.Session));
        windows.emplace_back(new PortDialog(data.Session));
        windows.emplace_back(new ModelDialog(context.document.image(), data.Session));
        windows.emplace_back(new ReadDialog(context));
        windows.emplace_back(new WriteDialog(context));
        static const QStringList devices { QStringLiteral("/dev/ttyUSB0") };
        windows.emplace_back(new FleetDialog(context, nullptr, &devices));
        windows.emplace_back(new TestFrequencyDialog(context));
        windows.emplace_back(new EmbeddedMessageDialog(data));
        windows.emplace_back(new LanguageDialog(data.Session));
        windows.emplace_back(new AboutBox(data.Session));
        windows.emplace_back(new HelpWindow(data.Session));
        windows.emplace_back(new CompareDialog(data, {}, QStringLiteral("File"), QStringLiteral("Radio"), QString()));
        return windows;
    }

    // The access key of a caption ("Save &As", "另存为(&A)"), upper case, or 0.
    static QChar accessKey(const QString &caption)
    {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        return key.isEmpty() ? QChar() : QChar(key[0].key()).toUpper();
    }

    // Adds a fault for each key that two captions share, and (required) for
    // each caption without one; where: the window or menu they belong to.
    static void checkKeys(const QString &where, const QList<QPair<QString, bool>> &captions, QStringList &faults)
    {
        QHash<QChar, QString> taken;
        for (const auto &[caption, required] : captions) {
            const QChar key = accessKey(caption);
            if (key.isNull()) {
                if (required)
                    faults << QStringLiteral("%1: \"%2\" has no access key").arg(where, caption);
                continue;
            }
            if (taken.contains(key))
                faults << QStringLiteral("%1: \"%2\" and \"%3\" share Alt+%4").arg(where, taken[key], caption, key);
            else
                taken.insert(key, caption);
        }
    }

    // The captions of a window's own controls that an access key can reach:
    // buttons, check boxes and radio buttons (each needs a key, unless its
    // caption is data such as "COM3"), labels of a box and group titles.
    static QList<QPair<QString, bool>> controlCaptions(QWidget *window)
    {
        QList<QPair<QString, bool>> out;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || w->window() != window)
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(w); button && !qobject_cast<QToolButton *>(w)) {
                if (!button->text().isEmpty())
                    out.append({ button->text(), w->property(Tag::Property).toInt() != Tag::NoEntries });
            } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
                out.append({ label->text(), false });
            } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                out.append({ group->title(), false });
            }
        }
        return out;
    }

    // The shown items of a menu or menu bar: each needs a key of its own.
    static QList<QPair<QString, bool>> menuCaptions(const QList<QAction *> &actions)
    {
        QList<QPair<QString, bool>> out;
        for (const QAction *a : actions)
            if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty())
                out.append({ a->text(), true });
        return out;
    }

private slots:
    void initTestCase()
    {
        m_english = IniFile(QStringLiteral(LANG_DIR "English.Ini"));
        m_chinese = IniFile(QStringLiteral(LANG_DIR "Chinese.Ini"));
        QVERIFY(m_english.found());
        QVERIFY(m_chinese.found());
    }

    // Every window, built as the program builds it: each text with a
    // letter that the window would read from a language file.
    void windowTexts()
    {
        ImageModule data(QStringLiteral(LANG_DIR));
        data.LoadSettingsAndTexts();
        data.Session.LanguageIndex = 1;
        data.Session.LanguageName = QStringLiteral("Chinese");
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        std::vector<std::unique_ptr<QWidget>> windows = everyWindow(data, main);

        QStringList faults;
        QStringList seen;
        auto check = [&](QWidget *w) {
            seen << w->objectName();
            for (const QString &key : TranslationKeys(w, true))
                // The language dialog's hidden list holds file names, never shown.
                if (!(w->objectName() == QLatin1String("fSetLanguage") && key.startsWith(QLatin1String("Language."))))
                    checkKey(w->objectName(), key, faults);
        };
        check(&main);
        for (const auto &w : windows)
            check(w.get());
        for (const char *form : { "fMainFrm", "fChInfo", "fBInfoEdit", "fToneOption", "fOptFun", "fKeyFun", "fVoxFun",
                 "fInfoMsg", "fPassWord", "fSetPort", "fModel", "fReadRadio", "fWriteRadio", "fFleet", "fTestFrequency",
                 "fEmbeddedMessage", "fSetLanguage", "fFrmAbout", "fHelp", "fCompare" })
            QVERIFY2(seen.contains(QLatin1String(form)), form);
        windows.clear();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every dialog a command opens is among the windows whose texts are
    // checked: each is opened through the command table and named while open.
    void modalDialogsAreChecked()
    {
        ImageModule data(QStringLiteral(LANG_DIR));
        data.LoadSettingsAndTexts();
        data.Session.PortName = QStringLiteral("/dev/nonexistent-tl5960s");
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        QStringList checked;
        for (const auto &w : everyWindow(data, main))
            checked << w->objectName();
        int count = 0;
        const Commands::Row *rows = Commands::Table(&count);
        for (int i = 0; i < count; ++i) {
            if (!rows[i].modal)
                continue;
            QString opened;
            QTimer close;
            close.setInterval(10);
            QObject::connect(&close, &QTimer::timeout, [&] {
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    opened = modal->objectName();
                    QMetaObject::invokeMethod(modal, "reject");
                }
            });
            close.start();
            RunModalCommand(rows[i].tag, main.context(), &main);
            close.stop();
            QVERIFY2(!opened.isEmpty(), rows[i].name);
            QVERIFY2(
                checked.contains(opened), qPrintable(opened + QStringLiteral(" of ") + QLatin1String(rows[i].name)));
        }
    }

    // The built-in texts, used where no language file can be, are the English
    // file's: a fix made there (a typo) is not lost without it.
    void builtInTextsAreTheEnglishFile()
    {
        const LanguageTexts builtIn;
        LanguageTexts english;
        QVERIFY(english.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("English")).isEmpty());
        const QList<QPair<const char *, QString LanguageTexts::*>> members { { "Confirmation",
                                                                                 &LanguageTexts::Confirmation },
            { "ExitProgram", &LanguageTexts::ExitProgram }, { "SaveProgram", &LanguageTexts::SaveProgram },
            { "Channel", &LanguageTexts::Channel }, { "Info", &LanguageTexts::Info },
            { "OutRange", &LanguageTexts::OutRange }, { "Caution", &LanguageTexts::Caution },
            { "Close", &LanguageTexts::Close }, { "Open", &LanguageTexts::Open },
            { "ComError", &LanguageTexts::ComError }, { "ModError", &LanguageTexts::ModError },
            { "ClearData", &LanguageTexts::ClearData }, { "Modforce", &LanguageTexts::Modforce },
            { "ErrRange", &LanguageTexts::ErrRange }, { "ReadOk", &LanguageTexts::ReadOk },
            { "WriteOk", &LanguageTexts::WriteOk }, { "LPortError", &LanguageTexts::LPortError } };
        for (const auto &[key, member] : members)
            QVERIFY2(builtIn.*member == english.*member,
                qPrintable(QStringLiteral("%1: built in \"%2\", English file \"%3\"")
                               .arg(QLatin1String(key), builtIn.*member, english.*member)));
    }

    // Every message key the program's code asks for.
    void messageTexts()
    {
        QStringList keys { "Confirmation", "ExitProgram", "SaveProgram", "Channel", "Info", "OutRange", "Caution",
            "Close", "Open", "ComError", "ModError", "ClearData", "Modforce", "ErrRange", "ReadOk", "WriteOk",
            "LPortError", "QtLocale" };
        // Text("Key", ...), CliText("Key", ...), the tables of { "Key", english } pairs
        // (file reasons, and the programming log's result words and reasons)
        // and of { ERRNO, "Key", english } triples, and any "Key", "English %1 text"
        // pair a table of texts holds (the Stop Now question's singulars and plurals).
        const QRegularExpression call(QStringLiteral("\\b(?:Text|CliText)\\(\\s*\"(\\w+)\"\\s*,"));
        const QRegularExpression table(QStringLiteral("\\{\\s*\"(\\w+)\",\\s*(?:FileReason|Result|Reason)::"));
        const QRegularExpression errnoTable(QStringLiteral("\\{\\s*E[A-Z]+,\\s*\"(\\w+)\","));
        const QRegularExpression pair(QStringLiteral("\"([A-Z][A-Za-z0-9]+)\",\\s*\"[^\"]*%1"));
        QDirIterator it(QStringLiteral(SOURCE_DIR "/src"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            ++files;
            for (const QRegularExpression &re : { call, table, errnoTable, pair })
                for (auto m = re.globalMatch(source); m.hasNext();) {
                    const QString key = m.next().captured(1);
                    if (!keys.contains(key))
                        keys << key;
                }
        }
        QVERIFY(files > 20);
        QVERIFY2(keys.contains(QLatin1String("PortMissing")) && keys.contains(QLatin1String("FileIsFolder"))
                && keys.contains(QLatin1String("ErrnoNoSpace")) && keys.contains(QLatin1String("LogInStep"))
                && keys.contains(QLatin1String("FleetStopCheckingMany")),
            "the source scan found no keys");
        QStringList faults;
        for (const QString &key : keys)
            checkKey(QStringLiteral("Language"), key, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // In each language every menu and every window gives each of its items
    // and buttons an access key of its own.
    void accessKeys_data()
    {
        QTest::addColumn<QString>("language"); // empty: the built-in texts
        QTest::newRow("built-in") << QString();
        QTest::newRow("English") << QStringLiteral("English");
        QTest::newRow("Chinese") << QStringLiteral("Chinese");
    }
    void accessKeys()
    {
        QFETCH(QString, language);
        ImageModule data(QStringLiteral(LANG_DIR));
        data.LoadSettingsAndTexts();
        data.Session.LanguageIndex = language.isEmpty() ? 0 : 1;
        data.Session.LanguageName = language;
        if (!language.isEmpty())
            data.Texts.LoadTexts(QStringLiteral(LANG_DIR), language);
        else
            data.Texts.SetDefaults();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QStringList faults;
        QStringList menus;
        checkKeys(QStringLiteral("menu bar"), menuCaptions(main.menuBar()->actions()), faults);
        auto checkMenus = [&](QWidget *window) {
            for (QMenu *menu : window->findChildren<QMenu *>()) {
                // The Edit menu sets its captions as it opens.
                emit menu->aboutToShow();
                const QString where = window->objectName() + QLatin1Char('/') + menu->objectName()
                    + QStringLiteral(" (") + menu->title().remove(QLatin1Char('&')) + QLatin1Char(')');
                menus << menu->objectName();
                checkKeys(where, menuCaptions(menu->actions()), faults);
            }
        };
        checkMenus(&main);
        checkKeys(main.objectName(), controlCaptions(&main), faults);
        std::vector<std::unique_ptr<QWidget>> windows = everyWindow(data, main);
        for (const auto &w : windows) {
            w->show(); // windows take their language's texts as they are shown
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            checkKeys(w->objectName(), controlCaptions(w.get()), faults);
            checkMenus(w.get());
            w->hide();
        }
        windows.clear();
        // The main window's menus and the channel grid's were all seen.
        for (const char *menu : { "nFile", "nEdit", "nProgram", "nSetup", "nView", "nHelp", "pmGrid" })
            QVERIFY2(menus.contains(QLatin1String(menu)), menu);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Message boxes are titled by their kind: a call that names its caption
    // is a question under "Confirmation"; every other message goes through
    // ShowMessage (or passes a caption and kind on unchanged), so no error,
    // warning or note can be titled "Confirmation".
    void messageCaptionsFollowTheirKind()
    {
        QDirIterator it(QStringLiteral(SOURCE_DIR "/src"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        const QRegularExpression questionKind(QStringLiteral("Prompt::YesNo(DefaultNo|Cancel)?$"));
        QStringList faults;
        int calls = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            const QString name = QStringLiteral("ShowPrompt(");
            for (qsizetype at = source.indexOf(name); at >= 0; at = source.indexOf(name, at + 1)) {
                // The arguments, up to the parenthesis that closes the call.
                qsizetype end = at + name.size();
                for (int depth = 1; end < source.size() && depth > 0; ++end)
                    depth += source[end] == QLatin1Char('(') ? 1 : source[end] == QLatin1Char(')') ? -1 : 0;
                const QString args = source.mid(at + name.size(), end - 1 - at - name.size()).simplified();
                if (args.startsWith(QLatin1String("const QString &")))
                    continue; // a declaration
                ++calls;
                // Passed on as it came, or the caption of its kind.
                const bool byKind = args.endsWith(QLatin1String(", text, kind"))
                    && (args.startsWith(QLatin1String("caption,"))
                        || args.startsWith(QLatin1String("PromptCaption(texts, kind),")));
                const bool question
                    = args.contains(QLatin1String(".Confirmation,")) && questionKind.match(args).hasMatch();
                if (!byKind && !question)
                    faults << QFileInfo(f.fileName()).fileName() + QStringLiteral(": ShowPrompt(") + args
                            + QLatin1Char(')');
            }
        }
        QVERIFY2(calls >= 6, "the source scan found no calls");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The manuals' "Messages and what to do" in each language: every heading is
    // a message the program shows (pieces around "..." and placeholders), and
    // the messages of failed transfers and saves each have a row.
    void manualMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Chinese") << "Chinese";
    }
    void manualMessages()
    {
        QFETCH(QString, language);
        QFile manual(QStringLiteral(SOURCE_DIR "/resources/help/TL_%1.html").arg(language));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(manual.readAll()).section(QStringLiteral("id=\"messages\""), 1);
        QVERIFY(!html.isEmpty());
        const IniFile &ini = language == QLatin1String("English") ? m_english : m_chinese;
        // Texts without their placeholders and numbers, so a heading's "448" meets "%2".
        auto bare = [](QString text) {
            return LanguageTexts::LineBreaks(text).remove(QRegularExpression(QStringLiteral("%\\d|\\d+")));
        };
        QHash<QString, QString> texts;
        for (const auto &[key, value] : ini.entries(QStringLiteral("Language")))
            texts.insert(key, bare(value));
        // A heading stands for a text when each of its pieces is in it.
        auto standsFor = [&](const QString &heading, const QString &text) {
            for (const QString &piece : bare(heading).split(QRegularExpression(QStringLiteral("\\.\\.\\.|……"))))
                if (!piece.trimmed().isEmpty() && !text.contains(piece.trimmed()))
                    return false;
            return true;
        };
        QStringList headings;
        const QRegularExpression th(QStringLiteral("<th>(.*?)</th>"));
        for (const auto &m : th.globalMatch(html))
            for (const QString &alternative : m.captured(1).split(QRegularExpression(QStringLiteral(" / |／"))))
                headings << alternative.trimmed();
        QStringList faults;
        for (const QString &heading : headings)
            if (std::none_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return standsFor(heading, t); }))
                faults << QStringLiteral("no message reads \"%1\"").arg(heading);
        for (const char *key :
            { "LPortError", "ComError", "WritePartial", "ModError", "Modforce", "OutRange", "ErrRange", "ReadOk",
                "WriteOk", "VerifyMismatch", "BackupFailed", "FileReadOnly", "FileTooShort", "HelpMissing" })
            if (std::none_of(headings.cbegin(), headings.cend(),
                    [&](const QString &h) { return standsFor(h, texts.value(QLatin1String(key))); }))
                faults << QStringLiteral("no row for %1").arg(QLatin1String(key));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Qt's own buttons and dialogs follow the language file's QtLocale and
    // switch back with it.
    void qtTexts()
    {
        auto yesText = [] {
            QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
            return box.button(QMessageBox::Yes)->text();
        };
        InstallQtTranslations(QString());
        const QString english = yesText();
        QCOMPARE(english, QStringLiteral("&Yes"));
        LanguageTexts zh;
        zh.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        QVERIFY2(InstallQtTranslations(zh.QtLocale()), "Qt's Chinese translations (qt6-translations-l10n) are missing");
        QVERIFY2(yesText().contains(QString::fromUtf8("是")), qPrintable(yesText()));
        LanguageTexts en;
        en.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("English"));
        InstallQtTranslations(en.QtLocale());
        QCOMPARE(yesText(), english);
    }
};

QTEST_MAIN(TestLanguageFiles)
#include "test_language_files.moc"
