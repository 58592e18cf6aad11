// INI files, the settings file, the language list and the message texts.

#include "CoreFixture.h"
#include "core/session/Settings.h"
#include "core/text/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Tests run in turn on one object, and initTestCase runs first. Every later path derived from the
// user's home therefore lies inside m_home.
class TestI18n : public QObject
{
    Q_OBJECT

    static void write(const QString &path, const QByteArray &bytes)
    {
        // Writes the bytes over the file. A failed open fails the running test, but only returns
        // from this helper.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Makes path a file nobody but its owner may read (mode 0200). Root reads
    // anything, so as root the file goes to user 65534 and the test acts as
    // that user (euid) until the returned guard ends.
    struct AsOrdinaryUser {
        // True only while the effective user is 65534. back() clears it only when the switch back
        // to root succeeds.
        bool switched = false;
        void back()
        {
            if (switched && ::seteuid(0) == 0)
                switched = false;
        }
        // The destructor restores root even when a failed check leaves the test early.
        ~AsOrdinaryUser() { back(); }
    };
    static bool unreadable(const QString &folder, const QString &path, AsOrdinaryUser &user)
    {
        const QByteArray name = QFile::encodeName(path);
        // Mode 0200 lets the owner write the file but not read it.
        if (::chmod(name.constData(), 0200) != 0)
            return false;
        // Not root: the mode alone keeps the owner from reading.
        if (::geteuid() != 0)
            return true;
        // The temporary folder is opened to everyone so user 65534 can reach the file. That user
        // then owns the file and still cannot read it under mode 0200.
        if (::chmod(QFile::encodeName(folder).constData(), 0777) != 0 || ::chown(name.constData(), 65534, 65534) != 0)
            return false;
        // When the switch fails the helper returns false, and the caller's QVERIFY fails instead
        // of testing a file that root can still read.
        user.switched = ::seteuid(65534) == 0;
        return user.switched;
    }

    // The user's folders of this run, apart from any other test program's:
    // the settings the tests save there never meet another run's.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // With HOME and XDG_CONFIG_HOME inside m_home, QStandardPaths places the user's config
        // location in this run's folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    }
    // A caption named in a message or a report loses its access key, in
    // either language's form; a doubled "&" is a real one.
    void captionsWithoutAccessKeys_data()
    {
        // For example, "扫描添加(&S)" loses the whole "(&S)" suffix, a colon after that suffix stays,
        // and "R&&D" keeps a single "&".
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << "Sc&rambler"
                                 << "Scrambler";
        QTest::newRow("first letter") << "&VOX Function"
                                      << "VOX Function";
        QTest::newRow("Chinese") << "扫描添加(&S)"
                                 << "扫描添加";
        QTest::newRow("Chinese, colon after") << "其他设备(&D)："
                                              << "其他设备：";
        QTest::newRow("doubled") << "R&&D"
                                 << "R&D";
        QTest::newRow("none") << "Clew Voice"
                              << "Clew Voice";
    }
    void captionsWithoutAccessKeys()
    {
        QFETCH(QString, caption);
        QTEST(LanguageTexts::WithoutAccessKey(caption), "name");
    }

    void iniValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Every row is checked against the fixed file that iniValues loads.
        QTest::addColumn<QString>("expected"); // "<missing>" for no value
        QTest::newRow("plain") << "Main"
                               << "Name"
                               << "Value";
        QTest::newRow("case-insensitive names") << "mAIN"
                                                << "nAME"
                                                << "Value";
        // The file's "  Spaced  =   a b   " gives "a b": name and value are trimmed, and the inner
        // space is kept.
        QTest::newRow("trimmed") << "Main"
                                 << "Spaced"
                                 << "a b";
        // Quotes are removed after trimming and keep the spaces inside them.
        QTest::newRow("double quotes stripped") << "Main"
                                                << "Quoted"
                                                << " kept inside ";
        QTest::newRow("single quotes stripped") << "Main"
                                                << "Single"
                                                << "x";
        // A lone opening quote stays part of the value.
        QTest::newRow("unmatched quote kept") << "Main"
                                              << "Half"
                                              << "\"open";
        // "Empty=" gives an empty string, not a missing value.
        QTest::newRow("empty value is empty") << "Main"
                                              << "Empty"
                                              << "";
        QTest::newRow("missing key") << "Main"
                                     << "Nope"
                                     << "<missing>";
        // A line starting with ';' is a comment, so ";Hidden" is no key.
        QTest::newRow("comment is no key") << "Main"
                                           << ";Hidden"
                                           << "<missing>";
        QTest::newRow("other section") << "Other"
                                       << "Name"
                                       << "Second";
        // The file has Twice=first, Twice=second and TWICE=third. The first line wins, whatever
        // the case of the name looked up.
        QTest::newRow("first of duplicates") << "Main"
                                             << "Twice"
                                             << "first";
        QTest::newRow("duplicate in other case") << "Main"
                                                 << "twice"
                                                 << "first";
        // The line is split at its first '=' only.
        QTest::newRow("equals in value") << "Main"
                                         << "Expr"
                                         << "a=b";
    }
    void iniValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        IniFile ini;
        // CRLF lines, a leading comment and two sections, shared by every data row.
        ini.loadBytes(
            "; leading comment\r\n[Main]\r\nName=Value\r\n  Spaced  =   a b   \r\nQuoted=\" kept inside \"\r\n"
            "Single='x'\r\nHalf=\"open\r\nEmpty=\r\n;Hidden=1\r\nTwice=first\r\nTwice=second\r\nTWICE=third\r\n"
            "Expr=a=b\r\n[Other]\r\nName=Second\r\n");
        const auto v = ini.value(section, key);
        // value() returns an optional that is empty when the key is absent.
        QCOMPARE(v.value_or(QStringLiteral("<missing>")), expected);
        // The section read whole (as the language texts are) holds each key
        // once, whatever its case, with the value read alone.
        QStringList found;
        // entries() yields key and value pairs. Matching keys are gathered without regard to case,
        // to check that duplicates appear once with the first value.
        for (const auto &[k, value] : ini.entries(section))
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                found << value;
        QCOMPARE(found, expected == QLatin1String("<missing>") ? QStringList() : QStringList { expected });
    }

    void longValueCut()
    {
        IniFile ini;
        ini.loadBytes("[S]\nK=" + QByteArray(3000, 'x') + "\n");
        // 3000 characters in the file are cut to 2047 when read.
        QCOMPARE(ini.value(QStringLiteral("S"), QStringLiteral("K"))->size(), 2047);
    }

    void writeOneKey()
    {
        IniFile ini;
        const QByteArray original = "; settings\r\n[SysInfo]\r\nCom=Com1\r\nHelp=TL\r\n\r\n[Other]\r\nX=1\r\n";
        ini.loadBytes(original);
        // Lookup ignores case, so "sysinfo" and "COM" replace the Com line. The line is rewritten
        // with the caller's spelling, COM, while the header stays [SysInfo].
        ini.writeString(QStringLiteral("sysinfo"), QStringLiteral("COM"), QStringLiteral("COM4"));
        // A new key in an existing section goes after that section's last key, before the blank
        // line that ends it.
        ini.writeString(QStringLiteral("SysInfo"), QStringLiteral("PicID"), QStringLiteral("0"));
        // A new section is appended after a blank line at the end.
        ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
        // The output starts with the UTF-8 byte order mark and uses CRLF. The leading comment and
        // all untouched lines are kept.
        QCOMPARE(ini.toBytes(),
            QByteArray("\xEF\xBB\xBF; settings\r\n[SysInfo]\r\nCOM=COM4\r\nHelp=TL\r\nPicID=0\r\n\r\n[Other]\r\nX=1\r\n"
                       "\r\n[New]\r\nKey=v\r\n"));
    }

    // A carriage return left at a line's end (found by the fuzzer): what is written reads back the same.
    void strayCarriageReturn()
    {
        IniFile ini;
        // The key line ends in CR CR LF, and the comment ends in CR CR with no LF at all.
        ini.loadBytes("[S]\nK=v\r\r\n; note\r\r");
        const QByteArray written = ini.toBytes();
        // Each ending becomes a single CRLF and the stray CRs are gone.
        QCOMPARE(written, QByteArray("\xEF\xBB\xBF[S]\r\nK=v\r\n; note\r\n"));
        IniFile back;
        back.loadBytes(written);
        // Loading and saving the written bytes again gives the same bytes, so the written form is
        // stable.
        QCOMPARE(back.toBytes(), written);
    }

    // A file with more than one byte order mark (found by the fuzzer): the
    // first section is found, and each save writes the same bytes again.
    void severalByteOrderMarks_data()
    {
        QTest::addColumn<int>("marks");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void severalByteOrderMarks()
    {
        QFETCH(int, marks);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("SysInfo.Ini"));
        // Two or three marks stand before the first section.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF").repeated(marks) + "[SysInfo]\r\nCom=COM3\r\n";
        write(p, bytes);
        // Three rounds of loading and saving, each reading what the last round wrote. An unchanged
        // file is written back byte for byte, marks included.
        for (int save = 0; save < 3; ++save) {
            const IniFile ini(p);
            QCOMPARE(
                ini.readString(QStringLiteral("SysInfo"), QStringLiteral("Com"), QString()), QStringLiteral("COM3"));
            QVERIFY(ini.save(p));
            QCOMPARE(read(p), bytes);
        }
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        // "中文" in each encoding.
        QTest::newRow("gbk") << QByteArray("[S]\r\nK=\xD6\xD0\xCE\xC4\r\n") << int(IniFile::Encoding::Gb18030)
                             << "中文";
        // The same text as UTF-8 bytes without a mark is reported as Utf8.
        QTest::newRow("utf-8") << QByteArray("[S]\r\nK=\xE4\xB8\xAD\xE6\x96\x87\r\n") << int(IniFile::Encoding::Utf8)
                               << "中文";
        // With a leading mark the encoding is Utf8Bom.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[S]\r\nK=\xE4\xB8\xAD\xE6\x96\x87\r\n")
                                   << int(IniFile::Encoding::Utf8Bom) << "中文";
        // The GBK bytes of "英9" are valid UTF-8 too: without a mark they read as UTF-8 ...
        QTest::newRow("gbk that is utf-8") << QByteArray("[S]\r\nK=\xD3\xA2\x39\r\n") << int(IniFile::Encoding::Utf8)
                                           << QString::fromUtf8("\xD3\xA2\x39");
        // ... and with the mark the program writes they read as written.
        QTest::newRow("marked utf-8 of gbk-like text")
            << QByteArray("\xEF\xBB\xBF[S]\r\nK=\xE8\x8B\xB1\x39\r\n") << int(IniFile::Encoding::Utf8Bom) << "英9";
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("x.Ini"));
        write(p, bytes);
        IniFile ini(p);
        // The encoding detected when the file was loaded.
        QTEST(int(ini.encoding()), "encoding");
        // Lower-case names still find [S] and K.
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QString()), text);
        // Writing gives UTF-8 with a mark, every other line as it was, and reads back the same.
        ini.writeString(QStringLiteral("S"), QStringLiteral("Com"), QStringLiteral("COM2"));
        QVERIFY(ini.save(p));
        // The existing line is converted to UTF-8 and the new key is appended to [S].
        QCOMPARE(read(p), QByteArray("\xEF\xBB\xBF[S]\r\nK=") + text.toUtf8() + "\r\nCom=COM2\r\n");
        const IniFile back(p);
        // A reloaded file reports the mark the save wrote.
        QCOMPARE(int(back.encoding()), int(IniFile::Encoding::Utf8Bom));
        QCOMPARE(back.readString(QStringLiteral("s"), QStringLiteral("k"), QString()), text);
    }

    // SplitList splits on '|' without trimming. For example, "a||b" gives a, an empty entry and b.
    // One final bar adds no entry, so "|" gives a single empty entry and "" gives none.
    void splitList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("two") << "Chinese|English" << QStringList { "Chinese", "English" };
        QTest::newRow("not trimmed") << " a | b" << QStringList { " a ", " b" };
        QTest::newRow("empty between") << "a||b" << QStringList { "a", "", "b" };
        QTest::newRow("final bar") << "a|b|" << QStringList { "a", "b" };
        QTest::newRow("empty") << "" << QStringList {};
        QTest::newRow("only bar") << "|" << QStringList { "" };
    }
    void splitList()
    {
        QFETCH(QString, value);
        QTEST(SplitList(value), "entries");
    }

    // Each row's file is written into an empty folder; an empty "file" value writes nothing. The
    // defaults are Com1, index 0, English, TL and picture 1.
    void settings_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no settings file
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("help");
        QTest::addColumn<int>("picture");
        QTest::newRow("no file") << QByteArray() << "Com1" << 0 << "English"
                                 << "TL" << 1;
        // Language=English|Chinese with DefaultLanguage=1 names Chinese, and PicID=7 gives
        // PictureId 8.
        QTest::newRow("english first, index 1")
            << QByteArray("[SysInfo]\nCom=com4\nDefaultLanguage=1\nLanguage=English|Chinese\nHelp=XY\nPicID=7\n")
            << "com4" << 1 << "Chinese"
            << "XY" << 8;
        // Values that are not integers leave both defaults in place.
        QTest::newRow("not integers") << QByteArray("[SysInfo]\nDefaultLanguage=abc\nPicID=x\n") << "Com1" << 0
                                      << "English"
                                      << "TL" << 1;
        // An index outside the list is kept as read, and the language name is empty.
        QTest::newRow("index past list") << QByteArray("[SysInfo]\nDefaultLanguage=5\n") << "Com1" << 5 << ""
                                         << "TL" << 1;
        QTest::newRow("negative index") << QByteArray("[SysInfo]\nDefaultLanguage=-1\n") << "Com1" << -1 << ""
                                        << "TL" << 1;
        // PictureId is PicID + 1: the largest int (and anything beyond an int) counts as no number.
        QTest::newRow("largest PicID") << QByteArray("[SysInfo]\nPicID=2147483647\n") << "Com1" << 0 << "English"
                                       << "TL" << 1;
        // 2147483646 + 1 = 2147483647, the largest int.
        QTest::newRow("PicID below it") << QByteArray("[SysInfo]\nPicID=2147483646\n") << "Com1" << 0 << "English"
                                        << "TL" << 2147483647;
        // -2147483648 + 1 = -2147483647.
        QTest::newRow("smallest PicID") << QByteArray("[SysInfo]\nPicID=-2147483648\n") << "Com1" << 0 << "English"
                                        << "TL" << -2147483647;
        // Both numbers are beyond an int, so both keep their defaults; 4294967297 is not wrapped
        // round to 1.
        QTest::newRow("beyond int") << QByteArray("[SysInfo]\nPicID=99999999999\nDefaultLanguage=4294967297\n")
                                    << "Com1" << 0 << "English"
                                    << "TL" << 1;
    }
    void settings()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        // The trailing slash is needed because folder and file names are joined by plain
        // concatenation.
        const QString folder = dir.path() + QLatin1Char('/');
        if (!file.isEmpty())
            write(folder + QStringLiteral("SysInfo.Ini"), file);
        // The module for that folder; LoadSettings fills its Session.
        ImageModule dm(folder);
        LoadSettings(dm.Session);
        QTEST(dm.Session.PortName, "port");
        QTEST(dm.Session.LanguageIndex, "index");
        QTEST(dm.Session.LanguageName, "language");
        QTEST(dm.Session.HelpPrefix, "help");
        QTEST(dm.Session.PictureId, "picture");
    }

    void saveSettings()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        ImageModule dm(folder);
        LoadSettings(dm.Session);
        dm.Session.PortName = QStringLiteral("COM3");
        dm.Session.LanguageIndex = 1;
        // PictureId 1, loaded without a file, is written as PicID=0: the stored number is one
        // less.
        QVERIFY(SaveSettings(dm.Session));
        // A new file holds only the three keys written at exit.
        QCOMPARE(read(folder + QStringLiteral("SysInfo.Ini")),
            QByteArray("\xEF\xBB\xBF[SysInfo]\r\nCom=COM3\r\nDefaultLanguage=1\r\nPicID=0\r\n"));

        // An existing GBK file keeps its other keys and becomes UTF-8 with a mark.
        write(folder + QStringLiteral("SysInfo.Ini"),
            "[SysInfo]\r\nCom=Com1\r\nLanguage=English|Chinese\r\nChinese=\xD3\xA2\xCE\xC4|\xD6\xD0\xCE\xC4\r\nPicID="
            "41\r\n");
        LoadSettings(dm.Session);
        // PicID=41 loads as PictureId 42.
        QCOMPARE(dm.Session.PictureId, 42);
        // The save keeps the key order, writes PicID back as 41, appends the absent
        // DefaultLanguage and converts the GBK values to UTF-8.
        QVERIFY(SaveSettings(dm.Session));
        QCOMPARE(read(folder + QStringLiteral("SysInfo.Ini")),
            QByteArray("\xEF\xBB\xBF[SysInfo]\r\nCom=Com1\r\nLanguage=English|Chinese\r\nChinese="
                       "\xE8\x8B\xB1\xE6\x96\x87|\xE4\xB8\xAD\xE6\x96\x87\r\nPicID=41\r\nDefaultLanguage=0\r\n"));
    }

    // An installed program cannot write its own folder: settings go to the user's folder and come back from there.
    void unwritableProgramFolder()
    {
        // QStandardPaths test mode keeps the user's config location apart from the real one.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = QStringLiteral("/nonexistent-program-folder/");
        // For a folder that cannot be written, the settings path lies outside that folder.
        const QString user = Settings::WritePath(folder);
        QVERIFY(!user.startsWith(folder));
        // Removed first, so a file left by an earlier test cannot supply the port.
        QFile::remove(user);
        ImageModule dm(folder);
        LoadSettings(dm.Session);
        dm.Session.PortName = QStringLiteral("COM9");
        QVERIFY(SaveSettings(dm.Session));
        ImageModule again(folder);
        LoadSettings(again.Session);
        // The second module finds the saved port in the user's file.
        QCOMPARE(again.Session.PortName, QStringLiteral("COM9"));
        QFile::remove(user);
    }

    // Installed programs take their files from ../share/tl5960s; programs in a
    // build folder from their own folder. The installed folder is never written,
    // even when it could be (an administrator's run).
    void programFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed under a prefix") << true;
        QTest::newRow("build folder") << false;
    }
    void programFolder()
    {
        QFETCH(bool, installed);
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir prefix;
        // bin always exists under the prefix; share/tl5960s is created only in the installed case.
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        const QString share = prefix.path() + QStringLiteral("/share/tl5960s/");
        if (installed)
            QVERIFY(QDir().mkpath(share));
        const QString bin = prefix.path() + QStringLiteral("/bin");
        const QString folder = Settings::ProgramFolder(bin);
        // Installed: the canonical share folder. Otherwise: the bin folder as given. Both end in a
        // slash.
        QCOMPARE(folder, installed ? QDir(share).canonicalPath() + QLatin1Char('/') : bin + QLatin1Char('/'));
        QCOMPARE(Settings::IsInstalledFolder(folder), installed);

        const QString user
            = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/SysInfo.Ini");
        QFile::remove(user);
        // The folder's own file holds Com2, which the first load reads because no user file
        // exists.
        write(folder + QStringLiteral("SysInfo.Ini"), "[SysInfo]\r\nCom=Com2\r\n");
        ImageModule dm(folder);
        LoadSettings(dm.Session);
        QCOMPARE(dm.Session.PortName, QStringLiteral("Com2"));
        dm.Session.PortName = QStringLiteral("COM7");
        QVERIFY(SaveSettings(dm.Session));
        // Installed: the share file keeps Com2 and the save creates the user file. Otherwise: the
        // folder file is rewritten and no user file appears.
        QCOMPARE(read(folder + QStringLiteral("SysInfo.Ini")).contains("COM7"), !installed);
        QCOMPARE(QFile::exists(user), installed);
        ImageModule again(folder);
        LoadSettings(again.Session);
        // Both ways the next load finds COM7, so in the installed case the user's file wins over
        // the folder's Com2.
        QCOMPARE(again.Session.PortName, QStringLiteral("COM7"));
        QFile::remove(user);
    }

    void languageList()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        ImageModule dm(folder);
        LoadSettings(dm.Session);
        // display starts with one entry, to show that ReadLanguageList appends rather than
        // replacing.
        QStringList display { QStringLiteral("kept") }, files;
        ReadLanguageList(dm.Session, display, files);
        // Without a settings file the list is the shipped file's: English first.
        QCOMPARE(files, (QStringList { "English", "Chinese" }));
        QCOMPARE(display, (QStringList { "kept", "English", "Chinese" }));

        write(folder + QStringLiteral("SysInfo.Ini"),
            "[SysInfo]\r\nLanguage=English|Chinese\r\nEnglish=English|Chinese\r\nDefaultLanguage=0\r\n");
        LoadSettings(dm.Session);
        // Both lists are emptied, so only this call's entries are compared.
        display.clear();
        files.clear();
        ReadLanguageList(dm.Session, display, files);
        QCOMPARE(dm.Session.LanguageName, QStringLiteral("English"));
        QCOMPARE(display, (QStringList { "English", "Chinese" }));
    }

    void texts()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // The folder has no English.Ini, so the texts are the English ones built into the program.
        LanguageTexts t;
        t.LoadTexts(folder, QStringLiteral("English"));
        QCOMPARE(t.ExitProgram, QStringLiteral("Do you wish to exit program?"));
        QCOMPARE(t.Info, QStringLiteral(" Information"));
        QCOMPARE(t.LPortError, QStringLiteral("Cannot Open Communication Port."));

        // Section and key names are in lower case and still match; Caution is present but empty.
        write(folder + QStringLiteral("Chinese.Ini"),
            "[language]\r\nreadok=\xB6\xC1\xC8\xA1\xCD\xEA\xB3\xC9\r\nCaution=\r\n");
        t.LoadTexts(folder, QStringLiteral("Chinese"));
        QCOMPARE(t.ReadOk, QStringLiteral("读取完成"));
        // An empty value replaces the English text with an empty one. WriteOk, absent from the
        // file, keeps its English text.
        QCOMPARE(t.Caution, QString());
        QCOMPARE(t.WriteOk, QStringLiteral("Writing Completed."));

        // A translation that lost a placeholder still shows what the placeholder carries.
        write(folder + QStringLiteral("Short.Ini"),
            "[Language]\r\nFileError=\xE6\x96\x87\xE4\xBB\xB6 %1\r\nOne=%2 only\r\nNone=nothing\r\n");
        t.LoadTexts(folder, QStringLiteral("Short"));
        // The translation "文件 %1" lost its %2, so the unused argument is appended after a space.
        QCOMPARE(t.Text("FileError", "%1: %2").arg(QStringLiteral("/x.dat"), QStringLiteral("why")),
            QStringLiteral("文件 /x.dat why"));
        // "%2 only" has one placeholder left; the unused first argument is appended, giving "b
        // only a".
        QCOMPARE(t.Text("One", "%1 and %2").arg(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b only a"));
        // With no placeholder at all, the three arguments are appended in order.
        QCOMPARE(t.Text("None", "%1, %2%3").arg(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")),
            QStringLiteral("nothing a b c"));
        // Without placeholders in the default, the translation stands alone.
        QCOMPARE(t.Text("None", "no placeholder"), QStringLiteral("nothing"));

        // A language without the section brings every text back to English.
        write(folder + QStringLiteral("Bare.Ini"), "[Other]\r\nReadOk=x\r\n");
        // A file with no [Language] section leaves every text English, even the ReadOk that
        // [Other] holds.
        t.LoadTexts(folder, QStringLiteral("Bare"));
        QCOMPARE(t.ReadOk, QStringLiteral("Reading Completed."));
        QCOMPARE(t.Caution, QStringLiteral("Caution"));
    }

    // A settings file that is there but cannot be used (damaged, too large, a
    // folder, unreadable) gives the shipped defaults, English first, names
    // itself, and is never saved over.
    void unusableSettings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("binary bytes") << QStringLiteral("binary");
        QTest::newRow("over 1 MiB") << QStringLiteral("large");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("mode 0200") << QStringLiteral("unreadable");
    }
    void unusableSettings()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("SysInfo.Ini");
        // These contents would select Chinese and COM7 if they were used; the checks show the
        // defaults instead.
        const QByteArray chosen = "[SysInfo]\r\nLanguage=Chinese|English\r\nDefaultLanguage=0\r\nCom=COM7\r\n";
        AsOrdinaryUser user;
        if (kind == QLatin1String("binary")) {
            // The settings text followed by a NUL and other binary bytes.
            write(path, chosen + QByteArray("\0\x01\x02garbage\xFF", 11));
        } else if (kind == QLatin1String("large")) {
            // One byte past 1 MiB of comment characters after the settings.
            write(path, chosen + QByteArray((1 << 20) + 1, ';'));
        } else if (kind == QLatin1String("folder")) {
            // A folder stands where the file would be.
            QVERIFY(QDir().mkdir(path));
        }
        if (kind == QLatin1String("unreadable"))
            write(path, chosen);
        const QByteArray before = read(path); // as written, read before the file is closed to this user
        if (kind == QLatin1String("unreadable")) {
            // As root, the test acts as user 65534 from here until user.back() or the guard's
            // destructor.
            QVERIFY(unreadable(dir.path(), path, user));
        }
        ImageModule dm(folder);
        dm.LoadSettingsAndTexts();
        // SettingsProblem names the file and gives a reason.
        QCOMPARE(dm.SettingsProblem.path, path);
        QVERIFY(!dm.SettingsProblem.reason.isEmpty());
        QCOMPARE(dm.Session.LanguageName, QStringLiteral("English"));
        QCOMPARE(dm.Session.PortName, QStringLiteral("Com1"));
        QVERIFY2(dm.SettingsWarning().contains(path), qPrintable(dm.SettingsWarning()));
        dm.Session.PortName = QStringLiteral("COM3");
        QString error;
        // Saving fails and its error names the file, so the unusable file is not written over.
        QVERIFY(!SaveSettings(dm.Session, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        // SaveTransferChecks refuses to save as well.
        QVERIFY(!SaveTransferChecks(folder, false, false));
        // Back to root, so the mode can be restored and the file compared.
        user.back();
        if (kind == QLatin1String("unreadable")) // opened again to compare it, by whoever runs the test
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        // The file's bytes are unchanged.
        QCOMPARE(read(path), before);
        QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
    }

    // An unusable language file is named, and the texts are the English file's.
    void unusableLanguageFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("binary bytes") << QStringLiteral("binary");
        QTest::newRow("over 1 MiB") << QStringLiteral("large");
        QTest::newRow("mode 0200") << QStringLiteral("unreadable");
    }
    void unusableLanguageFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // English.Ini has its own ReadOk, so fallback texts from this file can be told apart from
        // the built-in English.
        write(folder + QStringLiteral("English.Ini"), "[Language]\r\nReadOk=Read, from the English file.\r\n");
        const QString path = folder + QStringLiteral("Chinese.Ini");
        const QByteArray chinese = "[Language]\r\nReadOk=\xE8\xAF\xBB\xE5\x8F\x96\xE5\xAE\x8C\xE6\x88\x90\r\n";
        AsOrdinaryUser user;
        // Valid text followed by a NUL and an escape byte.
        if (kind == QLatin1String("binary"))
            write(path, chinese + QByteArray("\0\x1B", 2));
        else if (kind == QLatin1String("large"))
            write(path, chinese + QByteArray((1 << 20) + 1, ';'));
        else {
            write(path, chinese);
            QVERIFY(unreadable(dir.path(), path, user));
        }
        // The settings choose Chinese, index 1.
        write(folder + QStringLiteral("SysInfo.Ini"), "[SysInfo]\r\nLanguage=English|Chinese\r\nDefaultLanguage=1\r\n");
        ImageModule dm(folder);
        dm.LoadSettingsAndTexts();
        // The language name stays Chinese even though its file is unusable.
        QCOMPARE(dm.Session.LanguageName, QStringLiteral("Chinese"));
        QCOMPARE(dm.LanguageProblem.path, path);
        QCOMPARE(dm.Texts.ReadOk, QStringLiteral("Read, from the English file."));
        QVERIFY2(dm.LanguageWarning().contains(path), qPrintable(dm.LanguageWarning()));
        // The settings file itself was fine, so there is no settings warning.
        QVERIFY(dm.SettingsWarning().isEmpty());
    }
};

// No GUI application is built, since these tests show no widgets.
QTEST_GUILESS_MAIN(TestI18n)
#include "test_i18n.moc"
