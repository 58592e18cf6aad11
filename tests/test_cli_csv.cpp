// The command-line tool's channel plans: a CSV exported from another radio
// imported into a UHF data file, a round trip through export and import, and
// the refusals that leave the data file as it was.

#include "CoreFixture.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// As those tools export a dual-band handheld: memories counted from 0 with
// gaps and beyond 16, 2 m, airband AM and UHF rows, names with commas.
const char *OtherRadio
    = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,"
      "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n"
      "0,CALL2M,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\n"
      "1,\"Rptr, North\",442.100000,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,25.00,,50W,,,,,\n"
      "2,AIR-TWR,118.300000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,High,,,,,\n"
      "5,GMRS1,462.562500,,0.000000,TSQL,88.5,141.3,023,NN,023,Tone->Tone,NFM,12.50,,Low,,,,,\n"
      "6,GMRS2,462.587500,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,NFM,12.50,S,1.0W,,,,,\n"
      "7,GMRS RPT,462.675000,+,5.000000,Cross,141.3,88.5,023,NN,754,Tone->DTCS,FM,12.50,,High,busylock,,,,\n"
      "9,NOAA1,162.550000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,High,,,,,\n"
      "10,UHF AM,460.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,High,,,,,\n"
      "12,PMR 1,446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,,0.5W,,,,,\n"
      "15,FRS 8,467.562500,,0.000000,Tone,159.8,88.5,023,NN,023,Tone->Tone,NFM,12.50,,Low,,,,,\n"
      "16,Biz 1,464.500000,,0.000000,DTCS,88.5,88.5,025,NN,025,Tone->Tone,FM,12.50,,High,compander scrambler,,,,\n"
      "20,Biz 2,469.500000,-,5.000000,Cross,88.5,88.5,411,RN,023,DTCS->,FM,12.50,,High,,,,,\n"
      "21,Split,455.000000,split,460.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n"
      "30,Odd step,451.003000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n"
      "31,2m rpt,145.290000,-,0.600000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n"
      "32,Site 9,465.000000,,0.000000,Cross,88.5,88.5,023,NN,754,DTCS->DTCS,FM,5.00,,High,,,,,\n"
      "40,Extra1,462.600000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n"
      "41,AIR2,121.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,High,,,,,\n"
      "50,Extra3,463.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\n";

} // namespace

// Each test drives the command-line tool at CLI_PATH as a separate process, one QProcess per
// command, and checks its exit code, standard output, standard error and the bytes of the data
// files it leaves. Files from every test live in m_dir, so each test uses its own file names.
class TestCliCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // One finished run: the exit code, or -1 when the tool did not finish in time, and both output
    // streams decoded as UTF-8.
    struct Run {
        int code;
        QString out, err;
    };
    // Starts the tool, feeds input to its standard input and waits up to 20 seconds; a run that
    // has not finished by then gives code -1 with empty texts, so the caller's comparison fails
    // instead of hanging.
    Run cli(const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        p.start(QStringLiteral(CLI_PATH), args);
        p.write(input);
        // Closing standard input gives the tool end of input; a command reading "-" would
        // otherwise keep waiting for more and run into the timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(20000))
            return { -1, {}, {} };
        return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()) };
    }
    // A file name inside m_dir.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Gives an empty array when the file cannot be opened, so a missing file reads the same as an
    // empty one.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each QVERIFY or QCOMPARE here records a failure and returns from this helper only; the
    // caller goes on.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // The refusals' inputs are written here once in initTestCase(), and refused() turns each
    // relative name in its arguments into a path inside this folder.
    QTemporaryDir m_refusedDir; // the files the refusals are tried on

    // A plan whose rows all fit, one byte over the CSV limit: not one row of it may be imported.
    static QByteArray hugeCsv()
    {
        // A 19-byte header, then 10-byte rows, each a channel on location 1 at 451.125. The loop
        // stops at the first size above 16 << 20 = 16,777,216 bytes, which is 16,777,219 here.
        QByteArray csv = "Location,Frequency\n";
        while (csv.size() <= 16 << 20)
            csv += "1,451.125\n";
        return csv;
    }

