// The main window: start-up, the dispatcher, the tree, the file commands with
// their questions, the close query, the model and language changes, the
// about box and help. Prompts and dialogs are answered through the seams.

#include "BoxKeys.h"
#include "ScriptedPrompter.h"
#include "core/files/SafeFile.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/image/ModelBinding.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/text/IniFile.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Stands in for every editor window: counts what the main window asks of it.
struct FakeEditor : QWidget, EditorWindow {
    // The command tag the window stands for. The log lines carry it, e.g. "end 10" for the channel
    // grid.
    int tag;
    // Points at the Run's log, so every editor adds to one list in call order.
    QStringList *log;
    FakeEditor(int t, QStringList *l)
        : tag(t)
        , log(l)
    {
    }
    // Each call the main window makes on an editor is recorded as a short line. The tests compare
    // the order and content of these lines.
    void RefreshFromImage() override { *log << QString("refresh %1").arg(tag); }
    void FillRow(int channel) override { *log << QString("row %1:%2").arg(tag).arg(channel); }
    void EndEditing() override { *log << QString("end %1").arg(tag); }
    void ShowCurrentChannel() override { *log << QString("show %1").arg(tag); }
};

// Unlike the series test's helper, the count of bytes written is not checked.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The default settings. init() writes them before each test, because several tests rewrite
// SysInfo.Ini.
const char *const SysInfo = "[SysInfo]\r\nCom=com3\r\nDefaultLanguage=0\r\nHelp=TL\r\nLanguage=English|Chinese\r\n"
                            "English=English|Chinese\r\n";

// A second language whose texts are easy to tell apart.
QByteArray chineseFile()
{
    // The file is stored GBK-encoded, and it holds just the keys whose translated texts the tests
    // compare.
    QStringEncoder gbk("GBK");
    return gbk.encode(QString::fromUtf8("[Language]\r\nExitProgram=退出吗?\r\n"
                                        "[fMainFrm]\r\nnFile.Caption=文件(&F)\r\nN1.Caption=新建(&N)\r\n"
                                        "nInfo.Hint=电台信息\r\nnChInfo.Hint=信道信息\r\nnKey.Hint=按键功能\r\n"
                                        "nVox.Hint=声控功能\r\nnOpt.Hint=可选功能\r\nlCom.Caption=\"端口: \"\r\n"
                                        "Label5.Caption=信道\r\ntbNew.Hint=新建\r\n"
                                        "[fSetLanguage]\r\nlbName.Caption=\"语言: \"\r\n"
                                        "[fFrmAbout]\r\nfFrmAbout.Caption=关于\r\nLabel1.Caption=第一行\r\n"
                                        "Label5.Caption=甲\r\nLabel6.Caption=乙\r\nLabel7.Caption=丙\r\n"
                                        "[fModel]\r\nLabel1.Caption=机型: \r\n"));
}

// The stored "com3" as the start-up port step settles it on this machine.
QString settledCom3()
{
    // A USB adapter is preferred over a built-in port.
    const QStringList devices = PresentSerialDevices();
    // The ports present, and those that are USB adapters, come from one device listing. For
    // example, with no COM3 present but a USB adapter listed, the adapter's name is the answer;
    // with no port at all, COM3 stays.
    const QStringList present = ListSerialPorts(devices);
    const QStringList usb = UsbSerialPorts(devices);
    if (present.contains(QStringLiteral("COM3")))
        return QStringLiteral("COM3");
    if (!usb.isEmpty())
        return usb.first();
    return present.isEmpty() ? QStringLiteral("COM3") : present.first();
}

// A desktop whose file associations name `answer` for every type (empty:
// no application), through an xdg-mime of its own ahead on the path.
struct FakeDesktop {
    // Holds the fake xdg-mime script and is removed with the object.
    QTemporaryDir dir;
    // The PATH from before the change, restored by the destructor.
    QByteArray path = qgetenv("PATH");
    explicit FakeDesktop(const QByteArray &answer)
    {
        const QString tool = dir.filePath(QStringLiteral("xdg-mime"));
        // The script prints the answer as its only output. With an empty answer it prints nothing,
        // as when no application is registered.
        writeFile(tool, "#!/bin/sh\nprintf '%s' '" + answer + "'\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The fake tool's folder goes first on PATH, so a lookup of xdg-mime finds it before the
        // system's own.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    }
    ~FakeDesktop() { qputenv("PATH", path); }
};

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every path in these tests is built by appending a name to this string.
    QString folder() const { return m_dir.path() + '/'; }

    // One main window with every seam answered by the test. All records start empty after the
    // start-up.
    struct Run {
        // Declared before main, so it is built first. The comma expression loads settings and
        // texts before main is constructed from it.
        ImageModule data;
        ScriptedPrompter prompter;
        MainWindow main;
        QStringList log;
        QList<int> created;
        QList<int> modal;
        // Whether the next modal Read reports that it finished.
        bool readCompletes = false;
        QStringList chosen; // answers of the file chooser, in order; "" = cancelled
        QList<bool> chooserForSave;

        // realBoxes: the program's own message boxes instead of the script.
        explicit Run(const QString &folder, bool realBoxes = false)
            : data(folder)
            , main((data.LoadSettingsAndTexts(), data), realBoxes ? nullptr : &prompter)
        {
            // Records the tag and returns a fake in place of the real editor, parented where the
            // main window asks.
            main.MakeEditor = [this](int tag, const EditorContext &, QWidget *parent) -> QWidget * {
                created << tag;
                auto *e = new FakeEditor(tag, &log);
                e->setParent(parent);
                return e;
            };
            // Records each modal command. Only a Read reports success, and only when readCompletes
            // is set.
            main.RunModal = [this](int tag, const EditorContext &, QWidget *) {
                modal << tag;
                return tag == Cmd::Read && readCompletes;
            };
            // Records whether the chooser was for saving. It hands out the queued names in order,
            // and an empty list gives an empty string, which stands for a cancelled dialog.
            main.ChooseFile = [this](bool forSave) {
                chooserForSave << forSave;
                return chosen.isEmpty() ? QString() : chosen.takeFirst();
            };
            // Showing the window makes the start-up grid (tag 10). The log and the created list
            // are cleared afterwards, so each test sees only what it does.
            main.show();
            log.clear();
            created.clear();
        }
        RadioImage &all() { return main.OpenDocument().image(); }
        Document &document() { return main.OpenDocument(); }
        // Null when the window is missing or not a fake.
        FakeEditor *editor(int tag) { return dynamic_cast<FakeEditor *>(main.FindEditor(tag)); }
        // A change of the image, as an editor window makes one.
        void change(int channel = 2)
        {
            // Gives channel 2 (or the one asked for) a receive frequency, which makes it a valid
            // channel that later checks can find. It then tells the document, as an editor does,
            // so the document counts as modified.
            EncodeChannelField(all(), channel, Field::RxFreq, QStringLiteral("451.125"));
            main.OpenDocument().edited(Document::Change::ChannelForm, nullptr);
        }
    };

    QString dataPath(const char *name) const { return folder() + name; }

    // A program folder with the shipped language files and a settings file
    // that lists both languages; ends with "/".
    static QString shippedLanguages(const QTemporaryDir &dir, const QByteArray &settings = QByteArray())
    {
        // Returns an empty string when a shipped file cannot be copied, and callers check for it.
        const QString f = dir.path() + '/';
        for (const char *n : { "English.Ini", "Chinese.Ini" })
            if (!QFile::copy(QStringLiteral(LANG_DIR) + n, f + n))
                return QString();
        // Only the language list is given, unless the caller adds keys through settings.
        writeFile(f + "SysInfo.Ini", "[SysInfo]\r\nLanguage=English|Chinese\r\n" + settings);
        return f;
    }

private slots:
    void initTestCase()
    {
        // The later file writes need the temporary folder.
        QVERIFY(m_dir.isValid());
        // The programming log and backups go below the test's folder, never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder() + "data"));
        // The language files and settings live in the test's folder, which every Run uses as its
        // program folder.
        writeFile(folder() + "SysInfo.Ini", SysInfo);
        writeFile(folder() + "English.Ini",
            "[Language]\r\n[fMainFrm]\r\nnFile.Caption=&File\r\nN1.Caption=&New\r\n"
            "nInfo.Hint=Radio Information\r\nnChInfo.Hint=Channel Information\r\n"
            "nKey.Hint=Key Function\r\nnVox.Hint=Vox Function\r\n"
            "nOpt.Hint=Optional Function\r\nlCom.Caption=\"Port: \"\r\n"
            "Label5.Caption=\"No. - \"\r\ntbNew.Hint=New\r\n"
            "[fFrmAbout]\r\nfFrmAbout.Caption=About\r\nLabel1.Caption=Line one\r\n"
            "Label5.Caption=A\r\nLabel6.Caption=B\r\nLabel7.Caption=C\r\n");
        // The Chinese file is GBK-encoded, unlike the English one, which is plain ASCII.
        writeFile(folder() + "Chinese.Ini", chineseFile());
    }

    void init()
    {
        // Tests such as closeQuery and backupFolderWithoutFileManager rewrite the settings, so
        // each test starts from the same file again.
        writeFile(folder() + "SysInfo.Ini", SysInfo);
        for (const char *f : { "a.dat", "b.dat", "short.dat", "other.dat" }) {
            // Some rows leave a file and others a folder under these names, so both are removed.
            QFile::remove(dataPath(f));
            QDir().rmdir(dataPath(f));
        }
    }

    void startUp()
    {
        // Without a file, the start-up image uses the default model and band and the port settled
        // from the stored "com3".
        Run r(folder());
        RadioImage &all = r.all();
        QCOMPARE(all.ModelName, QString("TL-5960s(UHF)"));
        QCOMPARE(all.BandText, QString("450 - 470MHz"));
        QCOMPARE(all.BandMinFreq, 450.0);
        QCOMPARE(all.BandMaxFreq, 470.0);
        QCOMPARE(r.data.Session.PortName, settledCom3());
        QVERIFY(!r.document().isModified());
        QVERIFY(r.main.FileName().isEmpty());
        // The "[*]" in the title is where Qt shows the modified mark. The window is not modified
        // yet, so no mark shows.
        QCOMPARE(r.main.windowTitle(), QString("TL-5960s[*]"));
        QVERIFY(!r.main.isWindowModified());
        QVERIFY(r.main.FindEditor(Cmd::ChannelInfo)); // the grid is open from the start
        // The status bar panels: 1 the date, 2 the time, 3 the port, 4 the model, 5 the band.
        QCOMPARE(r.main.Panel(3)->text(), QString("Port: ") + PortDisplayName(settledCom3()));
        QCOMPARE(r.main.Panel(4)->text(), QString("TL-5960s(UHF)"));
        QCOMPARE(r.main.Panel(5)->text(), QString("450 - 470MHz"));
        // Only the form of the date is checked, because its value depends on the day the test
        // runs.
        QVERIFY(QRegularExpression("^\\d{4}.\\d\\d.\\d\\d$").match(r.main.Panel(1)->text()).hasMatch());
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(r.main.Panel(2)->text()).hasMatch());
        QCOMPARE(r.main.cxTL5960->currentItem(), r.main.cxTL5960->topLevelItem(0));
        QCOMPARE(r.main.cxTL5960->topLevelItem(0)->text(0), QString("TL-5960s"));
        // The caption "No. - " ends in a space, and a space and the number follow it. "No. - " + "
        // " + "1" gives two spaces.
        QCOMPARE(r.main.ChannelItem(1)->text(0), QString("No. -  1"));
        QCOMPARE(r.main.ChannelItem(16)->text(0), QString("No. -  16"));
        // A new image: no channel programmed.
        for (int n = 1; n <= 16; ++n)
            QCOMPARE(all.channelRecord(n)[0], uint8_t(0xFF));
    }

