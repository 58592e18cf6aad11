// Files that are saved whole or not at all (a full disk, a failing write),
// paths that are no regular files, and file names that are no UTF-8.

#include "AsOtherUser.h"
#include "CoreFixture.h"
#include "ScriptedPrompter.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// Returns the whole file, or an empty array when it cannot be opened; callers check for a
// non-empty result before using it as a baseline.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every name in a folder as the system holds it, hidden ones included.
QList<QByteArray> names(const QString &folder)
{
    QList<QByteArray> out;
    // Reads the raw directory entries rather than going through QDir, so names that are not UTF-8
    // come back as their exact bytes.
    if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                out.append(e->d_name);
        ::closedir(d);
    }
    // Sorted bytewise so two listings taken at different times compare equal whatever order
    // readdir gave; a folder that cannot be opened yields an empty list.
    std::sort(out.begin(), out.end());
    return out;
}

// A 64 KiB file system of its own (root only, as in CI), filled to the last byte on request.
class SmallDisk
{
public:
    // On any failure `why` holds the reason and mounted() stays false; each caller skips its test
    // then.
    SmallDisk()
    {
        if (::geteuid() != 0) {
            why = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        // The tmpfs is mounted over the temporary folder itself, and size=64k caps it so it can be
        // filled in a moment.
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") != 0) {
            why = QStringLiteral("cannot mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    // The destructor body runs before the members are destroyed, so the unmount comes before m_dir
    // removes the folder; MNT_DETACH lets the unmount go through even while a file there is open.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes a filler file until the disk refuses one more byte.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray chunk(4096, 'x');
        // 4096-byte chunks take most of the space quickly; a partial write returns a positive
        // count, so the loop only stops when write returns -1.
        while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) { }
        // Single bytes then take whatever room the last chunk could not use.
        while (::write(fd, "x", 1) > 0) { }
        // errno is read before close, which may overwrite it; only ENOSPC counts as full, and any
        // other failure returns false.
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Empty while the disk is mounted; otherwise the reason to give QSKIP.
    QString why;

private:
    // The mount point: QTemporaryDir creates the folder before the constructor body mounts over
    // it.
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// m_dir lives as long as the test object and is shared by every test function; notRegularFiles and
// sizeLimits put their files in it.
class TestFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs after every test function, passed or failed, and turns off any injected write failure,
    // so a failure set by one row never reaches the next test.
    void cleanup() { SafeFileTesting::injectWriteFailure(0, 0); }

    // A save that cannot land (a full disk, or a file the user protected:
    // mode 0444 in a writable folder) leaves the old file byte for byte, no
    // temporary file, and a message naming file and reason; for the library's
    // saves and the tool's set and print alike.
    void unsavable_data()
    {
        // Four targets crossed with two causes: eight rows in all.
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("writeProtected"); // else a full disk
        for (const bool writeProtected : { false, true }) {
            const char *cause = writeProtected ? "write-protected" : "full disk";
            QTest::addRow("data file, %s", cause) << "data" << writeProtected;
            QTest::addRow("settings file, %s", cause) << "settings" << writeProtected;
            QTest::addRow("tool's set, %s", cause) << "set" << writeProtected;
            QTest::addRow("tool's print, %s", cause) << "print" << writeProtected;
        }
    }
    void unsavable()
    {
        QFETCH(QString, what);
        QFETCH(bool, writeProtected);
        QTemporaryDir plain;
        // Constructed only for the full-disk rows; the write-protected rows need no root and use a
        // plain folder.
        std::optional<SmallDisk> disk;
        if (!writeProtected) {
            disk.emplace();
            if (!disk->mounted())
                QSKIP(qPrintable(QStringLiteral("no full disk to test on: ") + disk->why));
        }
        const QString folder = writeProtected ? plain.path() : disk->path();
        // The module is bound to the test folder, so the settings it loads and saves live there.
        BoundModule dm(0xF7, folder + QLatin1Char('/'));
        const QString data = folder + QStringLiteral("/f.dat");
        // Written first: it is the old content of the data target, and the file the tool's set and
        // print read.
        QVERIFY(WriteDataFile(dm.Image, data).ok());
        const QString target = what == QLatin1String("settings") ? folder + QStringLiteral("/SysInfo.Ini")
            : what == QLatin1String("print")                     ? folder + QStringLiteral("/f.pdf")
                                                                 : data;
        if (what == QLatin1String("settings")) {
            if (writeProtected && ::geteuid() != 0)
                QSKIP("an ordinary user's settings go to the user's own folder when the program folder's file is "
                      "write-protected: only root meets the protected file");
            // Settings written by hand and then loaded, so the session matches the file before it
            // is changed.
            QVERIFY(writeBytes(target, "[SysInfo]\r\nCom=COM1\r\nDefaultLanguage=0\r\nPicID=0\r\nHelp=TL\r\n"));
            LoadSettings(dm.Session);
        } else if (what == QLatin1String("print")) {
            QVERIFY(writeBytes(target, "an older printout"));
        }
        // Baseline taken before protecting or filling; it must be non-empty for the final
        // comparison to prove anything.
        const QByteArray before = fileBytes(target);
        QVERIFY(!before.isEmpty());
        // Protection and filling come only after every setup write, since those writes still have
        // to land.
        if (writeProtected)
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else
            QVERIFY(disk->fill());
        // Taken after fill(), so the filler file belongs to the expected listing; any extra name
        // afterwards is a temporary file left behind.
        const QList<QByteArray> listing = names(folder);

        QString message;
        if (what == QLatin1String("data")) {
            // A changed channel, so the refused save has new content to write.
            EncodeChannelField(dm.Image, 1, 0, QStringLiteral("451.12500"));
            const FileResult r = WriteDataFile(dm.Image, target);
            QCOMPARE(int(r.status), int(FileResult::IoError));
            message = DescribeFileResult(r, target, dm.Texts);
        } else if (what == QLatin1String("settings")) {
            // Likewise a changed port, so the settings save has something new to write.
            dm.Session.PortName = QStringLiteral("COM7");
            QVERIFY(!SaveSettings(dm.Session, &message));
        } else {
            // The tool runs as a separate process; exit code 3 is what these tests expect when its
            // save fails.
            QProcess p;
            p.start(QStringLiteral(CLI_PATH),
                what == QLatin1String("set") ? QStringList { "set", data, "1", "rx", "451.125" }
                                             : QStringList { "print", data, target });
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), 3);
            message = QString::fromUtf8(p.readAllStandardError());
        }
        // For a full disk the reason is the system's own ENOSPC text, as strerror gives it in this
        // process.
        const QString reason = writeProtected ? QStringLiteral("the file is write-protected: you may not change it")
                                              : QString::fromLocal8Bit(std::strerror(ENOSPC));
        // The message has to name both the file and the reason.
        QVERIFY2(message.contains(target) && message.contains(reason), qPrintable(message));
        // The old file must be intact byte for byte, and the folder must hold exactly the names it
        // held before the save.
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(names(folder), listing);
    }