private slots:
    // Writes each refusal's input once, before any test runs: separators the tool rejects, no
    // Frequency column, an unclosed quote, a header without rows, only VHF rows, a plan over the
    // size limit, and a data file longer than the tool makes.
    void initTestCase()
    {
        QTemporaryDir &dir = m_refusedDir;
        write(dir.filePath(QStringLiteral("semicolons.csv")), "Location;Frequency\r\n1;446.0\r\n");
        write(dir.filePath(QStringLiteral("names.csv")), "Location,Name\r\n1,North\r\n");
        write(dir.filePath(QStringLiteral("open-quote.csv")), "Location,Name,Frequency\n1,\"North,446.0\n");
        write(dir.filePath(QStringLiteral("header.csv")), "Location,Frequency,Mode\r\n");
        // Both rows lie outside the UHF band, so no row fits and the import is refused as a whole.
        write(dir.filePath(QStringLiteral("vhf.csv")), "Location,Frequency\r\n1,146.52\r\n2,145.5\r\n");
        write(dir.filePath(QStringLiteral("huge.csv")), hugeCsv());
        const QString plan = dir.filePath(QStringLiteral("long.dat"));
        // The tool makes a data file of the size it always writes, and the next line appends one
        // NUL byte, so the file is exactly one byte too long.
        QCOMPARE(cli({ "new", plan }).code, 0);
        write(plan, contents(plan) + '\0');
    }

    void importFromAnotherRadio()
    {
        const QString dat = path("fleet.dat");
        const QString csv = path("other-radio.csv");
        QCOMPARE(cli({ "new", dat }).code, 0); // the UHF model on its default band 450 - 470MHz
        QCOMPARE(cli({ "set", dat, "3", "rx", "455.5" }).code, 0); // replaced by the import
        // A snapshot taken before the import, compared afterwards so any change the import makes
        // to the radio-wide options shows up.
        const QString options = cli({ "options", dat }).out;
        write(csv, OtherRadio);

        // The whole report goes to standard error; standard output must stay empty.
        const Run r = cli({ "import-csv", dat, csv });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.isEmpty());
        // Locations 0 and beyond 16: file order, where rows the radio cannot hold take no channel.
        const QString outOfModel = QStringLiteral("MHz lies outside the range of the TL-5960s(UHF) (300 - 650 MHz)");
        const QString am = QStringLiteral("mode AM: the radio has only FM (wide) and NFM (narrow)");
        const QString notImported = QStringLiteral("; the row is not imported");
        const QStringList report {
            "Line 2: Location \"0\" is no channel number from 1 to 16, so the rows fill the channels in file order",
            "Line 2: Frequency 146.520000 " + outOfModel + notImported,
            "Line 3, channel 1: Frequency 442.100000 MHz lies outside the band 450 - 470MHz; stored as given",
            "Line 3, channel 1: TX frequency 447.100000 MHz lies outside the band 450 - 470MHz; stored as given",
            "Line 4: " + am + notImported,
            "Line 8: Frequency 162.550000 " + outOfModel + notImported,
            "Line 9: " + am + notImported,
            "Line 10, channel 5: Frequency 446.006250 MHz lies outside the band 450 - 470MHz; stored as given",
            "Line 15, channel 10: Frequency 451.003000 MHz moved down to the channel raster: 451.000000 MHz",
            "Line 16: Frequency 145.290000 " + outOfModel + notImported,
            "Line 19: " + am + notImported,
            "13 channels imported; 6 rows not taken.",
        };
        // The report must match line for line and in this order.
        QCOMPARE(r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), report);

        const QStringList channels = cli({ "channels", dat }).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected {
            "1\t442.10000\t447.10000\tNone\t100.0\tHigh\tWide\tYes\tNo\tNo\tNo",
            "2\t462.56250\t462.56250\t141.3\t141.3\tLow\tNarrow\tYes\tNo\tNo\tNo",
            "3\t462.58750\t462.58750\tD023I\tD023N\tLow\tNarrow\tNo\tNo\tNo\tNo",
            "4\t462.67500\t467.67500\tD754N\t141.3\tHigh\tWide\tYes\tNo\tNo\tYes",
            "5\t446.00625\t446.00625\tNone\tNone\tLow\tNarrow\tYes\tNo\tNo\tNo",
            "6\t467.56250\t467.56250\tNone\t159.8\tLow\tNarrow\tYes\tNo\tNo\tNo",
            "7\t464.50000\t464.50000\tD025N\tD025N\tHigh\tWide\tYes\tYes\tYes\tNo",
            "8\t469.50000\t464.50000\tNone\tD411I\tHigh\tWide\tYes\tNo\tNo\tNo",
            "9\t455.00000\t460.00000\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo",
            "10\t451.00000\t451.00000\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo",
            "11\t465.00000\t465.00000\tD754N\tD023N\tHigh\tWide\tYes\tNo\tNo\tNo",
            "12\t462.60000\t462.60000\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo",
            "13\t463.00000\t463.00000\tNone\tNone\tHigh\tWide\tYes\tNo\tNo\tNo",
            "14",
            "15",
            "16",
        };
        QCOMPARE(channels, expected);
        QCOMPARE(cli({ "options", dat }).out, options); // the radio-wide options stay
        QVERIFY(cli({ "info", dat }).out.contains(QStringLiteral("Band:\t450 - 470MHz\n")));
    }

    // Export to standard output, import from standard input into a new file,
    // export again: the same text.
    void roundTrip()
    {
        const QString a = path("a.dat");
        const QString b = path("b.dat");
        // Both files get the same band, so a row that fits a is stored in b without a band
        // warning.
        QCOMPARE(cli({ "new", "--band", "136 - 174MHz", a }).code, 0);
        QCOMPARE(cli({ "new", "--band", "136 - 174MHz", b }).code, 0);
        // Channel 1 gets a decode and an encode tone, channel 4 is receive only and narrow with
        // scan on, and channel 16 has a split TX with busy lock and low power. This covers the
        // Cross, Skip, Duplex and Power columns.
        for (const QStringList &set : { QStringList { "1", "rx", "145.5" }, QStringList { "1", "dec", "D023I" },
                 QStringList { "1", "enc", "88.5" }, QStringList { "4", "rx", "146.0125" },
                 QStringList { "4", "tx", "" }, QStringList { "4", "scan", "Yes" }, QStringList { "4", "wn", "Narrow" },
                 QStringList { "16", "rx", "150.0" }, QStringList { "16", "tx", "155.0" },
                 QStringList { "16", "busylock", "Yes" }, QStringList { "16", "power", "Low" } })
            QCOMPARE(cli(QStringList { "set", a } + set).code, 0);

        // "-" as the output file sends the CSV to standard output.
        const Run exported = cli({ "export-csv", a, "-" });
        QCOMPARE(exported.code, 0);
        QVERIFY(exported.err.isEmpty());
        // Four CRLF endings: the header and three rows, one for each set channel; the other
        // thirteen channels add no row.
        QCOMPARE(exported.out.count(QStringLiteral("\r\n")), 4);
        // The leading CRLF pins this row directly below the header. Decode D023I and encode 88.5
        // become Cross Tone->DTCS with polarity NR, and the untouched scan flag appears as "S".
        QVERIFY(exported.out.contains(QStringLiteral(
            "\r\n1,,145.500000,,0.000000,Cross,88.5,88.5,023,NR,023,Tone->DTCS,FM,5.00,S,High,,,,,\r\n")));

        // "-" as the input reads the CSV from the text passed on standard input.
        const Run imported = cli({ "import-csv", b, "-" }, exported.out.toUtf8());
        QCOMPARE(imported.code, 0);
        QCOMPARE(imported.err, QStringLiteral("3 channels imported; 0 rows not taken.\n"));
        const QString csv = path("b.csv");
        QCOMPARE(cli({ "export-csv", b, csv }).code, 0);
        // Byte comparison, so line endings and number formats must come back identical.
        QCOMPARE(contents(csv), exported.out.toUtf8());
        QCOMPARE(cli({ "channels", b }).out, cli({ "channels", a }).out);
    }

    // A data file whose channels use every bit of the flag byte, and bytes 13
    // to 15 of their records, exported and imported into itself: the same
    // 448 bytes, but for the save time the header holds (bytes 8 to 13).
    void exportImportGivesTheFileBack_data()
    {
        // Worked example: with flags 0x55, channel 2 rotates by 1, giving (0xAA | 0x00) & 0xFF =
        // 0xAA. Channel 9 rotates by 0 again.
        QTest::addColumn<int>("flags"); // channel 1's flag byte; channel n has it rotated left by n - 1
        // The additions wrap in uint8_t: for "FF FF FF", channel 16 holds 0xFF + 15 = 0x0E in each
        // byte.
        QTest::addColumn<QByteArray>("tail"); // channel 1's bytes 13 to 15; channel n has n - 1 added to each
        QTest::newRow("every bit set") << 0xFF << hex("00 5A A5");
        QTest::newRow("no bit set") << 0x00 << hex("FF FF FF");
        QTest::newRow("bit 1 and Whisper alone") << 0x82 << hex("12 34 56");
        QTest::newRow("every other bit") << 0x55 << hex("FE 00 F0");
    }
    void exportImportGivesTheFileBack()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, tail);
        // All 16 channels are filled through the grid entry path, then the flag byte and bytes 13
        // to 15 are overwritten directly.
        BoundModule m; // 400 - 470MHz
        // Four channel patterns, repeated every four channels: simplex, TX 5 MHz up with CTCSS
        // both ways, receive only with a DCS decode, and TX 5 MHz down with an inverted DCS decode
        // and a CTCSS encode.
        const char *cells[4][4] = { { "446.00625", "446.00625", "", "" }, { "446.01250", "451.01250", "67.0", "67.0" },
            { "446.01875", "", "D023N", "" }, { "446.02500", "441.02500", "D754I", "100.0" } };
        for (int n = 1; n <= Image::ChannelCount; ++n) {
            // c[column - GridColumn::Rx] relies on Rx, Tx, DecTone and EncTone being consecutive
            // in that order.
            const char *const *c = cells[(n - 1) % 4];
            // The encode tone is skipped when the TX cell is empty, because a receive-only channel
            // refuses an encode tone (see newChannelAndDelete in the codec tests).
            for (int column : { GridColumn::Rx, GridColumn::Tx, GridColumn::DecTone, GridColumn::EncTone })
                if (column != GridColumn::EncTone || *c[1])
                    QVERIFY(ApplyChannelEntry(
                        m.Image, m.Texts, n, column, QString::fromLatin1(c[column - GridColumn::Rx]), nullptr));
            uint8_t *record = m.Image.channelRecord(n);
            const int turn = (n - 1) % 8;
            // Written after the entries, since applying a grid entry can change byte 12.
            record[12] = uint8_t(((flags << turn) | (flags >> (8 - turn))) & 0xFF);
            for (int i = 0; i < 3; ++i)
                record[13 + i] = uint8_t(uint8_t(tail[i]) + n - 1);
        }
        // As any read leaves it (a new image holds an option byte that reading corrects), so the
        // round trip is all that may change it.
        SanitiseImage(m.Image);
        const QString dat = path("whole.dat"), csv = path("whole.csv");
        // A fixed save time in 2020, so the import's own save has to change header bytes 8 to 13.
        QVERIFY(WriteDataFile(m.Image, dat, QDateTime(QDate(2020, 1, 2), QTime(3, 4))).ok());
        const QByteArray before = contents(dat);
        QCOMPARE(before.size(), DataFile::Size);

        QCOMPARE(cli({ "export-csv", dat, csv }).code, 0);
        const Run r = cli({ "import-csv", dat, csv });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QStringLiteral("16 channels imported; 0 rows not taken.\n"));
        const QByteArray after = contents(dat);
        QCOMPARE(after.size(), DataFile::Size);
        QVERIFY(after.mid(8, 6) != before.mid(8, 6)); // saved now, not in 2020
        // Every byte outside 8 to 13 must match; a failure names the byte and both values in
        // two-digit hex.
        for (int i = 0; i < DataFile::Size; ++i)
            if (i < 8 || i >= 14)
                QVERIFY2(after[i] == before[i],
                    qPrintable(QStringLiteral("byte %1: %2, was %3")
                                   .arg(i)
                                   .arg(uint8_t(after[i]), 2, 16, QLatin1Char('0'))
                                   .arg(uint8_t(before[i]), 2, 16, QLatin1Char('0'))));
    }

    // The report on standard error names the first 100 rows refused or
    // changed and counts the rest in one line, before the summary.
    void reportCap_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QStringList>("end"); // the last two lines
        const QString refused = QStringLiteral(
            "Line 101, channel 1: mode AM: the radio has only FM (wide) and NFM (narrow); the channel stays empty");
        QTest::newRow("100 rows refused")
            << "English" << 100 << QStringList { refused, "1 channel imported; 100 rows not taken." };
        QTest::newRow("101 rows refused")
            << "English" << 101
            << QStringList { "... and 1 more row refused or changed", "1 channel imported; 101 rows not taken." };
        QTest::newRow("300 rows refused")
            << "English" << 300
            << QStringList { "... and 200 more rows refused or changed", "1 channel imported; 300 rows not taken." };
        // "--language" switches both the overflow line and the summary to the chosen language.
        QTest::newRow("Chinese: 300 rows refused") << "Chinese" << 300
                                                   << QStringList { QStringLiteral("……另有 200 行未导入或有改动"),
                                                          QStringLiteral("已导入 1 个信道；300 行未导入。") };
    }
    void reportCap()
    {
        QFETCH(QString, language);
        QFETCH(int, refused);
        const QString dat = path("cap.dat"), csv = path("cap.csv");
        QCOMPARE(cli({ "new", dat }).code, 0);
        // Every refused row uses location 1 with mode AM. One FM row for channel 16 follows, so
        // one channel is always imported and the run exits 0 rather than refusing the whole plan.
        QByteArray plan = "Location,Frequency,Mode\n";
        for (int i = 0; i < refused; ++i)
            plan += "1,451.125,AM\n";
        write(csv, plan + "16,451.125,FM\n");
        const Run r = cli({ "--language", language, "import-csv", dat, csv });
        QCOMPARE(r.code, 0);
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Named lines up to 100, one overflow line only above 100, and the summary: for 300
        // refusals that is 100 + 1 + 1 = 102 lines.
        QCOMPARE(lines.size(), std::min(refused, 100) + (refused > 100 ? 1 : 0) + 1);
        QTEST(lines.mid(lines.size() - 2), "end");
    }

    // A control character in a field the report names is shown escaped: a
    // NUL does not cut the line, an escape does not reach the terminal.
    void controlCharacters_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("line");
        // The explicit length 14 keeps the embedded NUL; built from the C string alone, the array
        // would end at "451".
        QTest::newRow("NUL") << QByteArray("1,451\0.125,FM\n", 14)
                             << "Line 2, channel 1: frequency \"451\\0.125\" is not a number; the channel stays empty";
        QTest::newRow("escape sequence")
            << QByteArray("1,451.125,\x1B]0;title\x07NFM\n")
            << "Line 2, channel 1: mode \\x1B]0;title\\x07NFM: the radio has only FM (wide) and NFM (narrow); the "
               "channel stays empty";
        // The quote keeps the carriage return inside the Frequency field instead of ending the
        // row.
        QTest::newRow("carriage return") << QByteArray("1,\"451\r.125\",FM\n")
                                         << "Line 2, channel 1: frequency \"451\\n.125\" is not a number; the "
                                            "channel stays empty";
    }
    void controlCharacters()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, line);
        const QString dat = path("control.dat"), csv = path("control.csv");
        QCOMPARE(cli({ "new", dat }).code, 0);
        // A closing FM row for channel 16 gives one fitting row, so the run exits 0 and the report
        // holds exactly the escaped line and the summary.
        write(csv, "Location,Frequency,Mode\n" + row + "16,451.125,FM\n");
        const Run r = cli({ "import-csv", dat, csv });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, line + QStringLiteral("\n1 channel imported; 1 row not taken.\n"));
    }

    void refused_data()
    {
        // Names are relative, and refused() prefixes each with this folder. The VHF row needs the
        // full path now because its message quotes the path after the tool's name prefix.
        const QTemporaryDir &dir = m_refusedDir;
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Code 2 marks a wrong number of arguments; code 3 marks a file the tool cannot use. The
        // message column only has to appear somewhere in standard error.
        QTest::newRow("import without CSV")
            << QStringList { "import-csv", "plan.dat" } << 2 << "import-csv takes FILE.dat IN.csv";
        QTest::newRow("export with too much")
            << QStringList { "export-csv", "plan.dat", "out.csv", "x" } << 2 << "export-csv takes FILE.dat OUT.csv";
        QTest::newRow("CSV missing") << QStringList { "import-csv", "plan.dat", "missing.csv" } << 3 << "cannot read";
        QTest::newRow("CSV is a folder") << QStringList { "import-csv", "plan.dat", "." } << 3 << "it is a folder";
        QTest::newRow("CSV without Frequency column") << QStringList { "import-csv", "plan.dat", "names.csv" } << 3
                                                      << "names.csv: The first line names no Frequency column";
        QTest::newRow("CSV with semicolons") << QStringList { "import-csv", "plan.dat", "semicolons.csv" } << 3
                                             << "semicolons.csv: The first line is separated by semicolons";
        // Refused whole, never cut: a plan over the limit, a data file longer than any data file.
        QTest::newRow("CSV over 16 MiB") << QStringList { "import-csv", "plan.dat", "huge.csv" } << 3
                                         << "huge.csv: it is larger than 16 MiB, the most this program imports";
        QTest::newRow("data file one byte too long") << QStringList { "export-csv", "long.dat",
            "out.csv" } << 3 << "long.dat: it is longer than 448 bytes, so it is no data file of this radio";
        // Nothing that fits the radio: the report says why, and nothing changes.
        QTest::newRow("CSV of the header alone") << QStringList { "import-csv", "plan.dat", "header.csv" } << 3
                                                 << "header.csv: The file holds no channel rows below its first line";
        QTest::newRow("a VHF plan into a UHF file")
            << QStringList { "import-csv", "plan.dat", "vhf.csv" } << 3
            << "Line 3, channel 2: Frequency 145.500000 MHz lies outside the range of the TL-5960s(UHF) (300 - 650 "
               "MHz)\ntl5960s-cli: "
                + dir.filePath("vhf.csv") + ": None of the 2 rows fits the TL-5960s(UHF) on the band 450 - 470MHz";
        QTest::newRow("CSV with an open quote") << QStringList { "import-csv", "plan.dat", "open-quote.csv" } << 3
                                                << "open-quote.csv: Line 2: a quoted field is never closed.";
        // Both the data file and the CSV are unusable here, and the expected text is the data
        // file's "cannot use".
        QTest::newRow("data file missing")
            << QStringList { "import-csv", "missing.dat", "semicolons.csv" } << 3 << "cannot use";
        QTest::newRow("export of a missing data file")
            << QStringList { "export-csv", "missing.dat", "out.csv" } << 3 << "cannot use";
        // "." resolves to the refusals' folder itself, which cannot be written as a file.
        QTest::newRow("export into a folder") << QStringList { "export-csv", "plan.dat", "." } << 3 << "cannot save";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Every row runs on plan.dat, so its bytes before and after can be compared whatever the
        // command.
        const QString dat = m_refusedDir.filePath(QStringLiteral("plan.dat"));
        QFile::remove(m_refusedDir.filePath(QStringLiteral("out.csv"))); // one refusal's fault is not the next one's
        // The tool makes the plan once; each row starts from a copy of it.
        const QString made = m_refusedDir.filePath(QStringLiteral("made.dat"));
        // made.dat stays in m_refusedDir for the whole run, so only the first data row builds it.
        // Channel 1 is set so an export would have a row to write.
        if (!QFileInfo::exists(made)) {
            QCOMPARE(cli({ "new", made }).code, 0);
            QCOMPARE(cli({ "set", made, "1", "rx", "451.125" }).code, 0);
        }
        QFile::remove(dat);
        QVERIFY(QFile::copy(made, dat));
        const QByteArray before = contents(dat);
        // Index 0 is the command name, so it is left as it is.
        for (int i = 1; i < args.size(); ++i)
            args[i] = m_refusedDir.filePath(args[i]);

        const Run r = cli(args);
        QTEST(r.code, "code");
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused command must leave the data file byte for byte as it was.
        QCOMPARE(contents(dat), before);
        // Export refusals must not leave even a partial out.csv.
        QVERIFY(!QFile::exists(m_refusedDir.filePath(QStringLiteral("out.csv"))));
    }

    // Standard input has the same limit as a CSV file.
    void hugeStandardInput()
    {
        const QString dat = path("stdin.dat");
        QCOMPARE(cli({ "new", dat }).code, 0);
        const QByteArray before = contents(dat);
        // The same oversized plan as huge.csv, passed through standard input this time.
        const Run r = cli({ "import-csv", dat, "-" }, hugeCsv());
        QCOMPARE(r.code, 3);
        QVERIFY2(
            r.err.contains(QStringLiteral("cannot read standard input: it is larger than 16 MiB")), qPrintable(r.err));
        QCOMPARE(contents(dat), before);
    }
};

// Builds main() on a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCliCsv)
#include "test_cli_csv.moc"