    // The tag is the number RunCommand dispatches. Hidden items still exist with their tags.
    // nWindow and D5 have tag 0.
    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("visible");
        auto row = [](const char *n, const char *c, const char *s, int t, bool v) {
            QTest::newRow(n) << QString(n) << QString(c) << QString(s) << t << v;
        };
        row("N1", "&New", "Ctrl+N", 1, true);
        row("O1", "&Open", "Ctrl+O", 2, true);
        row("S2", "&Save", "Ctrl+S", 3, true);
        row("A1", "Save &As", "Ctrl+A", 4, true);
        row("P2", "&Print", "Ctrl+P", 5, true);
        row("V2", "Print Pre&view", "Ctrl+V", 6, true);
        row("nExit", "&Exit", "Ctrl+X", 7, true);
        row("nChInfo", "C&hannel Information", "", 10, true);
        row("nChEdit", "&Channel Edit", "", 11, true);
        row("nKey", "&Key Function", "", 12, true);
        row("nVox", "&Vox Function", "", 13, true);
        row("nOpt", "&Optional Function", "", 14, true);
        row("nInfo", "Radio &Information", "", 15, true);
        row("P0", "&Pass Word", "", 16, false);
        row("E10", "&Test Frequency", "", 17, false);
        row("E11", "Embedded &Message", "", 18, false);
        row("R1", "&Read From Radio", "Ctrl+R", 20, true);
        row("W2", "&Write To Radio", "Ctrl+W", 21, true);
        row("nFleet", "Program &Several Radios...", "", 23, true);
        row("T1", "&Test Online", "", 22, false);
        row("N4", "&Model Information", "", 30, true);
        row("C2", "&Communication Port", "", 31, true);
        row("nLanguage", "&Language File Setup", "", 32, true);
        row("T4", "Tree &View", "", 40, true);
        row("nCool", "&Toolbar", "", 41, true);
        row("nBar", "&Status bar", "", 42, true);
        row("nCloseAll", "Close All &Windows", "", 54, true);
        row("nBackupFolder", "Open &Backup Folder", "", 70, true);
        row("nProgrammingLog", "Open Programming &Log", "", 73, true);
        row("nCompareFile", "Compare With &File...", "", 71, true);
        row("nCompareRadio", "Compare With &Radio", "", 72, true);
        row("nHelpTopics", "&Help Topics", "F1", 60, true);
        row("nAbout", "&About...", "", 61, true);
        row("nWindow", "&Window", "", 0, false);
        row("D5", "", "", 0, false);
    }

    // A new window for each row, so earlier rows cannot change captions or visibility.
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(int, tag);
        QFETCH(bool, visible);
        Run r(folder());
        // Looks up the action by its object name.
        QAction *a = r.main.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QCOMPARE(a->property("tag").toInt(), tag);
        QCOMPARE(a->isVisible(), visible);
    }

    // Only named buttons that would show with the main window are listed, in the order
    // findChildren finds them. Hidden buttons such as ToolButton3 still exist.
    void toolBar()
    {
        Run r(folder());
        QStringList shown;
        for (QToolButton *b : r.main.tbar->findChildren<QToolButton *>())
            if (!b->objectName().isEmpty() && b->isVisibleTo(&r.main))
                shown << QString("%1:%2:%3").arg(b->objectName(), b->toolTip()).arg(b->property("tag").toInt());
        QCOMPARE(shown,
            QStringList({ "tbNew:New:1", "tbOpen:Open:2", "tbSave:Save:3", "tbPrint:Print:5", "tbRead:Read:20",
                "tbWrite:Write:21", "tbHelp:Help:60" }));
        QVERIFY(r.main.findChild<QToolButton *>("ToolButton3"));
        // The Read button runs through RunModal, as the menu command does.
        r.main.findChild<QToolButton *>("tbRead")->click();
        QCOMPARE(r.modal, QList<int>({ Cmd::Read }));
    }

    // The backup folder opens in the desktop's file manager, made when missing;
    // a comparison with a file shows where it differs and changes nothing;
    // the comparison with the radio is the modal read of tag 72.
    void backupAndCompareCommands()
    {
        // The backup folder does not exist yet; the command creates it.
        Run r(folder());
        const QString backups = dataPath("backup-folder");
        // The setting is written after the window started. The command still uses the new folder.
        writeFile(
            folder() + "SysInfo.Ini", QByteArray(SysInfo) + "BackupFolder=" + QFile::encodeName(backups) + "\r\n");
        QList<QUrl> opened;
        // Records the URL in place of handing it to the desktop, and reports success.
        r.main.OpenUrl = [&](const QUrl &url) {
            opened << url;
            return true;
        };
        // The desktop names a file manager for folders, so the program hands the folder on and
        // shows no message.
        FakeDesktop desktop("org.example.Files.desktop\n");
        r.main.RunCommand(Cmd::OpenBackupFolder);
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(backups) });
        QVERIFY(QFileInfo(backups).isDir());
        QVERIFY(r.prompter.shown.isEmpty());
        // When the desktop refuses the URL, the program says where the folder is.
        r.main.OpenUrl = [](const QUrl &) { return false; };
        r.main.RunCommand(Cmd::OpenBackupFolder);
        QCOMPARE(r.prompter.texts(),
            QStringList { QStringLiteral("The backup folder %1 could not be shown; open it yourself with this path.")
                              .arg(backups) });
        r.prompter.clear();

        RadioImage &all = r.all();
        // other.dat is saved with channel 1 at 451.125. The window then moves that channel to 452,
        // so the two differ in that field.
        EncodeChannelField(all, 1, Field::RxFreq, QStringLiteral("451.125"));
        QVERIFY(WriteDataFile(all, dataPath("other.dat")).ok());
        EncodeChannelField(all, 1, Field::RxFreq, QStringLiteral("452"));
        r.document().edited(Document::Change::ChannelGrid);
        const RadioImageBytes before = all.Bytes;
        QStringList rows;
        QString title;
        // The comparison dialog is not shown. Each row of its difference table is read, cells
        // joined with '|', and the dialog is accepted.
        r.main.ExecDialog = [&](QDialog &d) {
            title = d.windowTitle();
            if (auto *table = d.findChild<QTableWidget *>(QStringLiteral("gvDiff")))
                for (int row = 0; row < table->rowCount(); ++row) {
                    QStringList cells;
                    for (int c = 0; c < table->columnCount(); ++c)
                        cells << table->item(row, c)->text();
                    rows << cells.join(QLatin1Char('|'));
                }
            return int(QDialog::Accepted);
        };
        // The compared file is chosen in an open dialog, not a save dialog.
        r.chosen << dataPath("other.dat");
        r.main.RunCommand(Cmd::CompareWithFile);
        QCOMPARE(title, QStringLiteral("Compare"));
        // The file as it opens: sanitising made byte 316 of the new image 0 (radio address 0x12C).
        QCOMPARE(rows,
            (QStringList { "1|RX Frequency|452.00000|451.12500|0x010", "|(shown in no window)|0xFF|0x00|0x12C" }));
        // The comparison loads the file only to compare it. The window's image and its unsaved
        // state stay as they were.
        QCOMPARE(all.Bytes, before);
        QVERIFY(r.document().isModified());
        QCOMPARE(r.chooserForSave, QList<bool> { false });

        // Comparing with the radio is a modal command of its own, with tag 72, and changes no
        // bytes.
        r.main.RunCommand(Cmd::CompareWithRadio);
        QCOMPARE(r.modal, QList<int> { Cmd::CompareWithRadio });
        QCOMPARE(all.Bytes, before);
    }

    void dispatcherEndsGridEditingFirst_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QList<int>>("created");
        QTest::addColumn<QList<int>>("modal");
        // An unknown tag and the root's -1 run nothing but the grid's EndEditing.
        QTest::newRow("unknown tag") << 99 << QList<int>() << QList<int>();
        QTest::newRow("root") << -1 << QList<int>() << QList<int>();
        QTest::newRow("channel edit") << 11 << QList<int>({ 11 }) << QList<int>();
        QTest::newRow("key") << 12 << QList<int>({ 12 }) << QList<int>();
        QTest::newRow("vox") << 13 << QList<int>({ 13 }) << QList<int>();
        QTest::newRow("optional") << 14 << QList<int>({ 14 }) << QList<int>();
        QTest::newRow("info") << 15 << QList<int>({ 15 }) << QList<int>();
        QTest::newRow("password") << 16 << QList<int>({ 16 }) << QList<int>();
        // These commands run as modal dialogs instead of opening windows.
        QTest::newRow("test frequency") << 17 << QList<int>() << QList<int>({ 17 });
        QTest::newRow("embedded message") << 18 << QList<int>() << QList<int>({ 18 });
        QTest::newRow("read") << 20 << QList<int>() << QList<int>({ 20 });
        QTest::newRow("write") << 21 << QList<int>() << QList<int>({ 21 });
        // Test Online has a tag but neither opens a window nor runs a modal dialog.
        QTest::newRow("test online") << 22 << QList<int>() << QList<int>();
        QTest::newRow("port") << 31 << QList<int>() << QList<int>({ 31 });
    }

    // Every command first ends editing in the channel grid (tag 10), so a cell being typed in is
    // kept before the command looks at the image. This holds even for a tag the dispatcher does
    // not know.
    void dispatcherEndsGridEditingFirst()
    {
        QFETCH(int, tag);
        QFETCH(QList<int>, created);
        QFETCH(QList<int>, modal);
        Run r(folder());
        r.main.RunCommand(tag);
        QCOMPARE(r.log.value(0), QString("end 10"));
        QCOMPARE(r.created, created);
        QCOMPARE(r.modal, modal);
        // Bringing a window up again focuses the one that exists.
        r.main.RunCommand(tag);
        QCOMPARE(r.created, created);
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // A minimised editor is restored and made active when its command runs again. A closed one is
    // made anew.
    void editorWindowsComeBackAfterClosingAndMinimising()
    {
        Run r(folder());
        r.main.RunCommand(Cmd::KeyFunction);
        QWidget *key = r.main.FindEditor(Cmd::KeyFunction);
        QMdiSubWindow *sub = r.main.Mdi->subWindowList().last();
        sub->showMinimized();
        r.main.RunCommand(Cmd::KeyFunction);
        QCOMPARE(r.main.FindEditor(Cmd::KeyFunction), key);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(r.main.Mdi->activeSubWindow(), sub);
        sub->close();
        // QTRY waits, because the closed window may be deleted only after the event loop runs.
        QTRY_VERIFY(!r.main.FindEditor(Cmd::KeyFunction));
        r.main.RunCommand(Cmd::KeyFunction);
        // The same tag was created twice: once at first, and again after the close.
        QCOMPARE(r.created, QList<int>({ 12, 12 }));
    }

    // Channel Edit first ends the grid's editing, then makes its window show the current channel.
    void channelEditShowsCurrentChannel()
    {
        Run r(folder());
        r.main.RunCommand(Cmd::ChannelEdit);
        QCOMPARE(r.log, QStringList({ "end 10", "show 11" }));
        r.log.clear();
        // The windows follow the document themselves; the tree follows its selection.
        r.document().edited(Document::Change::ChannelForm, nullptr);
        r.document().setCurrentChannel(5);
        QCOMPARE(r.main.cxTL5960->currentItem(), r.main.ChannelItem(5));
        QVERIFY(r.log.isEmpty());
    }

    // A Read that does not finish changes nothing. One that finishes drops the file name and
    // replaces every editor window.
    void completedReadReplacesEveryWindow()
    {
        Run r(folder());
        r.main.RunCommand(Cmd::OptionalFunction);
        // Marks the document as saved to x.dat, so the later empty name shows that the finished
        // Read dropped it.
        r.main.OpenDocument().saved(QStringLiteral("x.dat"));
        r.main.RunCommand(Cmd::Read); // not completed: nothing changes
        QCOMPARE(r.main.FileName(), QString("x.dat"));
        r.readCompletes = true;
        QWidget *oldGrid = r.main.FindEditor(Cmd::ChannelInfo);
        QPointer<QWidget> guard(oldGrid);
        r.main.RunCommand(Cmd::Read);
        QVERIFY(r.main.FileName().isEmpty());
        // The old grid is deleted at once, not later, because the QPointer is already null with no
        // event loop run.
        QVERIFY(guard.isNull()); // the grid went at once
        QVERIFY(!r.main.FindEditor(Cmd::OptionalFunction));
        QVERIFY(r.main.FindEditor(Cmd::ChannelInfo));
        // The optional window first, then the new grid after the Read.
        QCOMPARE(r.created, QList<int>({ 14, 10 }));
    }

    void treeDoubleClick_data()
    {
        // The codes: -1 the root, 0 no item, 1 to 16 channel items, and 100 + tag the first-level
        // item carrying that tag.
        QTest::addColumn<int>("item"); // -1 root, 0 none, 1..16 channel, 100+tag a first-level item
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QList<int>>("created");
        QTest::newRow("channel 7") << 7 << true << 7 << QList<int>({ 11 });
        // A double click on an item that is not current does nothing: the channel stays 1 and no
        // window opens.
        QTest::newRow("channel 7 not selected") << 7 << false << 1 << QList<int>();
        QTest::newRow("key function") << 112 << true << 1 << QList<int>({ 12 });
        QTest::newRow("vox function") << 113 << true << 1 << QList<int>({ 13 });
        QTest::newRow("radio information") << 115 << true << 1 << QList<int>({ 15 });
        QTest::newRow("root") << -1 << true << 1 << QList<int>();
        QTest::newRow("no item") << 0 << true << 1 << QList<int>();
    }

    // Channel 1 is current at the start, which is why the rows that run nothing expect 1.
    void treeDoubleClick()
    {
        QFETCH(int, item);
        QFETCH(bool, selectFirst);
        QFETCH(int, channel);
        QFETCH(QList<int>, created);
        Run r(folder());
        QTreeWidget *tree = r.main.cxTL5960;
        QTreeWidgetItem *target = nullptr;
        if (item == -1)
            target = tree->topLevelItem(0);
        else if (item >= 1 && item <= 16)
            target = r.main.ChannelItem(item);
        else if (item > 100)
            for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
                if (tree->topLevelItem(0)->child(i)->data(0, Qt::UserRole).toInt() == item - 100)
                    target = tree->topLevelItem(0)->child(i);
        if (selectFirst && target)
            tree->setCurrentItem(target);
        r.main.TreeDoubleClicked(target);
        QCOMPARE(r.document().currentChannel(), channel);
        QCOMPARE(r.created, created);
        // A command runs only when there is an item and it was current. Only then is the grid's
        // "end 10" in the log.
        const bool ran = target && selectFirst;
        QCOMPARE(r.log.contains("end 10"), ran);
        if (item >= 1 && item <= 16 && ran)
            QVERIFY(r.log.contains("show 11"));
    }

    // The first click makes the item current. The double click then acts on it, as treeDoubleClick
    // requires.
    void treeDoubleClickWithTheMouse()
    {
        Run r(folder());
        QTreeWidget *tree = r.main.cxTL5960;
        QTreeWidgetItem *item = r.main.ChannelItem(4);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(r.document().currentChannel(), 4);
        QVERIFY(r.main.FindEditor(Cmd::ChannelEdit));
        // The channel items hang under a parent that must be expanded for the item to be shown and
        // clicked.
        QVERIFY(item->parent()->isExpanded());
    }

    // nCool toggles the toolbar (pBar) and nBar the status bar (MainBar). The tree's hide button
    // and T4 hide and show the tree.
    void viewCommands()
    {
        Run r(folder());
        QAction *cool = r.main.action("nCool");
        QAction *bar = r.main.action("nBar");
        QVERIFY(cool->isChecked() && bar->isChecked());
        cool->trigger();
        QVERIFY(!cool->isChecked());
        QVERIFY(!r.main.pBar->isVisibleTo(&r.main));
        // The ToolBar command toggles back and updates the action's check state.
        r.main.RunCommand(Cmd::ToolBar);
        QVERIFY(cool->isChecked());
        QVERIFY(r.main.pBar->isVisibleTo(&r.main));
        bar->trigger();
        QVERIFY(!bar->isChecked());
        QVERIFY(!r.main.MainBar->isVisibleTo(&r.main));
        bar->trigger();
        QVERIFY(r.main.MainBar->isVisibleTo(&r.main));
        r.main.TreeHide->click();
        QVERIFY(!r.main.pTree->isVisibleTo(&r.main));
        r.main.action("T4")->trigger();
        QVERIFY(r.main.pTree->isVisibleTo(&r.main));
    }

    // ---- files ----

    void saveAndOpen()
    {
        Run r(folder());
        // No name yet: the save dialog; cancelling writes nothing.
        r.change();
        r.main.RunCommand(Cmd::Save);
        QCOMPARE(r.chooserForSave, QList<bool>({ true }));
        QVERIFY(r.main.FileName().isEmpty());
        QVERIFY(r.document().isModified());

        r.chosen = QStringList({ dataPath("a.dat") });
        r.main.RunCommand(Cmd::Save);
        // A data file is 448 bytes.
        QCOMPARE(QFileInfo(dataPath("a.dat")).size(), qint64(448));
        QCOMPARE(r.main.FileName(), dataPath("a.dat"));
        // Once saved, the title names the file between brackets, followed by the modified mark's
        // placeholder.
        QCOMPARE(r.main.windowTitle(), "TL-5960s [" + dataPath("a.dat") + "][*]");
        QVERIFY(!r.document().isModified());

        // Save As always asks, even with a name.
        r.chosen = QStringList({ dataPath("b.dat") });
        r.main.RunCommand(Cmd::SaveAs);
        // Three chooser calls so far: the cancelled Save, the Save to a.dat and this Save As.
        QCOMPARE(r.chooserForSave.size(), 3);
        QVERIFY(QFile::exists(dataPath("b.dat")));

        // Open brings the file's image, binding and name (the change made since is not saved).
        r.all().channelRecord(3)[0] = 0x12;
        // The queued answer No declines the save question that Open asks first.
        r.prompter.answer({ Prompt::No });
        r.chosen = QStringList({ dataPath("a.dat") });
        QWidget *grid = r.main.FindEditor(Cmd::ChannelInfo);
        r.main.RunCommand(Cmd::Open);
        // The image comes from a.dat, where record 3 is still unprogrammed (0xFF).
        QCOMPARE(r.all().channelRecord(3)[0], uint8_t(0xFF));
        QCOMPARE(r.main.FileName(), dataPath("a.dat"));
        QVERIFY(r.main.FindEditor(Cmd::ChannelInfo) != grid || r.created.contains(10));
        QCOMPARE(r.prompter.texts(), QStringList { "Do you wish to save the changes?" });
    }

    // A file that cannot be opened changes nothing: the image, its file and
    // the title stay, and the unsaved changes stay unsaved.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Each reason is a text the error message must contain.
        QTest::newRow("too short") << QByteArray(100, '\xFF') << "shorter than 448 bytes";
        // A header naming model "9999", which is in no catalogue.
        QByteArray unknown(448, '\xFF');
        // The first 16 bytes are replaced by a header naming model 9999, and the rest is left at
        // 0xFF.
        unknown.replace(0, 16, QByteArray("P9999\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16));
        QTest::newRow("unknown model") << unknown << "Model Type Wrong.";
        QByteArray garbage(448, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 151 + 7) % 256);
        QTest::newRow("garbage") << garbage << "Model Type Wrong.";
        // No file at all. The empty reason is contained in any text, so only the path is checked.
        QTest::newRow("missing") << QByteArray() << "";
        // Refused at once, never opened waiting for a writer.
        QTest::newRow("pipe") << QByteArray("FIFO") << "it is a pipe (FIFO), not a file";
        QTest::newRow("folder") << QByteArray("FOLDER") << "it is a folder, not a file";
    }

    // The image is first saved to a.dat and then changed, so a refused Open can be seen to keep
    // the file name, the bytes and the unsaved state.
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Run r(folder());
        // The window must be active for the Ctrl+S key sequence below to reach its shortcut.
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        r.chosen = QStringList({ dataPath("a.dat") });
        r.main.RunCommand(Cmd::Save); // the image now has a file
        r.change();
        const RadioImageBytes before = r.all().Bytes;
        const QString title = r.main.windowTitle();
        const QString path = dataPath("other.dat");
        if (bytes == "FIFO")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        else if (bytes == "FOLDER")
            QVERIFY(QDir().mkdir(path));
        else if (!bytes.isEmpty())
            writeFile(path, bytes);
        r.chosen = QStringList({ path });
        r.prompter.answer({ Prompt::No }); // keep the changes unsaved
        r.main.RunCommand(Cmd::Open);
        // The save question comes first, then the error.
        QCOMPARE(r.prompter.shown.size(), 2);
        const auto &shown = r.prompter.shown[1];
        // An error, titled so: never "Confirmation".
        QCOMPARE(shown.caption, QString("Error"));
        QCOMPARE(shown.kind, Prompt::Error);
        // The message names the path in the system's own separators.
        QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.text));
        QVERIFY(shown.text.contains(reason));
        QVERIFY(r.all().Bytes == before);
        QCOMPARE(r.all().ModelName, QString("TL-5960s(UHF)"));
        QCOMPARE(r.main.FileName(), dataPath("a.dat"));
        QCOMPARE(r.main.windowTitle(), title);
        QVERIFY(r.document().isModified() && r.main.isWindowModified());
        // Save goes to the file the image belongs to, without asking for a name.
        r.chooserForSave.clear();
        // Ctrl+S saves to a.dat without the chooser, so the image still belongs to a.dat after the
        // refusal.
        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+S")));
        QVERIFY(r.chooserForSave.isEmpty());
        QVERIFY(!r.document().isModified());
        // Each row leaves a file, a pipe or a folder at the path, so both kinds of removal are
        // tried.
        QFile::remove(path);
        QDir().rmdir(path);
    }

    // A name the system holds that is no UTF-8 (a file from a GBK system) saves and opens as it is.
    void nameThatIsNoUtf8()
    {
        Run r(folder());
        // The name is built from raw bytes and turned into a QString by DecodeFileName. Saving and
        // opening must map it back to exactly these bytes.
        const QByteArray bytes = QFile::encodeName(folder()) + "\xC6\xB5\xB5\xC0.dat";
        const QString path = DecodeFileName(bytes);
        r.chosen = QStringList({ path });
        r.main.RunCommand(Cmd::SaveAs);
        struct stat st {
        };
        // stat on the raw bytes proves the file was written under that exact name.
        QCOMPARE(::stat(bytes.constData(), &st), 0);
        r.chosen = QStringList({ path });
        r.main.RunCommand(Cmd::Open);
        // The image is unmodified after Save As, so Open asks nothing, and it raises no error.
        QVERIFY(r.prompter.shown.isEmpty());
        QCOMPARE(r.main.FileName(), path);
        QCOMPARE(::unlink(bytes.constData()), 0);
    }

    // The folder does not exist, so the save fails. FileSave reports false, one message names the
    // path, and the image keeps its changes and has no name.
    void failedSaveKeepsChangesAndSays()
    {
        Run r(folder());
        r.change();
        const QString bad = folder() + "no/such/folder/x.dat";
        r.chosen = QStringList({ bad });
        QVERIFY(!r.main.FileSave());
        QCOMPARE(r.prompter.shown.size(), 1);
        QVERIFY(r.prompter.shown[0].text.contains(QDir::toNativeSeparators(bad)));
        QVERIFY(r.document().isModified());
        QVERIFY(r.main.FileName().isEmpty());
    }

    // Save As that is cancelled or cannot write keeps the file the image
    // belongs to: the title still names it and Save goes there without asking.
    void saveAsKeepsTheFileWhenNothingWasSaved_data()
    {
        // An empty value cancels the chooser. Otherwise the name is joined to the test folder.
        QTest::addColumn<QString>("chosen"); // "" cancels the dialog
        QTest::newRow("cancelled") << "";
        QTest::newRow("cannot be written") << "no/such/folder/b.dat";
    }

    // Ctrl+S first saves to a.dat, then the image changes, then Save As ends without writing. The
    // image must still belong to a.dat.
    void saveAsKeepsTheFileWhenNothingWasSaved()
    {
        QFETCH(QString, chosen);
        Run r(folder());
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        r.chosen = QStringList({ dataPath("a.dat") });
        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+S")));
        r.change();
        // dataPath takes a C string, hence qPrintable.
        r.chosen = QStringList({ chosen.isEmpty() ? QString() : dataPath(qPrintable(chosen)) });
        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+A"))); // Save As
        QCOMPARE(r.chooserForSave, QList<bool>({ true, true }));
        QCOMPARE(r.main.FileName(), dataPath("a.dat"));
        QCOMPARE(r.main.windowTitle(), "TL-5960s [" + dataPath("a.dat") + "][*]");
        QVERIFY(r.document().isModified() && r.main.isWindowModified());
        // Only a failed write shows a message. A cancel shows none.
        QCOMPARE(r.prompter.shown.size(), chosen.isEmpty() ? 0 : 1);

        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+S")));
        // The second Ctrl+S does not ask for a name: the count of chooser calls stays at two.
        QCOMPARE(r.chooserForSave.size(), 2);
        QVERIFY(!r.document().isModified() && !r.main.isWindowModified());
        // A separate module reads the file, so the check sees what is on disk, not the window's
        // image.
        ImageModule saved(folder());
        saved.Image = saved.StartImage();
        QVERIFY(ReadDataFile(saved.Image, dataPath("a.dat")).ok());
        QVERIFY(DecodeChannel(saved.Image.channelRecord(2)).valid); // the change is in the file
    }

    // Another program changed the open file after it was saved here: Save
    // asks, and either adds that program's changes to the window's, replaces
    // them, or saves nothing; an unchanged file is saved without a question.
    void saveAfterAnotherProgramsChange_data()
    {
        // Whether the file changes behind the window, the answer to the question, and which
        // channels the file must hold afterwards.
        QTest::addColumn<bool>("otherChanges");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileHasOurs");
        QTest::addColumn<bool>("fileHasTheirs");
        QTest::newRow("unchanged: no question") << false << 0 << true << false;
        QTest::newRow("Yes: both kept") << true << int(Prompt::Yes) << true << true;
        QTest::newRow("No: replaced") << true << int(Prompt::No) << true << false;
        QTest::newRow("Cancel: nothing saved") << true << int(Prompt::Cancel) << false << true;
    }
    // The first Ctrl+S names merge.dat. The window then changes channel 2.
    void saveAfterAnotherProgramsChange()
    {
        QFETCH(bool, otherChanges);
        QFETCH(int, answer);
        QFETCH(bool, fileHasOurs);
        QFETCH(bool, fileHasTheirs);
        Run r(folder());
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        const QString path = dataPath("merge.dat");
        r.chosen = QStringList({ path });
        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(r.main.FileName(), path);
        r.change(2);
        if (otherChanges) {
            // A second module reads the saved file, programs channel 5 and writes it back, as
            // another program would.
            ImageModule other(folder());
            other.Image = other.StartImage();
            QVERIFY(ReadDataFile(other.Image, path).ok());
            EncodeChannelField(other.Image, 5, Field::RxFreq, QStringLiteral("462.550"));
            QVERIFY(WriteDataFile(other.Image, path).ok());
            r.prompter.answer({ answer });
        }
        QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(r.prompter.shown.size(), otherChanges ? 1 : 0);
        if (otherChanges) {
            // One Yes/No/Cancel question that names the file.
            QCOMPARE(r.prompter.shown[0].kind, int(Prompt::YesNoCancel));
            QVERIFY(r.prompter.shown[0].text.contains(QDir::toNativeSeparators(path)));
        }
        ImageModule saved(folder());
        saved.Image = saved.StartImage();
        QVERIFY(ReadDataFile(saved.Image, path).ok());
        // Yes keeps both changes, No writes only the window's, and Cancel leaves the file as the
        // other program wrote it.
        QCOMPARE(DecodeChannel(saved.Image.channelRecord(2)).valid, fileHasOurs);
        QCOMPARE(DecodeChannel(saved.Image.channelRecord(5)).valid, fileHasTheirs);
        // What the file holds the window holds, and it is saved, except after Cancel.
        QCOMPARE(DecodeChannel(r.all().channelRecord(5)).valid, answer == int(Prompt::Yes));
        // Every answer except Cancel leaves the window saved.
        QCOMPARE(r.main.isWindowModified(), answer == int(Prompt::Cancel));
        if (answer == int(Prompt::Yes)) {
            // Their changes came in as one step that Undo takes back.
            QTest::keySequence(&r.main, QKeySequence(QStringLiteral("Ctrl+Z")));
            QVERIFY(!DecodeChannel(r.all().channelRecord(5)).valid);
            QVERIFY(DecodeChannel(r.all().channelRecord(2)).valid);
        }
    }

    // An export or a printout must not land on the data file that is open,
    // by its name or another (a symbolic or a hard link): refused with a
    // message, the file as it was.
    void exportOverTheOpenFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its name") << "name";
        QTest::newRow("a symbolic link") << "symlink";
        QTest::newRow("a hard link") << "hardlink";
    }

    // The image is saved to a.dat. The export target is then a.dat itself, or other.dat made as a
    // link to it.
    void exportOverTheOpenFile()
    {
        QFETCH(QString, how);
        Run r(folder());
        r.change();
        r.chosen = QStringList({ dataPath("a.dat") });
        r.main.RunCommand(Cmd::Save);
        // The bytes of a.dat before the export, for comparison after the refusal.
        const QByteArray before = [&] {
            QFile f(dataPath("a.dat"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QCOMPARE(before.size(), 448);
        QString target = dataPath("a.dat");
        const QString other = dataPath("other.dat");
        if (how == "symlink")
            QVERIFY(QFile::link(dataPath("a.dat"), target = other));
        else if (how == "hardlink")
            QVERIFY(
                ::link(QFile::encodeName(dataPath("a.dat")).constData(), QFile::encodeName(target = other).constData())
                == 0);
        // The CSV chooser always answers the current target, which the test changes below.
        r.main.ChooseCsv = [&](bool) { return target; };
        r.main.action("nExport")->trigger();
        // The refusal names the path as it was chosen, whether the file name or a link's name.
        QCOMPARE(r.prompter.texts(),
            QStringList { target + " is the data file that is open: nothing was written. Choose another name." });
        QFile f(dataPath("a.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The open data file has the same bytes as before the refused export.
        QCOMPARE(f.readAll(), before);
        // Another name is written as ever.
        r.prompter.clear();
        target = dataPath("plan.csv");
        r.main.action("nExport")->trigger();
        QVERIFY(r.prompter.shown.isEmpty());
        QVERIFY(QFileInfo(target).size() > 0);
        QFile::remove(target);
    }

    // The save question answers Cancel to Escape: New, Open and Exit then do
    // nothing. A question that would destroy data answers No to Enter.
    void escapeAtTheSaveQuestion_data()
    {
        // The keys answer the message boxes in the order they appear. The questions are the texts
        // those boxes must show.
        QTest::addColumn<QString>("command"); // a short cut, or the menu item clicked
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("questions");
        const QString save = "Do you wish to save the changes?";
        QTest::newRow("New") << "Ctrl+N" << QList<int> { Qt::Key_Escape } << QStringList { save };
        QTest::newRow("Open") << "Ctrl+O" << QList<int> { Qt::Key_Escape } << QStringList { save };
        // Enter answers Yes to the exit question. Escape then cancels the save question, so the
        // program stays open.
        QTest::newRow("Exit") << "Ctrl+X" << QList<int> { Qt::Key_Return, Qt::Key_Escape }
                              << QStringList { "Do you wish to exit program?", save };
        // Enter at Clear Data gives No, so the model does not change and the data stays.
        QTest::newRow("model change, Enter at Clear Data")
            << "N4" << QList<int> { Qt::Key_Return } << QStringList { "Do you wish to Clear Data?" };
    }

    // The program's own message boxes are used, so the keys decide the answers as a user's would.
    void escapeAtTheSaveQuestion()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, questions);
        Run r(folder(), true);
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        // a.dat is only named, not written. After the test it still must not exist, which shows
        // that nothing was saved.
        r.main.OpenDocument().saved(dataPath("a.dat"));
        r.change();
        const RadioImageBytes before = r.all().Bytes;
        // Picks another model and confirms, so the model change goes on to the Clear Data
        // question.
        r.main.ExecDialog = [](QDialog &d) {
            auto &m = static_cast<ModelDialog &>(d);
            d.show();
            m.cbCopmut->setCurrentIndex(m.cbCopmut->findText("TL-5960s(VHF)"));
            m.btnOk->click();
            return d.result();
        };
        KeyAnswers answers(keys);
        if (command.startsWith("Ctrl+"))
            QTest::keySequence(&r.main, QKeySequence(command));
        else
            r.main.action(command)->trigger();
        QCOMPARE(answers.texts, questions);
        // Every queued key was used.
        QVERIFY(answers.keys.isEmpty());
        QVERIFY(r.main.isVisible());
        QVERIFY(r.chooserForSave.isEmpty());
        QVERIFY(r.all().Bytes == before);
        QCOMPARE(r.all().ModelName, QString("TL-5960s(UHF)"));
        QCOMPARE(r.main.FileName(), dataPath("a.dat"));
        QVERIFY(r.document().isModified() && r.main.isWindowModified());
        QVERIFY(!QFile::exists(dataPath("a.dat")));
    }

    // Without a file manager the desktop takes the folder and shows nothing:
    // the program says where the folder is, in a text the user can copy.
    void backupFolderWithoutFileManager()
    {
        // The desktop reports that it took the folder, but the fake xdg-mime names no file
        // manager. The program therefore still says where the folder is.
        Run r(folder(), true);
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        const QString backups = dataPath("backup-folder");
        writeFile(
            folder() + "SysInfo.Ini", QByteArray(SysInfo) + "BackupFolder=" + QFile::encodeName(backups) + "\r\n");
        r.main.OpenUrl = [](const QUrl &) { return true; }; // the desktop says it took it
        FakeDesktop desktop("");
        KeyAnswers answers({ Qt::Key_Return });
        r.main.action("nBackupFolder")->trigger();
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts[0].contains(backups), qPrintable(answers.texts.value(0)));
        // The message text can be selected, so the path can be copied.
        QCOMPARE(answers.selectable, QList<bool> { true });
        QVERIFY(QFileInfo(backups).isDir());
    }

    // File > Open Programming Log, by keys: no log yet says so; the log opens
    // in the desktop's program for CSV files, and without one the message
    // gives its path.
    void openProgrammingLog_data()
    {
        // Whether the log file exists, what the desktop names for CSV files, whether the log is
        // handed to the desktop, and the message expected, where %1 stands for the log's path.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("handler"); // what the desktop names for CSV files
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("no log yet") << false << QByteArray("org.example.Sheets.desktop\n") << false
                                    << "There is no programming log yet: the first write to a radio makes it (%1).";
        QTest::newRow("a program for CSV") << true << QByteArray("org.example.Sheets.desktop\n") << true << "";
        QTest::newRow("no program for CSV")
            << true << QByteArray() << false
            << "The programming log %1 could not be shown; open it yourself with this path.";
    }

    // The log's path lies under XDG_DATA_HOME, which initTestCase pointed into the test folder.
    void openProgrammingLog()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, handler);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        const QString log = ProgrammingLog::DefaultPath();
        QVERIFY2(log.startsWith(folder()), qPrintable(log));
        QFile::remove(log);
        if (exists) {
            QVERIFY(QDir().mkpath(QFileInfo(log).path()));
            // A header line is enough for the log to exist.
            writeFile(log, "Date and time,Port\r\n");
        }
        Run r(folder());
        QList<QUrl> shown;
        r.main.OpenUrl = [&](const QUrl &url) {
            shown << url;
            return true;
        };
        FakeDesktop desktop(handler);
        r.main.activateWindow();
        // Window activation is asynchronous, hence the wait. Alt+F reaches the menu bar only in
        // the active window.
        QTRY_VERIFY(r.main.isActiveWindow());
        auto *menu = r.main.findChild<QMenu *>(QStringLiteral("nFile"));
        QTest::keyClick(&r.main, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        // L is the mnemonic of "Open Programming &Log".
        QTest::keyClick(menu, Qt::Key_L); // "Open Programming &Log"
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(shown, opened ? QList<QUrl> { QUrl::fromLocalFile(log) } : QList<QUrl> {});
        // %1 in the expected message is replaced by the log's path.
        QCOMPARE(r.prompter.texts(), message.isEmpty() ? QStringList() : QStringList { message.arg(log) });
        QCOMPARE(QFileInfo::exists(log), exists); // looking makes no log
    }

    void newAsksToSave_data()
    {
        // Whether the image is changed, the answers to the save question, the name saved under,
        // whether New replaced the image, and whether a.dat exists afterwards.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unmodified") << false << QList<int>() << "" << true << false;
        QTest::newRow("no") << true << QList<int>({ Prompt::No }) << "" << true << false;
        QTest::newRow("yes, saved") << true << QList<int>({ Prompt::Yes }) << "a.dat" << true << true;
        // The user wanted the changes kept; they were not saved, so New stops.
        QTest::newRow("yes, dialog cancelled") << true << QList<int>({ Prompt::Yes }) << "" << false << false;
        QTest::newRow("cancel") << true << QList<int>({ Prompt::Cancel }) << "" << false << false;
    }

    // New asks only for a changed image. It goes on after No, or after a save that wrote the file.
    void newAsksToSave()
    {
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(QString, chosen);
        QFETCH(bool, renewed);
        QFETCH(bool, saved);
        Run r(folder());
        if (modified)
            r.change();
        r.prompter.answers = answers;
        if (!chosen.isEmpty())
            r.chosen = QStringList({ dataPath(qPrintable(chosen)) });
        r.main.RunCommand(Cmd::New);
        QCOMPARE(r.prompter.shown.size(), modified ? 1 : 0);
        if (modified) {
            QCOMPARE(r.prompter.shown[0].text, QString("Do you wish to save the changes?"));
            QCOMPARE(r.prompter.shown[0].kind, Prompt::YesNoCancel);
        }
        // Channel 2 is valid only when a change was made and New did not replace the image.
        QCOMPARE(DecodeChannel(r.all().channelRecord(2)).valid, modified && !renewed);
        QCOMPARE(r.document().isModified(), !renewed);
        QCOMPARE(r.main.isWindowModified(), !renewed);
        QCOMPARE(QFile::exists(dataPath("a.dat")), saved);
        // A renewed image gets a new grid.
        QCOMPARE(r.created.contains(Cmd::ChannelInfo), renewed); // a new grid for the new image
        // Every queued answer was used.
        QCOMPARE(r.prompter.unanswered, 0);
    }

    void closeQuery_data()
    {
        // The first question is about exiting and the second about saving. questions is how many
        // were asked.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("questions");
        QTest::newRow("no") << false << QList<int>({ Prompt::No }) << "" << false << 1;
        QTest::newRow("yes, unmodified") << false << QList<int>({ Prompt::Yes }) << "" << true << 1;
        QTest::newRow("yes, modified, no save") << true << QList<int>({ Prompt::Yes, Prompt::No }) << "" << true << 2;
        QTest::newRow("yes, modified, saved")
            << true << QList<int>({ Prompt::Yes, Prompt::Yes }) << "a.dat" << true << 2;
        QTest::newRow("yes, modified, save cancelled")
            << true << QList<int>({ Prompt::Yes, Prompt::Yes }) << "" << false << 2;
        QTest::newRow("yes, modified, cancel")
            << true << QList<int>({ Prompt::Yes, Prompt::Cancel }) << "" << false << 2;
    }

    // The settings are rewritten without DefaultLanguage, so its presence after closing shows that
    // closing wrote them.
    void closeQuery()
    {
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(QString, chosen);
        QFETCH(bool, closed);
        QFETCH(int, questions);
        writeFile(folder() + "SysInfo.Ini", "[SysInfo]\r\nCom=com3\r\nLanguage=English|Chinese\r\n");
        Run r(folder());
        // The session's port differs from the file's com3, so the file shows whether the settings
        // were written.
        r.data.Session.PortName = "COM9";
        if (modified)
            r.change();
        r.prompter.answers = answers;
        if (!chosen.isEmpty())
            r.chosen = QStringList({ dataPath(qPrintable(chosen)) });
        // close() reports whether the window accepted the close.
        QCOMPARE(r.main.close(), closed);
        QCOMPARE(r.prompter.shown.size(), questions);
        QCOMPARE(r.prompter.shown[0].text, QString("Do you wish to exit program?"));
        if (questions > 1)
            QCOMPARE(r.prompter.shown[1].text, QString("Do you wish to save the changes?"));
        // a.dat exists only when a name was chosen. A cancelled save dialog has none.
        QCOMPARE(QFile::exists(dataPath("a.dat")), !chosen.isEmpty());
        // The settings are written when, and only when, the window closes.
        const IniFile ini(folder() + "SysInfo.Ini");
        // COM9 is in the file only after a close.
        QCOMPARE(ini.readString("SysInfo", "Com", ""), closed ? QString("COM9") : QString("com3"));
        if (closed)
            QCOMPARE(ini.readString("SysInfo", "DefaultLanguage", ""), QString("0"));
    }

    // ---- model ----

    void modelChange_data()
    {
        // With changes, the Clear Data question comes first, and Yes to it is followed by the save
        // question.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("questions");
        const QString clear = "Do you wish to Clear Data?", save = "Do you wish to save the changes?";
        QTest::newRow("unmodified") << false << QList<int>() << true << QStringList();
        QTest::newRow("clear: no") << true << QList<int>({ Prompt::No }) << false << QStringList({ clear });
        QTest::newRow("clear: yes, save: no")
            << true << QList<int>({ Prompt::Yes, Prompt::No }) << true << QStringList({ clear, save });
    }

    // The dialog picks another model and band. Changing the model clears channel 1, which was
    // changed before.
    void modelChange()
    {
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(bool, changed);
        QFETCH(QStringList, questions);
        Run r(folder());
        if (modified)
            r.change(1);
        r.prompter.answers = answers;
        r.main.ExecDialog = [](QDialog &d) {
            auto &m = static_cast<ModelDialog &>(d);
            d.show();
            m.cbCopmut->setCurrentIndex(m.cbCopmut->findText("TL-5960s(VHF)"));
            m.cbPd->setCurrentIndex(m.cbPd->findText("136 - 150MHz"));
            m.btnOk->click();
            return d.result();
        };
        r.main.RunCommand(Cmd::Model);
        QCOMPARE(r.prompter.texts(), questions);
        QCOMPARE(r.all().ModelName, changed ? QString("TL-5960s(VHF)") : QString("TL-5960s(UHF)"));
        QCOMPARE(r.all().BandText, changed ? QString("136 - 150MHz") : QString("450 - 470MHz"));
        // The band code byte follows the chosen band: 0xF1 after the change, 0xF4 before.
        QCOMPARE(r.all().Bytes[Image::BandCode], changed ? uint8_t(0xF1) : uint8_t(0xF4));
        QCOMPARE(DecodeChannel(r.all().channelRecord(1)).valid, modified && !changed);
        QCOMPARE(r.document().isModified(), !changed && modified);
        // The band panel shows the band text of the model in use.
        QCOMPARE(r.main.Panel(5)->text(), r.all().BandText);
    }

    // Cancel leaves the model as it was and opens no new window.
    void modelDialogCancelChangesNothing()
    {
        Run r(folder());
        r.main.ExecDialog = [](QDialog &d) {
            auto &m = static_cast<ModelDialog &>(d);
            d.show();
            m.cbCopmut->setCurrentIndex(1);
            m.btnCancel->click();
            return d.result();
        };
        r.main.RunCommand(Cmd::Model);
        QCOMPARE(r.all().ModelName, QString("TL-5960s(UHF)"));
        QVERIFY(r.created.isEmpty());
    }

    // BindModel sets the image's model before the dialog reads it.
    void modelDialogLists()
    {
        ImageModule data(folder());
        BindModel(data.Image, 0xF7, true); // UHF, 400 - 470MHz
        ModelDialog dialog(data.Image, data.Session);
        dialog.show();
        QCOMPARE(dialog.cbCopmut->currentText(), QString("TL-5960s(UHF)"));
        QCOMPARE(dialog.cbPd->currentText(), QString("400 - 470MHz"));
        dialog.cbCopmut->setCurrentIndex(dialog.cbCopmut->findText("TL-5960s(VHF)"));
        // Choosing another model refills the band list: four entries here, with 150 - 174MHz
        // current.
        QCOMPARE(dialog.cbPd->count(), 4);
        QCOMPARE(dialog.cbPd->currentText(), QString("150 - 174MHz"));
        // The dialog was never confirmed.
        QVERIFY(!dialog.Confirmed);
    }

    // ---- language ----

    void languageChange()
    {
        // The image is changed and the optional window is open. Choosing the second language
        // translates every text and rebuilds the editor windows.
        Run r(folder());
        r.main.RunCommand(Cmd::OptionalFunction);
        r.change();
        r.main.ExecDialog = [](QDialog &d) {
            auto &l = static_cast<LanguageDialog &>(d);
            d.show();
            l.cbLanguage->setCurrentIndex(1);
            l.btnOk->click();
            return d.result();
        };
        r.main.RunCommand(Cmd::Language);
        QCOMPARE(r.data.Session.LanguageIndex, 1);
        QCOMPARE(r.data.Session.LanguageName, QString("Chinese"));
        QCOMPARE(r.data.Texts.ExitProgram, QString::fromUtf8("退出吗?"));
        QCOMPARE(r.main.action("nFile")->text(), QString::fromUtf8("文件(&F)"));
        QCOMPARE(r.main.action("N1")->text(), QString::fromUtf8("新建(&N)"));
        QCOMPARE(r.main.findChild<QToolButton *>("tbNew")->toolTip(), QString::fromUtf8("新建"));
        // The caption 信道 has no trailing space, so one space separates the number. In English the
        // caption's own trailing space gives two: "No. - " + " 2".
        QCOMPARE(r.main.ChannelItem(2)->text(0), QString::fromUtf8("信道 2"));
        QCOMPARE(r.main.cxTL5960->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("电台信息"));
        QCOMPARE(r.main.Panel(3)->text(), QString::fromUtf8("端口: ") + PortDisplayName(settledCom3()));
        QVERIFY(!r.main.FindEditor(Cmd::OptionalFunction));
        QVERIFY(r.main.FindEditor(Cmd::ChannelInfo));
        // The optional window closes and the grid is made anew, in that order.
        QCOMPARE(r.created, QList<int>({ 14, 10 }));
        // The image did not change, so its changes are still unsaved, and the title says so.
        QVERIFY(r.document().isModified());
        QVERIFY(r.main.isWindowModified());

        // And back: the first language's file puts the design texts back.
        r.main.ExecDialog = [](QDialog &d) {
            auto &l = static_cast<LanguageDialog &>(d);
            d.show();
            l.cbLanguage->setCurrentIndex(0);
            l.btnOk->click();
            return d.result();
        };
        r.main.RunCommand(Cmd::Language);
        QCOMPARE(r.main.action("nFile")->text(), QString("&File"));
        QCOMPARE(r.main.ChannelItem(2)->text(0), QString("No. -  2"));
        QCOMPARE(r.data.Texts.ExitProgram, QString("Do you wish to exit program?"));
    }

    void languageDialog_data()
    {
        // The settings, the language chosen, the display names expected in the list, and the label
        // text.
        QTest::addColumn<QByteArray>("sysInfo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("display");
        QTest::addColumn<QString>("label");
        // The settings' English key gives the display names for the English interface.
        QTest::newRow("display key of the language")
            << QByteArray(SysInfo) << 0 << "English" << QStringList({ "English", "Chinese" }) << "Language Mode: ";
        // The names in the order of the list they name: English first.
        QTest::newRow("no display key") << QByteArray("[SysInfo]\r\nLanguage=English|Chinese\r\n") << 1 << "Chinese"
                                        << QString::fromUtf8("英文|中文").split('|') << QString::fromUtf8("语言: ");
    }

    // The dialog reads the session's language list and current entry.
    void languageDialog()
    {
        QFETCH(QByteArray, sysInfo);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QStringList, display);
        QFETCH(QString, label);
        writeFile(folder() + "SysInfo.Ini", sysInfo);
        ImageModule data(folder());
        data.LoadSettingsAndTexts();
        data.Session.LanguageIndex = index;
        data.Session.LanguageName = name;
        LanguageDialog dialog(data.Session);
        dialog.show();
        QStringList shown;
        for (int i = 0; i < dialog.cbLanguage->count(); ++i)
            shown << dialog.cbLanguage->itemText(i);
        QCOMPARE(shown, display);
        QCOMPARE(dialog.cbLanguage->currentIndex(), index);
        QCOMPARE(dialog.lbName->text(), label);
        QCOMPARE(dialog.Language->count(), 2);
        // The entry already chosen changes nothing.
        dialog.btnOk->click();
        QVERIFY(!dialog.LanguageChanged);
        QCOMPARE(data.Session.LanguageName, name);
    }

    // ---- shipped language files ----

    void shippedLanguageFiles_data()
    {
        // Which shipped file, and the encoding IniFile must detect for it.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("encoding");
        QTest::newRow("English") << "English" << int(IniFile::Encoding::Utf8);
        QTest::newRow("Chinese") << "Chinese" << int(IniFile::Encoding::Utf8Bom);
    }

    // A file that lacks any Language key or any form's caption key fails, and the failing key is
    // named.
    void shippedLanguageFiles()
    {
        QFETCH(QString, language);
        QFETCH(int, encoding);
        const IniFile ini(QStringLiteral(LANG_DIR) + language + ".Ini");
        QVERIFY(ini.found());
        QCOMPARE(int(ini.encoding()), encoding);
        for (const char *key :
            { "Confirmation", "ExitProgram", "SaveProgram", "Channel", "Info", "OutRange", "Caution", "Close", "Open",
                "ComError", "ModError", "ClearData", "Modforce", "ErrRange", "ReadOk", "WriteOk", "LPortError" })
            QVERIFY2(ini.value("Language", key), key);
        for (const char *form : { "fMainFrm", "fOptFun", "fKeyFun", "fVoxFun", "fInfoMsg", "fPassWord", "fChInfo",
                 "fBInfoEdit", "fToneOption", "fSetPort", "fModel", "fReadRadio", "fWriteRadio", "fTestFrequency",
                 "fEmbeddedMessage", "fSetLanguage", "fFrmAbout" })
            QVERIFY2(ini.value(form, QString(form) + ".Caption"), form);
        // Only the English file is compared with the built-in texts.
        if (language == "English") {
            // The file mends the built-in texts' misspellings; the built-in
            // texts stay as they were for files without the key.
            LanguageTexts defaults;
            LanguageTexts loaded;
            loaded.LoadTexts(LANG_DIR, language);
            QCOMPARE(loaded.ExitProgram, defaults.ExitProgram);
            QCOMPARE(loaded.Info, defaults.Info);
            QCOMPARE(defaults.LPortError, QStringLiteral("Cannot Open Communication Port."));
            QCOMPARE(loaded.LPortError, QStringLiteral("Cannot Open Communication Port."));
            QCOMPARE(loaded.OutRange, QStringLiteral("Frequency is Out of range."));
            QCOMPARE(loaded.ErrRange, QStringLiteral("The frequency number went wrong!"));
        }
    }

    // Switching to Chinese changes every text of the main window and its
    // dialogs; switching back to English gives the design texts again.
    void shippedFilesTranslateEveryText()
    {
        // The shipped language files in a folder of their own. The editor factory returns null, so
        // only the main window and two dialogs are translated.
        QTemporaryDir dir;
        const QString f = shippedLanguages(dir);
        QVERIFY(!f.isEmpty());
        ImageModule data(f);
        data.LoadSettingsAndTexts();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.MakeEditor = [](int, const EditorContext &, QWidget *) { return nullptr; };
        main.show();
        ModelDialog model(main.OpenDocument().image(), data.Session);
        LanguageDialog language(data.Session);
        const QList<QWidget *> forms { &main, &model, &language };

        // Every named action, button and label of each form, keyed by "form/child", plus every
        // tree item keyed by its place in the tree.
        auto texts = [&] {
            QMap<QString, QString> out;
            for (QWidget *form : forms) {
                const QString p = form->objectName() + '/';
                for (QAction *a : form->findChildren<QAction *>())
                    if (!a->objectName().isEmpty() && !a->isSeparator())
                        out[p + a->objectName()] = a->text() + '|' + a->statusTip();
                for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
                    if (!b->objectName().isEmpty())
                        out[p + b->objectName()] = b->text() + '|' + b->toolTip();
                for (QLabel *l : form->findChildren<QLabel *>())
                    if (!l->objectName().isEmpty())
                        out[p + l->objectName()] = l->text();
            }
            QTreeWidgetItemIterator it(main.cxTL5960);
            // The tree's items are numbered in the iterator's order, so the English and Chinese
            // maps match item by item.
            for (int i = 0; *it; ++it, ++i)
                out[QString("tree/%1").arg(i)] = (*it)->text(0);
            return out;
        };
        // Sets the session's language, translates each form from the files and rebuilds the tree's
        // texts.
        auto translate = [&](int index, const QString &name) {
            data.Session.LanguageIndex = index;
            data.Session.LanguageName = name;
            for (QWidget *form : forms)
                TranslateForm(form, f, name, true);
            main.RefreshTreeTexts();
        };
        const auto design = texts();
        translate(1, "Chinese");
        const auto chinese = texts();
        for (auto it = design.cbegin(); it != design.cend(); ++it) {
            // Only the product name and the tree's hide button stay as they are.
            // Recent files show file names, which no language changes.
            if (it.value() == "TL-5960s" || it.key().endsWith("TreeHide") || it.key().contains("/qt_")
                || it.key().contains("/nRecent"))
                continue;
            QVERIFY2(chinese.value(it.key()) != it.value(), qPrintable(it.key() + " = " + it.value()));
        }
        translate(0, "English");
        // Every text the first translation changed must come back to its design value.
        QCOMPARE(texts(), design);
    }

    // ---- about and help ----

    void aboutBox_data()
    {
        // The language, the first label expected, and the memo built from labels 5, 6 and 7 with a
        // blank line before the last: "A\nB\n\nC".
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("memo");
        QTest::newRow("first language, translated too") << 0 << "English"
                                                        << "Line one"
                                                        << "A\nB\n\nC";
        QTest::newRow("chinese") << 1 << "Chinese" << QString::fromUtf8("第一行") << QString::fromUtf8("甲\n乙\n\n丙");
        // No file exists for this language, and the texts stay as the row expects.
        QTest::newRow("no file") << 1 << "Klingon"
                                 << "1"
                                 << "7\n8\n\n9";
    }

    // The title and the second label are the same in every language.
    void aboutBox()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, line1);
        QFETCH(QString, memo);
        ImageModule data(folder());
        data.Session.LanguageIndex = index;
        data.Session.LanguageName = name;
        AboutBox about(data.Session);
        about.show();
        QCOMPARE(about.windowTitle(), QString("TL-5960s"));
        QCOMPARE(about.Label1->text(), line1);
        QCOMPARE(about.Label2->text(), QString("2"));
        QCOMPARE(about.Memo1->toPlainText(), memo);
        QVERIFY(about.isVisible());
        // A click on the third label closes the box.
        QTest::mouseClick(about.Label3, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // The compiled help where the desktop has a viewer for it, else the
    // manual in the program's own window; a message only when it is missing.
    void help_data()
    {
        // The help files present, whether a viewer exists, the file handed to the desktop, and
        // whether the program's own help window shows.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QString>("opened"); // handed to the desktop
        QTest::addColumn<bool>("window");
        QTest::newRow("compiled help with viewer")
            << QStringList({ "TL_English.chm", "TL_English.html" }) << true << "TL_English.chm" << false;
        QTest::newRow("no viewer") << QStringList({ "TL_English.chm", "TL_English.html" }) << false << "" << true;
        QTest::newRow("only html") << QStringList({ "TL_English.html" }) << true << "" << true;
        QTest::newRow("none") << QStringList() << true << "" << false;
    }

    // Help=TL makes the file names TL_English.chm and TL_English.html for the first language. Each
    // file holds one section, so the contents list has one entry.
    void help()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, viewer);
        QFETCH(QString, opened);
        QFETCH(bool, window);
        QTemporaryDir dir;
        for (const QString &f : files)
            writeFile(dir.path() + '/' + f, "<h1>Manual</h1><h2 id=\"ports\">Ports</h2><p>Cables</p>");
        writeFile(dir.path() + "/SysInfo.Ini", "[SysInfo]\r\nHelp=TL\r\nLanguage=English|Chinese\r\n");
        ImageModule data(dir.path() + '/');
        data.LoadSettingsAndTexts();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.MakeEditor = [](int, const EditorContext &, QWidget *) { return nullptr; };
        QStringList urls;
        main.OpenUrl = [&](const QUrl &u) {
            // Records the local file handed to the desktop.
            urls << u.toLocalFile();
            return true;
        };
        // The seam answers whether the desktop has a viewer for compiled help.
        main.CompiledHelpViewer = [=] { return viewer; };
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.findChild<QToolButton *>("tbHelp")->click();
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList({ dir.path() + '/' + opened }));
        auto *help = main.findChild<HelpWindow *>("fHelp");
        QCOMPARE(help && help->isVisible(), window);
        // A message appears only when neither file could be shown.
        QCOMPARE(prompter.shown.size(), !window && opened.isEmpty() ? 1 : 0);
        if (!window && opened.isEmpty())
            QVERIFY(prompter.shown[0].text.contains(QStringLiteral("TL_English.html is missing")));
        if (window) {
            // Only the h2 heading becomes a contents entry; the h1 does not.
            QCOMPARE(help->tvContents->topLevelItemCount(), 1);
            QCOMPARE(help->tvContents->topLevelItem(0)->text(0), QStringLiteral("Ports"));
            QVERIFY(help->tbText->toPlainText().contains(QStringLiteral("Cables")));
        }
    }

    // F1 opens the shipped manual, in the language of the interface, with
    // its contents; a click on a contents entry shows that part.
    void helpWithF1_data()
    {
        // The language index, the help window's title in that language and the first contents
        // entry.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstEntry");
        QTest::newRow("English") << 0 << "Help"
                                 << "Connecting the radio";
        QTest::newRow("Chinese") << 1 << QString::fromUtf8("帮助") << QString::fromUtf8("连接电台");
    }

    // The shipped files are copied so the manual can open in either language. DefaultLanguage
    // chooses the language at start-up.
    void helpWithF1()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, firstEntry);
        QTemporaryDir dir;
        const QString f = dir.path() + '/';
        for (const char *n : { "English.Ini", "Chinese.Ini" })
            QVERIFY(QFile::copy(QStringLiteral(LANG_DIR) + n, f + n));
        for (const char *n : { "TL_English.html", "TL_Chinese.html" })
            QVERIFY(QFile::copy(QStringLiteral(HELP_DIR) + n, f + n));
        writeFile(f + "SysInfo.Ini",
            QByteArray("[SysInfo]\r\nHelp=TL\r\nLanguage=English|Chinese\r\nDefaultLanguage=")
                + QByteArray::number(index) + "\r\n");
        ImageModule data(f);
        data.LoadSettingsAndTexts();
        ScriptedPrompter prompter;
        MainWindow main(data, &prompter);
        main.MakeEditor = [](int, const EditorContext &, QWidget *) { return nullptr; };
        // No compiled help viewer, so F1 opens the program's own window.
        main.CompiledHelpViewer = [] { return false; };
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::keyClick(&main, Qt::Key_F1);
        auto *help = main.findChild<HelpWindow *>("fHelp");
        QVERIFY(help && help->isVisible());
        QVERIFY(prompter.shown.isEmpty());
        QCOMPARE(help->windowTitle(), title);
        // The shipped manual has at least eight sections.
        QVERIFY(help->tvContents->topLevelItemCount() >= 8);
        QCOMPARE(help->tvContents->topLevelItem(0)->text(0), firstEntry);
        // The last part is far down: a click on its entry scrolls there.
        QTreeWidgetItem *last = help->tvContents->topLevelItem(help->tvContents->topLevelItemCount() - 1);
        QTest::mouseClick(
            help->tvContents->viewport(), Qt::LeftButton, {}, help->tvContents->visualItemRect(last).center());
        // Scrolling may follow the click after further events, hence the wait.
        QTRY_VERIFY(help->tbText->verticalScrollBar()->value() > 0);
        // A second F1 brings the same window up again.
        QTest::keyClick(&main, Qt::Key_F1);
        // One help window, however often F1 is pressed.
        QCOMPARE(main.findChildren<HelpWindow *>().size(), 1);
    }

    // F1 in a modal dialog opens the manual at the dialog's part, in a help
    // window that takes input while the dialog is open and stays after it.
    void f1InModalDialogs_data()
    {
        // The command, the object name of the modal dialog it opens, and the contents entry that
        // F1 must select there.
        QTest::addColumn<QString>("command"); // a short cut, or the menu item clicked
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("section");
        QTest::newRow("Write To Radio") << "Ctrl+W"
                                        << "fWriteRadio"
                                        << "write";
        QTest::newRow("Communication Port") << "C2"
                                            << "fSetPort"
                                            << "connect";
        QTest::newRow("Model Information") << "N4"
                                           << "fModel"
                                           << "model";
        QTest::newRow("Program Several Radios") << "nFleet"
                                                << "fFleet"
                                                << "fleet";
    }

    // The real modal dialogs run. A timer finds the dialog once it is up, presses F1 in it, notes
    // where the help window is and what it shows, then closes the dialog with Escape.
    void f1InModalDialogs()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QFETCH(QString, section);
        // The copy fails if a file of that name is already there, so any old one is removed first.
        QFile::remove(folder() + "TL_English.html");
        QVERIFY(QFile::copy(QStringLiteral(HELP_DIR "TL_English.html"), folder() + "TL_English.html"));
        // A terminal that takes the write dialog's port and never answers.
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The pseudo-terminal gives the write dialog a port that opens but never answers, so the
        // dialog stays open for F1.
        QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        Run r(folder());
        // The port is the terminal's device path.
        r.data.Session.PortName = QString::fromLocal8Bit(::ptsname(terminal));
        r.main.RunModal = nullptr; // the real dialogs
        r.main.ExecDialog = nullptr;
        r.main.CompiledHelpViewer = [] { return false; };
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        HelpWindow *help = nullptr;
        QString current;
        bool helpOverDialog = false, scrolled = false;
        QTimer poll;
        // Polls every 20 ms, because the modal dialog runs its own event loop and the test waits
        // inside it.
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // Waits until the open modal widget is the expected dialog and visible.
            if (!modal || modal->objectName() != dialog || !modal->isVisible())
                return;
            poll.stop();
            // F1 goes to the widget that has focus, as a user's key press would.
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_F1);
            help = r.main.findChild<HelpWindow *>("fHelp");
            if (help && help->isVisible()) {
                // While the dialog is open, the help window must be a child of the dialog so it
                // can take input.
                helpOverDialog = help->parentWidget() == modal && !help->isHidden();
                if (help->tvContents->currentItem())
                    current = help->tvContents->currentItem()->data(0, Qt::UserRole).toString();
                QTRY_VERIFY(help->tbText->verticalScrollBar()->value() > 0);
                scrolled = help->tbText->verticalScrollBar()->value() > 0;
            }
            // Escape closes the dialog, so the command returns to the test.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        poll.start();
        if (command.startsWith("Ctrl+"))
            QTest::keySequence(&r.main, QKeySequence(command));
        else
            r.main.action(command)->trigger();
        ::close(terminal);
        // A stopped timer proves that the dialog was found and handled.
        QVERIFY(!poll.isActive());
        QVERIFY(help);
        QVERIFY(helpOverDialog);
        QCOMPARE(current, section);
        QVERIFY(scrolled);
        // The dialog has gone; the manual stays open, now beside the main window.
        QCOMPARE(help->parentWidget(), &r.main);
        QVERIFY(help->isVisible());
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // Enter on a tree item does what a double click does.
    void enterOnTreeItem_data()
    {
        // 0 stands for the Key Function item, the third child of the root.
        QTest::addColumn<int>("channel"); // 0: the Key Function item
        QTest::addColumn<QList<int>>("created");
        QTest::newRow("channel 7") << 7 << QList<int> { Cmd::ChannelEdit };
        QTest::newRow("Key Function") << 0 << QList<int> { Cmd::KeyFunction };
    }

    // A click makes the item current without opening anything. Enter then runs what a double click
    // runs.
    void enterOnTreeItem()
    {
        QFETCH(int, channel);
        QFETCH(QList<int>, created);
        Run r(folder());
        QVERIFY(QTest::qWaitForWindowActive(&r.main));
        QTreeWidget *tree = r.main.cxTL5960;
        QTreeWidgetItem *item = channel ? r.main.ChannelItem(channel) : r.main.cxTL5960->topLevelItem(0)->child(2);
        // Checks that the item chosen carries the tag expected, so a change in the tree's order
        // shows here.
        QCOMPARE(item->data(0, Qt::UserRole).toInt(), channel ? int(Cmd::ChannelEdit) : int(Cmd::KeyFunction));
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCOMPARE(tree->currentItem(), item);
        QVERIFY(r.created.isEmpty());
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(r.created, created);
        if (channel)
            QCOMPARE(r.document().currentChannel(), channel);
    }

    // The captions of Undo and Redo name the change in the language of the
    // moment, also for changes made before the language changed.
    void undoCaptionsFollowTheLanguage()
    {
        // Two changes, each recorded as a history step. One Undo leaves one step to undo and one
        // to redo.
        QTemporaryDir dir;
        const QString f = shippedLanguages(dir);
        QVERIFY(!f.isEmpty());
        Run r(f);
        r.change(2);
        r.main.RecordHistory();
        r.change(3);
        r.main.RecordHistory();
        r.main.action("nUndo")->trigger();
        QCOMPARE(r.main.action("nUndo")->text(), QStringLiteral("&Undo new channel 2"));
        QCOMPARE(r.main.action("nRedo")->text(), QStringLiteral("&Redo new channel 3"));
        auto choose = [&](int index) {
            r.main.ExecDialog = [index](QDialog &d) {
                auto &l = static_cast<LanguageDialog &>(d);
                d.show();
                l.cbLanguage->setCurrentIndex(index);
                l.btnOk->click();
                return d.result();
            };
            r.main.RunCommand(Cmd::Language);
        };
        // Switching to Chinese must rename both steps, though they were recorded in English.
        choose(1);
        LanguageTexts zh;
        zh.LoadTexts(f, QStringLiteral("Chinese"));
        // Text gives the loaded file's text for the key, or the fallback. The check below proves
        // the file has its own text.
        const QString newChannel = zh.Text("ChangeNewChannel", "new channel %1");
        QVERIFY(newChannel != QStringLiteral("new channel %1"));
        // The Undo caption is the translated UndoNamed pattern, filled with the change's name for
        // channel 2.
        QCOMPARE(r.main.action("nUndo")->text(), zh.Text("UndoNamed", "").arg(newChannel.arg(2)));
        QCOMPARE(r.main.action("nRedo")->text(), zh.Text("RedoNamed", "").arg(newChannel.arg(3)));
        // A language change does not touch the image's unsaved state.
        QVERIFY(r.document().isModified() && r.main.isWindowModified());
        choose(0);
        QCOMPARE(r.main.action("nUndo")->text(), QStringLiteral("&Undo new channel 2"));
    }
};

// A full application, since windows, dialogs and key events are used.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