    // The reasons of file errors in the user's language: the program's own and the system's.
    void reasonsInChinese_data()
    {
        // Each row pairs a reason with its expected Chinese text; the last row has no translation
        // and must come back unchanged.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("write-protected") << QString::fromLatin1(FileReason::ReadOnly) << "文件受写保护：您无权修改它";
        QTest::newRow("no space") << QString::fromLocal8Bit(std::strerror(ENOSPC)) << "设备上没有空间";
        QTest::newRow("permission") << QString::fromLocal8Bit(std::strerror(EACCES)) << "权限不够";
        QTest::newRow("not a folder") << QString::fromLocal8Bit(std::strerror(ENOTDIR)) << "不是目录";
        QTest::newRow("no such file") << QString::fromLocal8Bit(std::strerror(ENOENT)) << "没有这个文件或目录";
        QTest::newRow("anything else as the system says") << QStringLiteral("Unknown error 999") << "Unknown error 999";
    }
    void reasonsInChinese()
    {
        QFETCH(QString, reason);
        LanguageTexts chinese;
        chinese.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        // LocalFileReason looks the reason up in the loaded texts.
        QTEST(LocalFileReason(reason, chinese), "chinese");
    }

    // Every system reason a file, a serial port or a pipe can give reads in
    // Chinese in the Chinese interface, and as the system words it in English.
    void systemReasons_data()
    {
        // Each row is named by the system's text for its error number.
        QTest::addColumn<int>("error");
        const int errors[] = { EACCES, ENOENT, ENOSPC, EROFS, ENAMETOOLONG, EISDIR, EBUSY, EIO, ELOOP, ENOTDIR, EDQUOT,
            EFBIG, EPERM, EBADF, EPIPE, ENODEV, EINTR, EAGAIN, EINVAL, ENXIO, EMFILE, ENFILE, ETXTBSY, EEXIST, EXDEV,
            ENOTEMPTY, ENOMEM, ESPIPE, ENOTTY, EMLINK, ESTALE, ENOLCK, EDEADLK, EOPNOTSUPP, EOVERFLOW, ETIMEDOUT,
            ENOSYS, ENOMEDIUM, ECANCELED, EPROTO, EREMOTEIO, ENOBUFS, EUCLEAN, EFAULT, EHOSTDOWN, ENOTCONN };
        for (const int e : errors)
            QTest::addRow("%s", std::strerror(e)) << e;
    }
    void systemReasons()
    {
        QFETCH(int, error);
        const QString system = QString::fromLocal8Bit(std::strerror(error));
        LanguageTexts chinese, english;
        chinese.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        english.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("English"));
        // The translation must differ from the system's words.
        const QString zh = LocalFileReason(system, chinese);
        // Chinese words only ("ioctl" is the name of the call).
        QVERIFY2(zh != system
                && !QString(zh).remove(QLatin1String("ioctl")).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
            qPrintable(zh));
        // The English texts give the system's words back unchanged.
        QCOMPARE(LocalFileReason(system, english), system);
        // The texts the program has without a language file are the system's too.
        QCOMPARE(LocalFileReason(system, LanguageTexts()), system);
    }

    // A write that fails half-way (the disk itself, not its space) is reported the same way.
    void injectedWriteFailure_data()
    {
        QTest::addColumn<QString>("what");
        // With after = 0 the first byte already fails; 200 fails part-way through a data file.
        QTest::addColumn<qint64>("after"); // bytes written before the failure
        QTest::newRow("data file, first byte") << "data" << qint64(0);
        QTest::newRow("data file, half-way") << "data" << qint64(200);
        QTest::newRow("settings file") << "settings" << qint64(10);
    }
    void injectedWriteFailure()
    {
        QFETCH(QString, what);
        QFETCH(qint64, after);
        // A fresh folder for each row, so the listing holds only this row's files.
        QTemporaryDir dir;
        BoundModule dm(0xF7, dir.path() + QLatin1Char('/'));
        const bool data = what == QLatin1String("data");
        const QString target = dir.filePath(data ? QStringLiteral("f.dat") : QStringLiteral("SysInfo.Ini"));
        // Baseline save with no failure injected yet.
        if (data)
            QVERIFY(WriteDataFile(dm.Image, target).ok());
        else
            QVERIFY(SaveSettings(dm.Session));
        const QByteArray before = fileBytes(target);
        const QList<QByteArray> listing = names(dir.path());

        // From here each save fails with EIO once `after` bytes are written, until the failure is
        // reset.
        SafeFileTesting::injectWriteFailure(after, EIO);
        // Both session and image change; only the one this row saves matters, and its change makes
        // the retried save differ from the baseline.
        dm.Session.PortName = QStringLiteral("COM9");
        EncodeChannelField(dm.Image, 2, 0, QStringLiteral("460.00000"));
        QString message;
        if (data) {
            const FileResult r = WriteDataFile(dm.Image, target);
            QVERIFY(!r.ok());
            message = DescribeFileResult(r, target, dm.Texts);
        } else {
            QVERIFY(!SaveSettings(dm.Session, &message));
        }
        QVERIFY2(message.contains(target) && message.contains(QString::fromLocal8Bit(std::strerror(EIO))),
            qPrintable(message));
        // Old file intact and the same names as before: the half-written temporary file is gone.
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(names(dir.path()), listing);

        // The next save, on a sound disk, lands.
        SafeFileTesting::injectWriteFailure(0, 0);
        if (data)
            QVERIFY(WriteDataFile(dm.Image, target).ok());
        else
            QVERIFY(SaveSettings(dm.Session));
        // A difference from the baseline shows the retried save carried the change; the unchanged
        // listing shows it left no temporary file.
        QVERIFY(fileBytes(target) != before);
        QCOMPARE(names(dir.path()), listing);
    }

    // A pipe, a folder or a device is refused at once, never opened waiting for a writer.
    void notRegularFiles_data()
    {
        // "fifo" and "folder" are names resolved in m_dir below; the device row is an absolute
        // path used as given.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chinese"); // the message in the shipped Chinese language file
        QTest::newRow("pipe") << "fifo"
                              << "pipe (FIFO)"
                              << "这是管道（FIFO），不是文件";
        QTest::newRow("folder") << "folder"
                                << "folder"
                                << "这是文件夹，不是文件";
        QTest::newRow("device") << "/dev/null"
                                << "device"
                                << "这是设备或其他特殊文件，不是普通文件";
    }
    void notRegularFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        if (path == QLatin1String("fifo")) {
            path = m_dir.filePath(path);
            // m_dir lives as long as the test object, so the fifo may already exist; EEXIST is
            // accepted.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 || errno == EEXIST);
        } else if (path == QLatin1String("folder")) {
            path = m_dir.filePath(path);
            QVERIFY(QDir().mkpath(path));
        }
        BoundModule dm;
        // Snapshot used to check that a refused read leaves the image untouched.
        const RadioImageBytes image = dm.Image.Bytes;
        // The clock spans the reads and writes below; opening a FIFO for reading blocks until a
        // writer comes, so finishing within 2 s shows no path waited.
        QElapsedTimer clock;
        clock.start();
        const FileResult read = ReadDataFile(dm.Image, path);
        QCOMPARE(int(read.status), int(FileResult::IoError));
        QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
        QCOMPARE(dm.Image.Bytes, image);
        QFETCH(QString, chinese);
        LanguageTexts texts;
        texts.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        const QString message = DescribeFileResult(read, path, texts);
        // The message begins with the native path and ends with the Chinese reason.
        QVERIFY2(message.startsWith(QDir::toNativeSeparators(path)) && message.endsWith(chinese), qPrintable(message));
        // The write is refused for the same reason as the read.
        const FileResult written = WriteDataFile(dm.Image, path);
        QCOMPARE(int(written.status), int(FileResult::IoError));
        QVERIFY2(written.reason.contains(reason), qPrintable(written.reason));
        IniFile ini;
        // The settings reader both fails and reports that no file was found.
        QVERIFY(!ini.load(path));
        QVERIFY(!ini.found());
        QVERIFY(clock.elapsed() < 2000);
        struct stat st {
        };
        // A save that replaced the path by renaming would leave a regular file here.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(!S_ISREG(st.st_mode)); // still what it was
    }

    // One size limit per kind of file: a file up to it is read whole, one byte
    // more is refused with a reason naming the limit, never read in part.
    void sizeLimits_data()
    {
        // Each kind has a row at its limit and one a byte past it; the english and chinese columns
        // are read only for refused rows.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("english"); // the reason when refused
        QTest::addColumn<QString>("chinese");
        const QString data = QStringLiteral("it is longer than 448 bytes, so it is no data file of this radio");
        const QString csv = QStringLiteral("it is larger than 16 MiB, the most this program imports from a CSV file");
        const QString ini
            = QStringLiteral("it is larger than 1 MiB, the most this program reads from a settings or language file");
        QTest::newRow("data file") << int(FileKind::Data) << qint64(448) << data
                                   << QStringLiteral("文件长于 448 字节，不是本电台的数据文件");
        QTest::newRow("data file and one byte")
            << int(FileKind::Data) << qint64(449) << data << QStringLiteral("文件长于 448 字节，不是本电台的数据文件");
        // 16 << 20 is 16777216 and 1 << 20 is 1048576, both within int before the cast to qint64.
        QTest::newRow("CSV of 16 MiB") << int(FileKind::Csv) << qint64(16 << 20) << csv
                                       << QStringLiteral("文件大于 16 MiB，超过本程序导入 CSV 文件的上限");
        QTest::newRow("CSV of 16 MiB and one byte") << int(FileKind::Csv) << (qint64(16 << 20) + 1) << csv
                                                    << QStringLiteral("文件大于 16 MiB，超过本程序导入 CSV 文件的上限");
        QTest::newRow("INI of 1 MiB") << int(FileKind::Ini) << qint64(1 << 20) << ini
                                      << QStringLiteral("文件大于 1 MiB，超过本程序读取设置文件或语言文件的上限");
        QTest::newRow("INI of 1 MiB and one byte")
            << int(FileKind::Ini) << (qint64(1 << 20) + 1) << ini
            << QStringLiteral("文件大于 1 MiB，超过本程序读取设置文件或语言文件的上限");
    }
    void sizeLimits()
    {
        QFETCH(int, kind);
        QFETCH(qint64, size);
        const QString path = m_dir.filePath(QStringLiteral("sized"));
        // A valid start, so only the size can be the reason.
        BoundModule dm;
        // Each content is a valid start of its kind.
        QByteArray bytes = kind == int(FileKind::Data) ? EncodeDataFile(dm.Image, QDateTime::currentDateTime())
            : kind == int(FileKind::Csv)               ? QByteArray("Location,Frequency\n1,451.125\n")
                                                       : QByteArray("[SysInfo]\r\nCom=ttyS1\r\n");
        // Padded to exactly `size`; the data row needs the encoded file to be at most 448 bytes.
        // Data is padded with 0xFF, text with newlines.
        bytes += QByteArray(size - bytes.size(), kind == int(FileKind::Data) ? '\xFF' : '\n');
        QVERIFY(writeBytes(path, bytes));
        // The limit comes from the library, so the rows check that a size at the limit fits and
        // one byte more does not.
        const bool fits = size <= FileSizeLimit(FileKind(kind));

        // The "old" placeholder shows that a refused read clears the output rather than leaving
        // stale bytes in it.
        QByteArray read = "old";
        QString reason;
        QCOMPARE(ReadRegularFile(path, FileKind(kind), &read, &reason), fits);
        QCOMPARE(read, fits ? bytes : QByteArray());
        if (!fits) {
            QTEST(reason, "english");
            LanguageTexts texts;
            texts.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
            QTEST(LocalFileReason(reason, texts), "chinese");
        }

        // The readers on top: a data file opens or is refused whole; a settings
        // file too large reads as empty and is never saved over.
        if (kind == int(FileKind::Data)) {
            // Byte 40 is changed in memory: a successful read replaces it with the file's byte 40,
            // while a refused one, e.g. of the 449-byte file, leaves 0x12 and the rest as they
            // were.
            dm.Image.Bytes[40] = 0x12;
            const RadioImageBytes changed = dm.Image.Bytes;
            const FileResult r = ReadDataFile(dm.Image, path);
            QCOMPARE(r.ok(), fits);
            if (fits)
                QCOMPARE(dm.Image.Bytes[40], uint8_t(bytes[40]));
            else
                QCOMPARE(dm.Image.Bytes, changed);
            if (!fits)
                QCOMPARE(DescribeFileResult(r, path, dm.Texts), path + QStringLiteral(": ") + reason);
        } else if (kind == int(FileKind::Ini)) {
            // A file that is too large reads as empty, so Com is empty instead of "ttyS1".
            IniFile ini(path);
            QCOMPARE(ini.readString(QStringLiteral("SysInfo"), QStringLiteral("Com"), QString()),
                fits ? QStringLiteral("ttyS1") : QString());
            // After a write into that empty view, the save is refused with the English reason and
            // the file keeps its bytes.
            ini.writeString(QStringLiteral("SysInfo"), QStringLiteral("Com"), QStringLiteral("ttyS2"));
            QString error;
            QCOMPARE(ini.save(path, &error), fits);
            if (!fits) {
                QTEST(error, "english");
                QCOMPARE(fileBytes(path), bytes);
            }
        }
    }

    // Names go to the system as they came: UTF-8 as Qt has it, other bytes each as one escape.
    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // utf8 tells whether the bytes are valid UTF-8 that Qt decodes without loss.
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ascii") << QByteArray("fleet-1.dat") << true;
        QTest::newRow("chinese") << QByteArray("\xE9\xA2\x91\xE9\x81\x93.dat") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x93\xBB.dat") << true;
        QTest::newRow("latin-1") << QByteArray("caf\xE9.dat") << false;
        QTest::newRow("gbk") << QByteArray("\xC6\xB5\xB5\xC0.dat") << false;
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                      "b")
                                        << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80x") << false;
        QTest::newRow("cut at the end") << QByteArray("x\xE4\xB8") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        // All 128 bytes from 0x80 to 0xFF in order.
        QTest::newRow("every high byte") << [] {
            QByteArray all;
            for (int b = 0x80; b <= 0xFF; ++b)
                all += char(b);
            return all;
        }() << false;
    }
    void fileNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString name = DecodeFileName(bytes);
        // Every row must make the round trip through DecodeFileName and EncodeFileName.
        QCOMPARE(EncodeFileName(name), bytes);
        // Valid UTF-8 decodes as Qt decodes it; for other bytes the name holds no replacement
        // character, so no byte is lost in decoding.
        if (utf8)
            QCOMPARE(name, QFile::decodeName(bytes));
        else
            QVERIFY(!name.contains(QChar(QChar::ReplacementCharacter)));
        // Qt's decode followed by this encode gives the bytes back only for the UTF-8 rows.
        QCOMPARE(EncodeFileName(QFile::decodeName(bytes)) == bytes, utf8);

        // And the file functions use them: a data file under that name reads back.
        QTemporaryDir dir;
        // The path is built in bytes and then decoded, so the name reaches the system as the row's
        // exact bytes followed by ".dat".
        const QString path = DecodeFileName(QFile::encodeName(dir.path()) + '/' + bytes + ".dat");
        BoundModule dm;
        QVERIFY(WriteDataFile(dm.Image, path).ok());
        // A single name shows that no temporary file was left.
        QVERIFY(names(dir.path()).size() == 1);
        struct stat st {
        };
        // stat on the raw bytes confirms the file exists under exactly those bytes.
        QCOMPARE(::stat((QFile::encodeName(dir.path()) + '/' + bytes + ".dat").constData(), &st), 0);
        QVERIFY(ReadDataFile(dm.Image, path).ok());
    }

    // A save killed between writing and renaming left its hidden temporary
    // file: a later save in that folder removes it, and only it: never a
    // name of the user's, one another save is writing (locked) or may have
    // just made (under a minute old).
    void leftoverTemporaryFiles()
    {
        QTemporaryDir dir;
        BoundModule dm;
        const QString target = dir.filePath(QStringLiteral("f.dat"));
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        // These match the pattern a save clears: a leading dot, ".tl5960s-save-", six characters,
        // ".tmp".
        const QList<QByteArray> leftovers { ".tl5960s-save-a1B2c3.tmp", ".tl5960s-save-XXXXXX.tmp" };
        // Each of these misses that pattern somewhere: another prefix, a short middle, a trailing
        // '~', "keep" for "save", or no leading dot.
        const QList<QByteArray> others { ".f.dat.tmp-backup", ".f.dat.tmp-a1B2c3", ".tl5960s-save-short.tmp",
            ".tl5960s-save-a1B2c3.tmp~", ".tl5960s-keep-a1B2c3.tmp", "tl5960s-save-a1B2c3.tmp" };
        // Both match the pattern; only the young one's fresh time and the busy one's lock protect
        // them.
        const QByteArray young = ".tl5960s-save-YOUNG0.tmp", busy = ".tl5960s-save-BUSY00.tmp";
        for (const QByteArray &name : leftovers + others + QList<QByteArray> { young, busy })
            QVERIFY(writeBytes(dir.filePath(QString::fromLatin1(name)), "half a save"));
        // All but the young one were left two minutes ago.
        const struct timespec old[2] = { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
        // utimensat sets access and modification times 120 s back; the young file keeps its
        // current time.
        for (const QByteArray &name : leftovers + others + QList<QByteArray> { busy })
            QCOMPARE(
                ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), old, 0),
                0);
        // The busy file is opened and locked exclusively, as a save still writing it would hold
        // it.
        const int busyFd
            = ::open(QFile::encodeName(dir.filePath(QString::fromLatin1(busy))).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(busyFd >= 0 && ::flock(busyFd, LOCK_EX) == 0);

        // This save does the clearing while the lock is still held.
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        ::close(busyFd);
        // Expected result: the others, young, busy and f.dat remain, and both leftovers are gone.
        QList<QByteArray> expected = others + QList<QByteArray> { young, busy, "f.dat" };
        std::sort(expected.begin(), expected.end());
        QCOMPARE(names(dir.path()), expected);
    }

    // The temporary name is short: a name of the system's full length saves.
    void longNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        // Sizes: 251 + 4 = 255 bytes, 82 × 3 + 4 = 250 bytes, and 1 + 250 + 4 = 255 bytes.
        QTest::newRow("255 bytes") << QByteArray(251, 'n') + ".dat";
        QTest::newRow("82 Chinese characters") << QString(82, QChar(0x4E2D)).toUtf8() + ".dat"; // 250 bytes
        QTest::newRow("hidden, 255 bytes") << "." + QByteArray(250, 'h') + ".dat";
    }
    void longNames()
    {
        QFETCH(QByteArray, name);
        // Guards the arithmetic of the rows.
        QVERIFY(name.size() >= 250 && name.size() <= 255);
        QTemporaryDir dir;
        const QString path = DecodeFileName(QFile::encodeName(dir.path()) + '/' + name);
        BoundModule dm;
        const FileResult first = WriteDataFile(dm.Image, path);
        QVERIFY2(first.ok(), qPrintable(first.reason));
        // Flipping one bit makes the second write a replacement with new content.
        dm.Image.Bytes[0x20] ^= 0x01;
        const FileResult second = WriteDataFile(dm.Image, path); // a replace, not a first write
        QVERIFY2(second.ok(), qPrintable(second.reason));
        // Only the long name remains, with no temporary file beside it.
        QCOMPARE(names(dir.path()), QList<QByteArray> { name });
        QCOMPARE(fileBytes(path).at(0x20), char(dm.Image.Bytes[0x20]));
    }

    // What the user set on a file outlives a save: every name of it, where a
    // link points, its extended attributes and its ACL.
    void whatTheUserSetIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("hard link") << QStringLiteral("hard");
        QTest::newRow("symbolic link") << QStringLiteral("symbolic");
        QTest::newRow("dangling symbolic link") << QStringLiteral("dangling");
        QTest::newRow("extended attribute") << QStringLiteral("xattr");
        QTest::newRow("ACL") << QStringLiteral("acl");
    }
    void whatTheUserSetIsKept()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        BoundModule dm;
        // f.dat always holds the content; saved is the name the save is given, g.dat for the link
        // rows.
        const QString file = dir.filePath(QStringLiteral("f.dat")), other = dir.filePath(QStringLiteral("g.dat"));
        const QByteArray fileName = QFile::encodeName(file), otherName = QFile::encodeName(other);
        QString saved = file; // the name the save is given
        QByteArray acl;
        // In the dangling row f.dat is not written, so g.dat points at nothing.
        if (kind != QLatin1String("dangling"))
            QVERIFY(WriteDataFile(dm.Image, file).ok());
        if (kind == QLatin1String("hard")) {
            // A second hard name; the save goes through it.
            QCOMPARE(::link(fileName.constData(), otherName.constData()), 0);
            saved = other;
        } else if (kind == QLatin1String("symbolic") || kind == QLatin1String("dangling")) {
            // A relative target, resolved in the same folder as the link.
            QCOMPARE(::symlink("f.dat", otherName.constData()), 0);
            saved = other;
        } else if (kind == QLatin1String("xattr")) {
            // A 5-byte value without terminator; filesystems without user attributes skip the row.
            if (::setxattr(fileName.constData(), "user.note", "van 3", 5, 0) != 0)
                QSKIP(qPrintable(
                    QStringLiteral("no user attributes here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
        } else {
            // user::rw- user:4321:rw- group::r-- mask::rw- other::r-- in the kernel's form.
            auto entry = [](quint16 tag, quint16 perm, quint32 id) {
                // Each entry is eight little-endian bytes: a 16-bit tag, a 16-bit permission and a
                // 32-bit id.
                QByteArray e(8, '\0');
                qToLittleEndian(tag, e.data());
                qToLittleEndian(perm, e.data() + 2);
                qToLittleEndian(id, e.data() + 4);
                return e;
            };
            // The header is followed by the five entries in the order the comment above lists
            // them; acl is kept to compare afterwards.
            acl = QByteArray("\x02\0\0\0", 4) + entry(0x01, 6, ~0u) + entry(0x02, 6, 4321) + entry(0x04, 4, ~0u)
                + entry(0x10, 6, ~0u) + entry(0x20, 4, ~0u);
            if (::setxattr(fileName.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0)
                != 0)
                QSKIP(qPrintable(QStringLiteral("no ACLs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
        }
        // Only the inode is used, in the hard-link row; in the dangling row stat fails and
        // `before` stays zeroed and unused.
        struct stat before {
        };
        ::stat(fileName.constData(), &before);

        // A one-bit change makes the save visible in the file.
        dm.Image.Bytes[0x20] ^= 0x01;
        const FileResult r = WriteDataFile(dm.Image, saved);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        // Whatever name was saved, f.dat carries the new byte, so a save through a link lands in
        // the file it names.
        QCOMPARE(fileBytes(file).at(0x20), char(dm.Image.Bytes[0x20]));
        QCOMPARE(fileBytes(saved), fileBytes(file));
        struct stat after {
        }, link {};
        // f.dat exists after the save in every row, the dangling one included, where the save
        // created it.
        QCOMPARE(::stat(fileName.constData(), &after), 0);
        if (kind == QLatin1String("hard")) {
            // Same inode and two links: the content went into the existing file; a new file
            // renamed over one name would get another inode and leave one link each.
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(int(after.st_nlink), 2);
        }
        if (kind == QLatin1String("symbolic") || kind == QLatin1String("dangling")) {
            // g.dat is still a symbolic link, and f.dat behind it is a regular file.
            QCOMPARE(::lstat(otherName.constData(), &link), 0);
            QVERIFY(S_ISLNK(link.st_mode));
            QVERIFY(S_ISREG(after.st_mode));
        }
        if (kind == QLatin1String("xattr")) {
            char value[16] = {};
            // Exactly the 5 bytes that were set.
            QCOMPARE(::getxattr(fileName.constData(), "user.note", value, sizeof value), ssize_t(5));
            QCOMPARE(QByteArray(value), QByteArray("van 3"));
        }
        if (kind == QLatin1String("acl")) {
            QByteArray value(256, '\0');
            const ssize_t n = ::getxattr(fileName.constData(), "system.posix_acl_access", value.data(), 256);
            // A negative n counts as zero, so a failed read compares as empty.
            QCOMPARE(value.left(qMax<ssize_t>(n, 0)), acl);
        }
        // Nothing left beside: no temporary file, no safety copy.
        for (const QByteArray &name : names(dir.path()))
            QVERIFY2(!name.startsWith(".tl5960s-"), name.constData());
    }

    // A file shared through a group and saved by another member keeps its
    // owner, group and mode (written in place after a safety copy); a save
    // that needs a file in a folder the saver may not write says so.
    void savedByAnotherUser_data()
    {
        // status is the tool's expected exit code; says is text its error output must contain, and
        // an empty string is contained in any output.
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("fileMode");
        QTest::addColumn<uint>("folderMode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // The saver is user 5000, a member of group 1234.
        QTest::newRow("group member, shared folder") << 4321u << 1234u << 0664u << 0777u << 0 << QString();
        // The file is group-writable but the 0755 folder is not writable for the saver, so the
        // safety copy cannot be made.
        QTest::newRow("group member, folder of root's")
            << 4321u << 1234u << 0664u << 0755u << 3 << QStringLiteral("the safety copy of its old content");
        // The saver owns the file but cannot create a file in the 0755 folder.
        QTest::newRow("own file, folder of root's")
            << 5000u << 5000u << 0644u << 0755u << 3 << QStringLiteral("you may not create files in its folder");
    }
    void savedByAnotherUser()
    {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, fileMode);
        QFETCH(uint, folderMode);
        QFETCH(int, status);
        QFETCH(QString, says);
        // A non-empty why means the other user cannot be run here, and the row is skipped.
        const AsOtherUser user(QStringLiteral(CLI_PATH));
        if (!user.why.isEmpty())
            QSKIP(qPrintable(user.why));
        QTemporaryDir dir;
        BoundModule dm;
        const QString target = dir.filePath(QStringLiteral("shared.dat"));
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        const QByteArray name = QFile::encodeName(target);
        // Owner, group and mode are set as the row says, then the folder mode.
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        QCOMPARE(::chmod(name.constData(), fileMode), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), folderMode), 0);
        const QByteArray before = fileBytes(target);

        QString err;
        // The tool runs as user 5000 with group 1234.
        QCOMPARE(
            user.run(5000, { 1234 },
                { QStringLiteral("set"), target, QStringLiteral("1"), QStringLiteral("rx"), QStringLiteral("451.125") },
                &err),
            status);
        QVERIFY2(err.contains(says), qPrintable(err));
        struct stat st {
        };
        QCOMPARE(::stat(name.constData(), &st), 0);
        // Owner, group and permission bits are unchanged in every row.
        QCOMPARE(uint(st.st_uid), owner);
        QCOMPARE(uint(st.st_gid), group);
        QCOMPARE(uint(st.st_mode & 07777), fileMode);
        // On success the new frequency is in the file; on failure the file is unchanged.
        if (status == 0)
            QVERIFY(fileBytes(target).contains(QByteArray::fromHex("00251145"))); // 451.125 MHz, saved
        else
            QCOMPARE(fileBytes(target), before);
        QCOMPARE(names(dir.path()), QList<QByteArray> { "shared.dat" }); // no temporary file, no safety copy left
    }

    // A file system mounted read-only is named as such, not as a write-protected file.
    void readOnlyFileSystem()
    {
        // SmallDisk needs root; without it the test is skipped.
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why));
        BoundModule dm;
        const QString target = disk.filePath(QStringLiteral("f.dat"));
        // The file is written while the disk is writable, and only then is the disk remounted
        // read-only.
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        if (::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            QSKIP("cannot remount the small disk read-only");
        // Both replacing an existing file and creating a new one report ReadOnlyFs.
        const FileResult r = WriteDataFile(dm.Image, target);
        QCOMPARE(r.status, FileResult::IoError);
        QCOMPARE(r.reason, QString::fromLatin1(FileReason::ReadOnlyFs));
        const FileResult fresh = WriteDataFile(dm.Image, disk.filePath(QStringLiteral("new.dat")));
        QCOMPARE(fresh.reason, QString::fromLatin1(FileReason::ReadOnlyFs));
    }

    // Root saving someone else's file keeps its owner, group and mode.
    void ownerKept()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        BoundModule dm;
        const QString target = dir.filePath(QStringLiteral("f.dat"));
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        const QByteArray name = QFile::encodeName(target);
        // The file is given to another owner, group and mode before the root tool saves it.
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0640), 0);
        QProcess p;
        p.start(QStringLiteral(CLI_PATH), { "set", target, "1", "rx", "451.125" });
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        struct stat st {
        };
        QCOMPARE(::stat(name.constData(), &st), 0);
        // Owner, group and mode are all as they were before the save.
        QCOMPARE(int(st.st_uid), 65534);
        QCOMPARE(int(st.st_gid), 65534);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QVERIFY(fileBytes(target).contains(QByteArray::fromHex("00251145"))); // 451.125 MHz, saved
    }

    // One file under several names is one file; two files with the same bytes are two.
    void sameFile()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("F.dat")), b = dir.filePath(QStringLiteral("G.dat"));
        // Both files hold the same bytes, so content alone cannot decide sameness.
        QVERIFY(writeBytes(a, "same") && writeBytes(b, "same"));
        const QString soft = dir.filePath(QStringLiteral("soft.dat")), hard = dir.filePath(QStringLiteral("hard.dat"));
        QVERIFY(QFile::link(a, soft));
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(hard).constData()), 0);
        // The file itself, a symbolic link, a hard link and a path through "/./" all count as the
        // same file.
        QVERIFY(SameFile(a, a));
        QVERIFY(SameFile(a, soft));
        QVERIFY(SameFile(hard, a));
        QVERIFY(SameFile(dir.path() + QStringLiteral("/./F.dat"), a));
        // A different file with the same bytes is not the same, nor is a path that does not exist,
        // even compared with itself.
        QVERIFY(!SameFile(a, b));
        QVERIFY(!SameFile(a, dir.filePath(QStringLiteral("new.pdf"))));
        QVERIFY(!SameFile(dir.filePath(QStringLiteral("new.pdf")), dir.filePath(QStringLiteral("new.pdf"))));
    }

    // Two programs changing one file at the same moment: each holds it from
    // reading to replacing, so neither edit is lost, pair after pair.
    void concurrentSets()
    {
        QTemporaryDir dir;
        BoundModule dm;
        const QString target = dir.filePath(QStringLiteral("shared.dat"));
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        const int pairs = 200;
        for (int i = 0; i < pairs; ++i) {
            // a runs 1..8 and b 9..16, so the two never edit the same channel; e.g. i = 10 gives a
            // = 3, b = 11, fa = 451.250, fb = 461.250, new values in each pair.
            const int a = i % 8 + 1, b = i % 8 + 9;
            const double fa = 451.0 + 0.025 * i, fb = 461.0 + 0.025 * i;
            QProcess first, second;
            // Both are started before either is waited for, so their runs overlap.
            first.start(QStringLiteral(CLI_PATH),
                { QStringLiteral("set"), target, QString::number(a), QStringLiteral("rx"),
                    QString::number(fa, 'f', 3) });
            second.start(QStringLiteral(CLI_PATH),
                { QStringLiteral("set"), target, QString::number(b), QStringLiteral("rx"),
                    QString::number(fb, 'f', 3) });
            QVERIFY(first.waitForFinished(30000) && second.waitForFinished(30000));
            QVERIFY2(first.exitCode() == 0 && second.exitCode() == 0,
                qPrintable(first.readAllStandardError() + second.readAllStandardError()));
            // Reread after both have exited; a lost edit would leave that channel with an older
            // value.
            QVERIFY(ReadDataFile(dm.Image, target).ok());
            // The Rx text sits at GridColumn::Rx - 1 in the row's list.
            const double gotA = ChannelRowTexts(dm.Image, a).value(GridColumn::Rx - 1).toDouble();
            const double gotB = ChannelRowTexts(dm.Image, b).value(GridColumn::Rx - 1).toDouble();
            QVERIFY2(qAbs(gotA - fa) < 1e-6 && qAbs(gotB - fb) < 1e-6,
                qPrintable(
                    QStringLiteral("pair %1 lost an edit: %2 %3").arg(i).arg(gotA, 0, 'f', 5).arg(gotB, 0, 'f', 5)));
        }
    }

    // A second writer waits while the file is held, then changes the file as
    // the first left it; one held past the wait is named, and nothing changes.
    void secondWriterWaits()
    {
        QTemporaryDir dir;
        BoundModule dm;
        const QString target = dir.filePath(QStringLiteral("held.dat"));
        QVERIFY(WriteDataFile(dm.Image, target).ok());
        {
            // This process holds the file lock on the target.
            FileLock held;
            QString reason;
            QVERIFY(held.lock(target, &reason));
            QProcess waiter;
            waiter.start(QStringLiteral(CLI_PATH),
                { QStringLiteral("set"), target, QStringLiteral("2"), QStringLiteral("rx"),
                    QStringLiteral("452.500") });
            QVERIFY(waiter.waitForStarted());
            // Still running after 700 ms: it waits for the lock.
            QVERIFY(!waiter.waitForFinished(700)); // it waits for this holder
            // This program's edit, saved while it holds the file (its own hold lets it).
            QVERIFY(ChannelRowTexts(dm.Image, 1).value(GridColumn::Rx - 1).toDouble() != 451.5);
            // Channel 1 is edited in memory; the check above makes sure the value really changes.
            QVERIFY(ApplyChannelEntry(dm.Image, dm.Texts, 1, GridColumn::Rx, QStringLiteral("451.5"), nullptr));
            QVERIFY(WriteDataFile(dm.Image, target).ok());
            // Release: the waiter proceeds and reads the file as this program left it.
            held.unlock();
            QVERIFY(waiter.waitForFinished(10000));
            QCOMPARE(waiter.exitCode(), 0);
        }
        QVERIFY(ReadDataFile(dm.Image, target).ok());
        // Both edits are present: channel 1 from this program, channel 2 from the waiter.
        QCOMPARE(ChannelRowTexts(dm.Image, 1).value(GridColumn::Rx - 1).toDouble(), 451.5);
        QCOMPARE(ChannelRowTexts(dm.Image, 2).value(GridColumn::Rx - 1).toDouble(), 452.5);

        // Held past the wait: the holder is named, the file stays as it is.
        const QByteArray before = fileBytes(target);
        // Locked again, and this time held for the rest of the function.
        FileLock held;
        QString reason;
        QVERIFY(held.lock(target, &reason));
        QProcess refused;
        refused.start(QStringLiteral(CLI_PATH),
            { QStringLiteral("set"), target, QStringLiteral("3"), QStringLiteral("rx"), QStringLiteral("453.000") });
        // The tool gives up within 30 s and exits with 3.
        QVERIFY(refused.waitForFinished(30000));
        QCOMPARE(refused.exitCode(), 3);
        const QString err = QString::fromLocal8Bit(refused.readAllStandardError());
        // The message names the holder program and its process id.
        QVERIFY2(err.contains(QStringLiteral("in use by another program (test_files, process %1)")
                                  .arg(QCoreApplication::applicationPid())),
            qPrintable(err));
        // The refused save changed nothing.
        QCOMPARE(fileBytes(target), before);
    }

    // Rows another program changed come in, rows this one changed stay; a
    // row both changed keeps this one's; files of two models do not mix.
    void mergeDataFiles_data()
    {
        // taken is the number of rows taken from theirs; both is the number of rows both sides
        // changed.
        QTest::addColumn<int>("ourRow"); // the 16-byte row each side changes (0: none)
        QTest::addColumn<int>("theirRow");
        QTest::addColumn<bool>("otherModel");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("both");
        QTest::newRow("different rows") << 3 << 7 << false << 1 << 0;
        QTest::newRow("same row") << 3 << 3 << false << 0 << 1;
        QTest::newRow("only theirs") << 0 << 20 << false << 1 << 0;
        QTest::newRow("other model") << 3 << 7 << true << 0 << 0;
    }
    void mergeDataFiles()
    {
        QFETCH(int, ourRow);
        QFETCH(int, theirRow);
        QFETCH(bool, otherModel);
        QFETCH(int, taken);
        QFETCH(int, both);
        BoundModule dm;
        // A fixed time makes the encoded base identical on every run.
        const QDateTime t(QDate(2026, 1, 2), QTime(3, 4));
        const QByteArray base = EncodeDataFile(dm.Image, t);
        QByteArray ours = base, theirs = base;
        // Ours flips byte 2 of its row and theirs byte 5 of its row: row 3 gives byte 50, row 7
        // byte 117, row 20 byte 325.
        if (ourRow)
            ours[ourRow * 16 + 2] = char(ours[ourRow * 16 + 2] ^ 0x11);
        theirs[theirRow * 16 + 5] = char(theirs[theirRow * 16 + 5] ^ 0x22);
        // Changing byte 1 marks theirs as another model's file.
        if (otherModel)
            theirs[1] = 'X';
        const DataFileMerge m = MergeDataFiles(base, ours, theirs);
        // Files of two models give an empty merge.
        if (otherModel) {
            QVERIFY(m.merged.isEmpty());
            return;
        }
        QCOMPARE(m.theirs, taken);
        QCOMPARE(m.both, both);
        // Expected: ours plus their changed byte when the rows differ; when both changed the same
        // row, ours is kept whole.
        QByteArray expected = ours;
        if (ourRow != theirRow)
            expected[theirRow * 16 + 5] = theirs[theirRow * 16 + 5];
        QCOMPARE(m.merged.toHex(), expected.toHex());
    }

    // A damaged settings file that chose Chinese: the tool's messages are
    // English, the file is named in one warning, and it stays as it was.
    void damagedSettingsInTheTool_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: a folder of that name
        // The explicit length 58 keeps the NUL byte and what follows, which a plain C string would
        // cut off.
        QTest::newRow("binary bytes") << QByteArray(
            "[SysInfo]\r\nLanguage=Chinese|English\r\nDefaultLanguage=0\r\n\0\x03", 58);
        QTest::newRow("a folder") << QByteArray();
    }
    void damagedSettingsInTheTool()
    {
        QFETCH(QByteArray, settings);
        QTemporaryDir dir;
        // The tool is copied into the temporary folder with both language files, so it meets the
        // settings file placed beside it.
        const QString tool = dir.filePath(QStringLiteral("tl5960s-cli"));
        QVERIFY(QFile::copy(QStringLiteral(CLI_PATH), tool));
        for (const char *language : { "English.Ini", "Chinese.Ini" })
            QVERIFY(
                QFile::copy(QStringLiteral(LANG_DIR) + QLatin1String(language), dir.filePath(QLatin1String(language))));
        const QString path = dir.filePath(QStringLiteral("SysInfo.Ini"));
        // An empty row stands for a folder under the settings file's name.
        if (settings.isEmpty())
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(writeBytes(path, settings));
        QProcess p;
        // diff with one file is a usage error, exit code 2, and its message must be English.
        p.start(tool, { QStringLiteral("diff"), dir.filePath(QStringLiteral("f.dat")) });
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("diff takes two data files")), qPrintable(err));
        // Exactly one warning, and it names the settings path.
        QCOMPARE(err.count(QStringLiteral("warning")), 1);
        QVERIFY2(err.contains(QStringLiteral("The settings file %1 cannot be used").arg(path)), qPrintable(err));
        // The settings file is left as it was.
        QCOMPARE(fileBytes(path), settings);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
