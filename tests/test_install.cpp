// The installed programs: cmake --install into a temporary prefix, then the
// programs run from there, the desktop files checked against each other and
// against their validators, the manual pages against --help, and the package.

#include "core/text/IniFile.h"

#include <QDirIterator>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The application id that names the installed desktop entry, icon files, metainfo file and MIME
// package file; desktopIntegration and debianPackage build each of those paths from it, so they
// must all agree.
const QString Id = QStringLiteral("io.github.tl5960s.Programmer");
// The MIME type name that the desktop entry's MimeType key and the metainfo's mediatype must list,
// and that the MIME database must give to the data files made by the command-line tool.
const QString DataType = QStringLiteral("application/x-tl5960s-data");

// The result of one child process. code stays -1 when the process does not start, runs past its
// time or crashes, so every check for 0 fails then; in the first two cases err holds the reason
// instead of the process's standard error.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs a program with the given environment and no standard input. It waits up to 10 seconds for
// the start and timeoutMs for the end, then decodes both output channels as UTF-8.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        // Killed and waited for, so the QProcess is not destroyed with its child still running;
        // the output read so far is dropped.
        p.kill();
        p.waitForFinished();
        r.err = program + QStringLiteral(": no end within the time");
        return r;
    }
    // exitCode has no meaning after a crash, so a crashed process counts as -1 rather than as its
    // last reported code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString describe(const Run &r)
{
    // The two-argument arg fills %2 and %3 in one pass, so a '%' inside the output is not taken as
    // a placeholder. For example, code 2, no output and error "bad\n" give "exit 2\nbad\n".
    return QStringLiteral("exit %1\n%2%3").arg(r.code).arg(r.out, r.err);
}

} // namespace

// Every test uses the one installation made by initTestCase. m_home stands in for the user's home
// and also holds the files the tests create.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix, m_home;
    // Filled by initTestCase; every installed program the tests run gets this environment, except
    // where a test copies and changes it.
    QProcessEnvironment m_env;

    // A path inside the temporary prefix, e.g. "share/tl5960s" gives "<prefix>/share/tl5960s".
    QString installed(const QString &relative) const { return m_prefix.path() + QLatin1Char('/') + relative; }
    QString bin(const QString &program) const { return installed(QStringLiteral("bin/") + program); }
    // A tool of the system, found on the path; empty when it is not installed.
    static QString tool(const char *name)
    {
        // Only a warning here: each caller decides, through QVERIFY2, that an empty path fails its
        // test.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty())
            qWarning("%s is not installed (scripts/setup installs it)", name);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid() && m_home.isValid());
        // Runs with the system environment because m_env is not built yet; the prefix must be
        // valid first, since its path is passed to cmake.
        const Run install = run(QStringLiteral(CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path() },
            QProcessEnvironment::systemEnvironment(), 120000);
        QVERIFY2(install.code == 0, qPrintable(describe(install)));

        // Nothing of the user's own settings or files leaks into the runs.
        m_env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the windowed program run its checks with no display.
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With HOME and XDG_CONFIG_HOME inside m_home, programFindsItsFiles can expect the
        // settings under m_home's config/tl5960s.
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        // This process's MIME database: the installed tree's type and nothing of the user's.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(installed(QStringLiteral("share"))));
        // Set with qputenv after m_env was copied, so these affect only this test process's
        // QMimeDatabase, not the programs it runs.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    }

    // Answered before Qt starts: even the program needs no display for them.
    void versionAndHelp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        for (const char *program : { "tl5960s", "tl5960s-cli", "tl5960s-sim" }) {
            const QString name = QString::fromLatin1(program);
            // Each program gets a --version row and a --help row; "expected" is only the start of
            // the output, e.g. "tl5960s-cli " followed by PROJECT_VERSION and a newline.
            QTest::addRow("%s --version", program)
                << name << "--version" << QStringLiteral("%1 %2\n").arg(name, QStringLiteral(PROJECT_VERSION));
            QTest::addRow("%s --help", program) << name << "--help" << QStringLiteral("Usage: %1 ").arg(name);
        }
    }
    void versionAndHelp()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment env = m_env;
        // QT_QPA_PLATFORM goes too, so the offscreen platform cannot hide a program that would try
        // to open a display before answering.
        for (const char *display : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(display));
        const Run r = run(bin(program), { option }, env);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // Only the start is compared because the rest of the text may change; --version must also
        // name the licence.
        QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
        if (option == QLatin1String("--version"))
            QVERIFY2(r.out.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(r.out));
        // Any warning on standard error fails the row, even with exit 0 and the right output.
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    // The command-line tool refuses a language whose file it cannot find, so
    // a Chinese printout proves it found Chinese.Ini; the refusal names the folder.
    void cliFindsLanguageFiles()
    {
        const QString data = m_home.filePath(QStringLiteral("fleet.dat"));
        // The "new" verb writes a data file that the following print can read.
        const Run made = run(bin(QStringLiteral("tl5960s-cli")), { QStringLiteral("new"), data }, m_env);
        QVERIFY2(made.code == 0, qPrintable(describe(made)));
        const Run printed = run(bin(QStringLiteral("tl5960s-cli")),
            { QStringLiteral("print"), data, m_home.filePath(QStringLiteral("fleet.pdf")), QStringLiteral("--language"),
                QStringLiteral("Chinese") },
            m_env);
        QVERIFY2(printed.code == 0, qPrintable(describe(printed)));
        // A non-empty PDF shows that the print really wrote its output, not just that it exited
        // with 0.
        QVERIFY(QFileInfo(m_home.filePath(QStringLiteral("fleet.pdf"))).size() > 0);

        const Run refused = run(bin(QStringLiteral("tl5960s-cli")),
            { QStringLiteral("print"), data, m_home.filePath(QStringLiteral("x.pdf")), QStringLiteral("--language"),
                QStringLiteral("Klingon") },
            m_env);
        // Status 2 is the one the tool gives when it refuses the language.
        QCOMPARE(refused.code, 2);
        // canonicalPath resolves any links in the temporary prefix; the refusal must name the
        // folder in that resolved form.
        const QString folder = QDir(installed(QStringLiteral("share/tl5960s"))).canonicalPath();
        QVERIFY2(refused.err.contains(folder + QStringLiteral("/Klingon.Ini")), qPrintable(refused.err));
    }

    // The tool and the virtual radio run where no widget library is
    // installed: they load none. The program itself does, which shows the
    // check reads the libraries at all.
    void widgetLibrary_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("widgets");
        QTest::newRow("tl5960s-cli") << "tl5960s-cli" << false;
        QTest::newRow("tl5960s-sim") << "tl5960s-sim" << false;
        QTest::newRow("tl5960s") << "tl5960s" << true;
    }
    void widgetLibrary()
    {
        QFETCH(QString, program);
        QFETCH(bool, widgets);
        const QString ldd = tool("ldd");
        QVERIFY2(!ldd.isEmpty(), "ldd is missing");
        // ldd lists the shared libraries the binary needs. libQt6Core must appear for the listing
        // to count, and libQt6Widgets must appear exactly when the row says so.
        const Run r = run(ldd, { bin(program) }, m_env);
        QVERIFY2(r.code == 0 && r.out.contains(QStringLiteral("libQt6Core")), qPrintable(describe(r)));
        QVERIFY2(r.out.contains(QStringLiteral("libQt6Widgets")) == widgets, qPrintable(r.out));
    }

    // The program's own check, run from the installed tree, from the build
    // folder, and from a tree that lacks a language file.
    void programFindsItsFiles_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addRow("installed") << "installed";
        QTest::addRow("build folder") << "build";
        QTest::addRow("Chinese.Ini missing") << "incomplete";
    }
    void programFindsItsFiles()
    {
        QFETCH(QString, where);
        QString program = bin(QStringLiteral("tl5960s"));
        QString folder = QDir(installed(QStringLiteral("share/tl5960s"))).canonicalPath() + QLatin1Char('/');
        // Declared at function scope so the copied tree lasts until the program has run; the other
        // rows leave it unused.
        QTemporaryDir copy;
        if (where == QLatin1String("build")) {
            // In the build folder the language files sit next to the binary in bin, so that is the
            // folder the program must report.
            program = QStringLiteral(BUILD_DIR "/bin/tl5960s");
            folder = QDir(QStringLiteral(BUILD_DIR "/bin")).canonicalPath() + QLatin1Char('/');
        } else if (where == QLatin1String("incomplete")) {
            // The copy repeats the prefix's layout, bin and share/tl5960s, so the program looks
            // for its files where an installed one would.
            QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("bin")));
            QVERIFY(QDir(copy.path()).mkpath(QStringLiteral("share/tl5960s")));
            QVERIFY(QFile::copy(program, copy.filePath(QStringLiteral("bin/tl5960s"))));
            program = copy.filePath(QStringLiteral("bin/tl5960s"));
            const QString source = folder;
            // Taken only after mkpath, because canonicalPath returns an empty string for a folder
            // that does not exist yet.
            folder = QDir(copy.filePath(QStringLiteral("share/tl5960s"))).canonicalPath() + QLatin1Char('/');
            for (const QString &name : QDir(source).entryList(QDir::Files))
                if (name != QLatin1String("Chinese.Ini"))
                    QVERIFY(QFile::copy(source + name, folder + name));
        }

        const Run r = run(program, { QStringLiteral("--check-install") }, m_env);
        // Only the tree without Chinese.Ini must end with status 1; the other two trees must pass
        // with 0.
        QVERIFY2(r.code == (where == QLatin1String("incomplete") ? 1 : 0), qPrintable(describe(r)));
        QVERIFY2(r.out.contains(QStringLiteral("Program folder: ") + folder + QLatin1Char('\n')), qPrintable(r.out));
        // The installed folder belongs to the package: settings go to the user's folder.
        const QString written = where == QLatin1String("build")
            ? folder + QStringLiteral("SysInfo.Ini")
            : m_home.filePath(QStringLiteral("config/tl5960s/SysInfo.Ini"));
        // From the build folder, settings go next to the program; from either installed tree they
        // go under the XDG_CONFIG_HOME set in initTestCase.
        QVERIFY2(
            r.out.contains(QStringLiteral("Settings written to: ") + written + QLatin1Char('\n')), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Icons: drawn\n")), qPrintable(r.out));

        // Each language's File menu as its language file has it.
        for (const QString &language : { QStringLiteral("English"), QStringLiteral("Chinese") }) {
            const QString file = folder + language + QStringLiteral(".Ini");
            // The missing file must be reported with its full path and " (missing)", and its menu
            // is not checked.
            if (where == QLatin1String("incomplete") && language == QLatin1String("Chinese")) {
                QVERIFY2(r.out.contains(QStringLiteral("Language Chinese: ") + file + QStringLiteral(" (missing)\n")),
                    qPrintable(r.out));
                continue;
            }
            // The expected caption comes from the very file the program should have read, so each
            // language is checked against its own file.
            const QString menu = IniFile(file).readString(
                QStringLiteral("fMainFrm"), QStringLiteral("nFile.Caption"), QStringLiteral("<no key>"));
            QVERIFY2(r.out.contains(QStringLiteral("Language %1: %2\n  File menu \"%3\"").arg(language, file, menu)),
                qPrintable(r.out));
            // e.g. for English: "Help English: " then the folder and "TL_English.html".
            QVERIFY2(
                r.out.contains(QStringLiteral("Help %1: %2TL_%1.html\n").arg(language, folder)), qPrintable(r.out));
        }
        // A fixed literal, not one read through IniFile, so a decoding error shared by IniFile and
        // the program would still fail here.
        if (where == QLatin1String("installed"))
            QVERIFY2(r.out.contains(QString::fromUtf8("File menu \"文件(&F)\"")), qPrintable(r.out));
    }

    // The data file type is known by content: any name, but only our files.
    void dataFileType_data()
    {
        QTest::addColumn<QString>("band"); // empty: not a data file of ours
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        // band empty means a foreign file; otherwise the tool makes the file with that band under
        // the given name.
        QTest::addRow("UHF model") << "450 - 470MHz"
                                   << "uhf.dat" << true;
        QTest::addRow("VHF model") << "136 - 174MHz"
                                   << "vhf.dat" << true;
        QTest::addRow("another name") << "450 - 470MHz"
                                      << "radio.bin" << true;
        QTest::addRow("another program's .dat") << ""
                                                << "other.dat" << false;
    }
    void dataFileType()
    {
        QFETCH(QString, band);
        QFETCH(QString, name);
        QFETCH(bool, ours);
        const QString path = m_home.filePath(name);
        if (band.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written here, not by the tool, so its bytes are not those of a data file of ours
            // even though its name ends in .dat.
            QByteArray bytes(448, '\xFF');
            bytes.replace(0, 5, "P1234");
            f.write(bytes);
        } else {
            const Run made = run(bin(QStringLiteral("tl5960s-cli")),
                { QStringLiteral("new"), QStringLiteral("--band"), band, path }, m_env);
            QVERIFY2(made.code == 0, qPrintable(describe(made)));
        }
        // mimeTypeForFile looks at both the name and the content; the "radio.bin" row passes only
        // by content, and the "other.dat" row shows the .dat name alone is not enough.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        QCOMPARE(type.name() == DataType, ours);
    }

    // The desktop entry, the metainfo, the type and the icons name each other.
    void desktopIntegration()
    {
        const QString desktop = installed(QStringLiteral("share/applications/%1.desktop").arg(Id));
        const IniFile entry(desktop);
        const auto value = [&](const char *key) {
            return entry.readString(QStringLiteral("Desktop Entry"), QString::fromLatin1(key), QString());
        };
        const QString exec = value("Exec");
        // The first word of Exec must be a program that the install put into bin.
        QVERIFY2(QFileInfo(bin(exec.section(QLatin1Char(' '), 0, 0))).isExecutable(), qPrintable(exec));
        // " %f" lets the desktop pass one file to the program.
        QVERIFY(exec.endsWith(QStringLiteral(" %f")));
        // Exactly the data type followed by ';', so exactly one type is listed.
        QCOMPARE(value("MimeType"), DataType + QLatin1Char(';'));
        // Known only through the installed share folder given in XDG_DATA_DIRS by initTestCase.
        QVERIFY(QMimeDatabase().mimeTypeForName(DataType).isValid());
        QCOMPARE(value("Icon"), Id);

        QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(Id))));
        for (int size : { 48, 256 }) {
            QImageReader icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(Id)));
            // QImageReader::size reads only the header; a missing file gives an invalid size and
            // fails the compare.
            QCOMPARE(icon.size(), QSize(size, size));
        }

        QFile metainfo(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(Id)));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QByteArray xml = metainfo.readAll();
        QVERIFY(xml.contains("<id>" + Id.toUtf8() + "</id>"));
        QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + Id.toUtf8() + ".desktop</launchable>"));
        // PROJECT_VERSION is a string literal here, joined to the pattern at compile time.
        QVERIFY(xml.contains("<release version=\"" PROJECT_VERSION "\""));
        QVERIFY(xml.contains("<mediatype>" + DataType.toUtf8() + "</mediatype>"));

        // A user prefix gets nothing that only udev or lintian would read (the package does).
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("lib/udev"))));
        // The package must still contain both; debianPackage lists them among its files.
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("share/lintian"))));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addRow("desktop-file-validate")
            << "desktop-file-validate" << QStringList { QStringLiteral("share/applications/%1.desktop").arg(Id) };
        // The last argument is a path relative to the prefix; validators makes it absolute.
        QTest::addRow("appstreamcli") << "appstreamcli"
                                      << QStringList { QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             QStringLiteral("share/metainfo/%1.metainfo.xml").arg(Id) };
    }
    void validators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        // Qualified because the QString tool fetched above hides the member function tool.
        const QString path = TestInstall::tool(tool.toLatin1().constData());
        QVERIFY2(!path.isEmpty(), qPrintable(tool + QStringLiteral(" is missing")));
        args.last() = installed(args.last());
        const Run r = run(path, args, m_env);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // Some validators report problems and still exit 0, so the word "error" on either channel
        // fails the row too.
        QVERIFY2(!r.out.contains(QStringLiteral("error")) && !r.err.contains(QStringLiteral("error")),
            qPrintable(describe(r)));
    }

    // Every verb, option and exit status that --help lists has its place in
    // the manual page, and groff reads the page without a warning.
    void manPages_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addRow("tl5960s") << "tl5960s";
        QTest::addRow("tl5960s-cli") << "tl5960s-cli";
        QTest::addRow("tl5960s-sim") << "tl5960s-sim";
    }
    void manPages()
    {
        QFETCH(QString, program);
        const QString gzip = tool("gzip"), groff = tool("groff");
        QVERIFY2(!gzip.isEmpty() && !groff.isEmpty(), "gzip and groff are needed");
        const QString page = installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
        // -dc writes the decompressed page to standard output, leaving the installed file as it
        // is.
        const Run source = run(gzip, { QStringLiteral("-dc"), page }, m_env);
        QVERIFY2(source.code == 0, qPrintable(describe(source)));
        // One long line per paragraph and no hyphenation, so words stay whole.
        QTemporaryFile troff;
        // run gives the child no standard input, so groff reads the page from a file.
        QVERIFY(troff.open());
        troff.write(source.out.toUtf8());
        troff.close();
        QProcessEnvironment c = m_env;
        c.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // -ww enables every warning, and any warning fails the check below; -P-cbou keeps bold,
        // underline and colour codes out of the text, so plain searches match.
        const Run text = run(groff,
            { QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-ww"), QStringLiteral("-P-cbou"),
                QStringLiteral("-rLL=2000n"), QStringLiteral("-rHY=0"), troff.fileName() },
            c);
        QVERIFY2(text.code == 0 && text.err.isEmpty(), qPrintable(describe(text)));
        const QString man = text.out;
        // e.g. a line "NAME" and then an indented "tl5960s-cli - ...".
        QVERIFY2(man.contains(
                     QRegularExpression(QStringLiteral("^NAME\\n\\s+%1 - ").arg(QRegularExpression::escape(program)),
                         QRegularExpression::MultilineOption)),
            qPrintable(man.left(300)));

        const Run help = run(bin(program), { QStringLiteral("--help") }, m_env);
        QCOMPARE(help.code, 0);
        QStringList missing;
        // Options anywhere in the page.
        for (const auto &m : QRegularExpression(QStringLiteral("--[a-z][a-z-]*")).globalMatch(help.out)) {
            const QString option = m.captured();
            if (!man.contains(option))
                missing << option;
        }
        // Verbs: help lines indented by two spaces, as tags of the page's paragraphs.
        const QRegularExpression verbLine(QStringLiteral("^  ([a-z][a-z-]*)"), QRegularExpression::MultilineOption);
        // e.g. the help line "  print DATA PDF" yields "print", which must begin a page line after
        // seven spaces and be followed by a space or the line's end.
        for (const auto &m : verbLine.globalMatch(help.out)) {
            const QString verb = m.captured(1);
            if (!man.contains(
                    QRegularExpression(QStringLiteral("^ {7}%1( |$)").arg(verb), QRegularExpression::MultilineOption)))
                missing << verb;
        }
        // Exit statuses, as tags of the EXIT STATUS section.
        const QString statusLine = help.out.section(QStringLiteral("Exit status:"), 1);
        // section gives the help text after "Exit status:"; it must not be empty, or no status
        // would be checked at all.
        QVERIFY(!statusLine.isEmpty());
        // The text from "EXIT STATUS" up to the next line that starts with a capital, which is the
        // next section's heading.
        const QString statusSection = man.section(QStringLiteral("EXIT STATUS\n"), 1)
                                          .section(QRegularExpression(QStringLiteral("\\n[A-Z]")), 0, 0);
        // e.g. from " 0 done, 2 refused" it takes "0" and "2": each number must follow the start,
        // a space or a comma, and come before a space and a lowercase word.
        for (const auto &m : QRegularExpression(QStringLiteral("(?:^|[ ,])(\\d+) [a-z-]")).globalMatch(statusLine)) {
            const QString status = m.captured(1);
            // \b keeps status "1" from being found in a tag "10".
            if (!statusSection.contains(
                    QRegularExpression(QStringLiteral("^ {7}%1\\b").arg(status), QRegularExpression::MultilineOption)))
                missing << QStringLiteral("exit status ") + status;
        }
        // All gaps are reported together, e.g. "tl5960s-cli(1) lacks: --band, exit status 2".
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1(1) lacks: %2").arg(program, missing.join(", "))));
    }

    // The Debian package: its fields and the files a desktop needs.
    void debianPackage()
    {
        const QString dpkgDeb = tool("dpkg-deb");
        QVERIFY2(!dpkgDeb.isEmpty(), "dpkg-deb is needed");
        QTemporaryDir out;
        // Up to five minutes, with the system environment; -B puts the package in a temporary
        // folder, so one left by an earlier run cannot be counted below.
        const Run cpack = run(QStringLiteral(CPACK_COMMAND),
            { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path() },
            QProcessEnvironment::systemEnvironment(), 300000);
        QVERIFY2(cpack.code == 0, qPrintable(describe(cpack)));
        const QStringList debs = QDir(out.path()).entryList({ QStringLiteral("tl5960s_*.deb") });
        // Exactly one package, so the name checked below is certain.
        QCOMPARE(debs.size(), 1);
        const QString deb = out.filePath(debs.first());

        // dpkg-deb -f prints each named field as a "Field: value" line.
        const Run fields = run(dpkgDeb,
            { QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
                QStringLiteral("Section"), QStringLiteral("Depends") },
            m_env);
        QCOMPARE(fields.code, 0);
        QVERIFY2(fields.out.contains(QStringLiteral("Package: tl5960s\n")), qPrintable(fields.out));
        QVERIFY2(fields.out.contains(QStringLiteral("Version: " PROJECT_VERSION "\n")), qPrintable(fields.out));
        QVERIFY2(fields.out.contains(QStringLiteral("Section: hamradio\n")), qPrintable(fields.out));
        // From shlibdeps, and the plug-ins Qt loads at run time.
        for (const char *dependency : { "libqt6core6", "libqt6widgets6", "libqt6serialport6", "qt6-qpa-plugins" })
            QVERIFY2(fields.out.contains(QString::fromLatin1(dependency)), qPrintable(fields.out));

        // --contents prints one line per entry: permissions, owner/group, size, date and time,
        // then the path.
        const Run contents = run(dpkgDeb, { QStringLiteral("--contents"), deb }, m_env);
        QCOMPARE(contents.code, 0);
        // The path must follow a space and end its line, so a longer path that starts the same
        // cannot stand in for it.
        for (const QString &file : { QStringLiteral("./usr/bin/tl5960s"), QStringLiteral("./usr/bin/tl5960s-cli"),
                 QStringLiteral("./usr/share/tl5960s/Chinese.Ini"), QStringLiteral("./usr/share/tl5960s/SysInfo.Ini"),
                 QStringLiteral("./usr/share/applications/%1.desktop").arg(Id),
                 QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(Id),
                 QStringLiteral("./usr/share/mime/packages/%1.xml").arg(Id),
                 QStringLiteral("./usr/share/man/man1/tl5960s-cli.1.gz"),
                 QStringLiteral("./usr/lib/udev/rules.d/70-tl5960s-cables.rules"),
                 QStringLiteral("./usr/share/lintian/overrides/tl5960s"),
                 QStringLiteral("./usr/share/doc/tl5960s/copyright") })
            QVERIFY2(contents.out.contains(QStringLiteral(" ") + file + QLatin1Char('\n')), qPrintable(file));
        // Debian's own checks: no error and no warning.
        const QString lintian = tool("lintian");
        QVERIFY2(!lintian.isEmpty(), "lintian is needed");
        // --fail-on makes lintian's exit status non-zero when it reports any error or warning.
        const Run lint = run(lintian, { QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb },
            QProcessEnvironment::systemEnvironment(), 300000);
        QVERIFY2(lint.code == 0, qPrintable(describe(lint)));

        // Owned by root and not writable by others, as lintian wants.
        QVERIFY2(!contents.out.contains(
                     QRegularExpression(QStringLiteral("^(.{5}|.{8})w"), QRegularExpression::MultilineOption)),
            qPrintable(contents.out));
        // The earlier pattern looks for 'w' at column 5 or 8 of the permission string, the group
        // and others write bits; for example "-rw-rw-r--" fails. This one requires every line's
        // second field to be root/root.
        QVERIFY2(!contents.out.contains(
                     QRegularExpression(QStringLiteral("^\\S+ (?!root/root)"), QRegularExpression::MultilineOption)),
            qPrintable(contents.out));
    }
};

// The test process needs no GUI application of its own; every windowed run happens in a child
// process.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
