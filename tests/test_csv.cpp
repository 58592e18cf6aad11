// Channel plans as CSV: the RFC 4180 reader, the mapping of rows to channels
// both ways, which channel a row fills, the import report and the file errors.

#include "CoreFixture.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelCsv.h"
#include "core/image/ChannelEntry.h"
#include "core/image/CsvText.h"

#include <QtTest>

namespace
{

// The 21 column names in the order ExportChannelsCsv writes them; every mapping row below gives
// its fields in this order, and the refusal "the row has 22 fields but the header only 21" counts
// against these 21 names.
const QByteArray Header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// Joins the grid texts of one channel with '|', so a whole grid row compares as one string; the
// first text is the channel number and the second the RX frequency, as the helpers below rely on.
QString gridRow(const RadioImage &all, int channel)
{
    // An empty channel still yields a row of texts: the number followed by blanks, as the
    // "1||||||||||" expectation in the report tests shows.
    return ChannelRowTexts(all, channel).join(QLatin1Char('|'));
}

// Every channel that holds a frequency, as the grid shows it.
QStringList filledChannels(const RadioImage &all)
{
    QStringList out;
    // Channels are numbered from 1 to ChannelCount inclusive; a channel counts as filled when its
    // RX text is not empty.
    for (int n = 1; n <= Image::ChannelCount; ++n)
        if (!ChannelRowTexts(all, n).value(1).isEmpty())
            out << gridRow(all, n);
    return out;
}

// "channel:RX frequency" of every channel that holds one.
QStringList filledRx(const RadioImage &all)
{
    // Builds entries such as "3:440.00000", which the location tests compare as lists in channel
    // order.
    QStringList out;
    // The row is bound in the if-initializer so the same texts serve both the test and the output.
    for (int n = 1; n <= Image::ChannelCount; ++n)
        if (const QStringList row = ChannelRowTexts(all, n); !row[1].isEmpty())
            out << QStringLiteral("%1:%2").arg(n).arg(row[1]);
    return out;
}

// Renders each record as "line:field|field|…", where line is the line on which the record starts;
// a quoted field that spans lines therefore shows as a jump in the numbers.
QStringList records(const CsvDocument &doc)
{
    QStringList out;
    for (const CsvRecord &r : doc.records)
        out << QString::number(r.line) + QLatin1Char(':') + r.fields.join(QLatin1Char('|'));
    return out;
}

} // namespace

// Qt data-driven tests: each slot named x_data adds columns and rows, and the slot x of the same
// name fetches them with QFETCH and compares with QTEST.
class TestCsv : public QObject
{
    Q_OBJECT

    // Imports into a UHF image on the band 400 - 470MHz and applies the result.
    static CsvImportResult importInto(BoundModule &m, const QByteArray &csv)
    {
        // Import only builds the result and its report; the image changes first in
        // ApplyChannelsCsv, which replacesChannelsOnly checks by comparing bytes before the apply.
        const CsvImportResult r = ImportChannelsCsv(csv, m.Image, m.Texts);
        // Applying a failed result must leave the image as it was, which fileErrors and
        // nothingFits rely on.
        ApplyChannelsCsv(m.Image, r);
        return r;
    }

private slots:
    void reader_data()
    {
        // Input bytes and the records expected from them, each written as "line:fields" by
        // records().
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("records");
        // The last line counts as a record even without a line ending.
        QTest::newRow("LF, last line without end") << QByteArray("a,b\nc,d") << QStringList { "1:a|b", "2:c|d" };
        // A lone CR also ends a line, and "d," ends in an empty field, hence "3:d|".
        QTest::newRow("CRLF and CR") << QByteArray("a,b\r\nc\rd,\r\n") << QStringList { "1:a|b", "2:c", "3:d|" };
        // The byte order mark is dropped before the header, so the first field reads "Location"
        // and not the mark followed by it.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Location,Name\r\n1,x\r\n")
                                         << QStringList { "1:Location|Name", "2:1|x" };
        // A second mark is text (found by the fuzzer: written back it was lost).
        QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                            "a,b\n")
                                              << QStringList { QString::fromUtf8("1:\xEF\xBB\xBF"
                                                                                 "a|b") };
        // Inside quotes a comma is text and a doubled quote is one quote; the quoted empty field
        // "" gives an empty last field.
        QTest::newRow("quoted comma and doubled quote")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"\"\n") << QStringList { "1:a,b|say \"hi\"|" };
        QTest::newRow("line break inside quotes keeps line numbers")
            << QByteArray("\"two\r\nlines\",x\r\nnext\r\n") << QStringList { "1:two\nlines|x", "3:next" };
        QTest::newRow("empty lines left out, empty fields kept")
            << QByteArray("\n\na,,\n\n,\n") << QStringList { "3:a||", "5:|" };
        // A quote inside an unquoted field is kept as a character; in "\"d\"e" the quoted part
        // ends at the second quote and the e joins it, giving "de".
        QTest::newRow("stray quotes taken as they stand")
            << QByteArray("ab\"c,\"d\"e\n") << QStringList { "1:ab\"c|de" };
        // Fields are decoded as UTF-8.
        QTest::newRow("UTF-8 text") << QByteArray("\xE4\xB8\xAD,\xC3\xA9\n") << QStringList { "1:中|é" };
    }
    void reader()
    {
        QFETCH(QByteArray, text);
        const CsvDocument doc = ReadCsv(text);
        // Every row here must read without error; unclosed quotes are tested separately.
        QVERIFY(doc.ok());
        QTEST(records(doc), "records");
    }

    void unclosedQuote()
    {
        const CsvDocument doc = ReadCsv("a,b\n1,\"open\n2,3\n");
        QVERIFY(!doc.ok());
        // The error names the line where the open quote began.
        QCOMPARE(doc.unclosedQuoteLine, 2);
        QVERIFY(doc.records.isEmpty());
    }

    void writerQuotesWhatNeedsIt()
    {
        // One field of each kind: plain, with a comma, with quotes, with a line break, and empty.
        const QStringList fields { "plain", "a,b", "say \"hi\"", "two\nlines", "" };
        const QString line = CsvLine(fields);
        // Only fields holding a comma, a quote or a line break are quoted; the empty field stays
        // bare, and the line ends with CRLF.
        QCOMPARE(line, QStringLiteral("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n"));
        const CsvDocument doc = ReadCsv(line.toUtf8());
        // The line break inside quotes must not split the record when it is read back.
        QCOMPARE(doc.records.size(), 1);
        QCOMPARE(doc.records[0].fields, fields);
    }

    void exportHeader()
    {
        BoundModule m;
        // With no channel filled the export is the header line alone, ended by CRLF.
        QCOMPARE(ExportChannelsCsv(m.Image), Header + "\r\n"); // an empty image: the header alone
    }

    // Each row is read into channel 1 and must show as the grid row; exporting
    // that channel gives the exported row (the same row where it is empty).
    void mapping_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QByteArray>("exported");
        // exported defaults to "", which mapping() reads as "the export repeats the input row".
        auto add = [](const char *name, const char *row, const char *grid, const char *exported = "") {
            QTest::newRow(name) << QByteArray(row) << QString::fromLatin1(grid) << QByteArray(exported);
        };
        // Tone modes.
        add("no tone", "1,,446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,High,,,,,",
            "1|446.00625|446.00625|None|None|High|Wide|Yes|No|No|No");
        // Tone encodes rToneFreq on TX only: the fourth grid text (decode) stays None and the
        // fifth (encode) shows 100.0.
        add("Tone", "1,,446.000000,,0.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|None|100.0|High|Wide|Yes|No|No|No");
        add("TSQL", "1,,446.000000,,0.000000,TSQL,67.0,67.0,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|67.0|67.0|High|Wide|Yes|No|No|No");
        // TSQL uses cToneFreq both ways and ignores rToneFreq; the export writes 254.1 into both
        // tone columns.
        add("TSQL takes cToneFreq", "1,,446.000000,,0.000000,TSQL,88.5,254.1,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|254.1|254.1|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,TSQL,254.1,254.1,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // DTCS uses DtcsCode both ways; polarity NN shows as N on each side.
        add("DTCS NN", "1,,446.000000,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D023N|D023N|High|Wide|Yes|No|No|No");
        // The first polarity letter belongs to TX (encode, fifth text) and the second to RX
        // (decode, fourth text), so NR gives D023I for decode and D023N for encode.
        add("DTCS NR: transmit normal, receive inverted",
            "1,,446.000000,,0.000000,DTCS,88.5,88.5,023,NR,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D023I|D023N|High|Wide|Yes|No|No|No");
        add("DTCS RN", "1,,446.000000,,0.000000,DTCS,88.5,88.5,754,RN,754,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D754N|D754I|High|Wide|Yes|No|No|No");
        add("DTCS RR", "1,,446.000000,,0.000000,DTCS,88.5,88.5,645,RR,645,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D645I|D645I|High|Wide|Yes|No|No|No");
        // A code with leading zeros dropped and a lower-case polarity are both accepted; the
        // export writes three digits and upper-case letters.
        add("DTCS code as a spreadsheet writes it",
            "1,,446.000000,,0.000000,DTCS,88.5,88.5,23,nn,23,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D023N|D023N|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // Cross Tone->Tone encodes rToneFreq (100.0) and decodes cToneFreq (67.0).
        add("Cross Tone->Tone", "1,,446.000000,,0.000000,Cross,100.0,67.0,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|67.0|100.0|High|Wide|Yes|No|No|No");
        // The RX side of Tone->DTCS takes RxDtcsCode 155 with the second polarity letter R, giving
        // D155I for decode.
        add("Cross Tone->DTCS", "1,,446.000000,,0.000000,Cross,100.0,88.5,023,NR,155,Tone->DTCS,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D155I|100.0|High|Wide|Yes|No|No|No");
        // DTCS->Tone encodes DtcsCode 031 with the first polarity letter R (D031I) and decodes
        // cToneFreq 71.9.
        add("Cross DTCS->Tone", "1,,446.000000,,0.000000,Cross,88.5,71.9,031,RN,023,DTCS->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|71.9|D031I|High|Wide|Yes|No|No|No");
        // DTCS->DTCS encodes DtcsCode and decodes RxDtcsCode, each with its own polarity letter.
        add("Cross DTCS->DTCS", "1,,446.000000,,0.000000,Cross,88.5,88.5,023,NN,754,DTCS->DTCS,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D754N|D023N|High|Wide|Yes|No|No|No");
        // With nothing before the arrow the encode side stays None.
        add("Cross ->Tone", "1,,446.000000,,0.000000,Cross,88.5,123.0,023,NN,023,->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|123.0|None|High|Wide|Yes|No|No|No");
        add("Cross ->DTCS", "1,,446.000000,,0.000000,Cross,88.5,88.5,023,NR,754,->DTCS,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D754I|None|High|Wide|Yes|No|No|No");
        add("Cross DTCS->", "1,,446.000000,,0.000000,Cross,88.5,88.5,025,RN,023,DTCS->,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|None|D025I|High|Wide|Yes|No|No|No");
        // A cross mode with only a TX tone is the same as Tone, and is exported as plain Tone with
        // CrossMode reset to Tone->Tone.
        add("Cross Tone-> is Tone", "1,,446.000000,,0.000000,Cross,100.0,88.5,023,NN,023,Tone->,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|None|100.0|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // Duplex.
        add("Duplex +", "1,,445.000000,+,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|445.00000|450.00000|None|None|High|Wide|Yes|No|No|No");
        // Minus duplex subtracts it: 445.0125 - 5.0 gives TX 440.0125 MHz.
        add("Duplex -", "1,,445.012500,-,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,High,,,,,",
            "1|445.01250|440.01250|None|None|High|Wide|Yes|No|No|No");
        // For split the Offset field is the TX frequency itself; the export writes it back as
        // minus with offset 445.0 - 430.025 = 14.975.
        add("Duplex split", "1,,445.000000,split,430.025000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|445.00000|430.02500|None|None|High|Wide|Yes|No|No|No",
            "1,,445.000000,-,14.975000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // Duplex off leaves the TX text blank, and the encode side of ->DTCS stays None.
        add("Duplex off", "1,,445.000000,off,0.000000,Cross,88.5,88.5,023,NN,754,->DTCS,FM,5.00,,High,,,,,",
            "1|445.00000||D754N|None|High|Wide|Yes|No|No|No");
        // Mode, Skip, Power and the switches in Comment.
        add("NFM, skipped, low power", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,S,Low,,,,,",
            "1|446.00000|446.00000|None|None|Low|Narrow|No|No|No|No");
        // Empty Mode and Power default to FM and High; the export then writes them out in full.
        add("empty Mode and Power", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,,5.00,,,,,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // Power given in watts is read as a level, and 2.0 W counts as Low; Skip "P" leaves scan
        // on and is not written back.
        add("2 W is low", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,P,2.0W,,,,,",
            "1|446.00000|446.00000|None|None|Low|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,");
        // Milliwatts are read too: 500 mW is Low.
        add("500 mW is low", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,500mW,,,,,",
            "1|446.00000|446.00000|None|None|Low|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,");
        // 2.5 W, written with a blank before the unit, is High.
        add("2.5 W is high", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,2.5 W,,,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // A level name starting with L, here "low2", counts as Low.
        add("a level name starting with L",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,low2,,,,,",
            "1|446.00000|446.00000|None|None|Low|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,Low,,,,,");
        // The Comment field carries the three switches as words; the last three grid texts are
        // compander, scrambler and busy lock, each after the scan text.
        add("all three switches",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,busylock compander scrambler,,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|Yes|Yes|Yes");
        // Every tone the grid takes, also those off the radio's lists.
        add("CTCSS tone off the list",
            "1,,446.000000,,0.000000,TSQL,123.4,123.4,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|123.4|123.4|High|Wide|Yes|No|No|No");
        add("lowest CTCSS tone", "1,,446.000000,,0.000000,Tone,30.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|None|30.0|High|Wide|Yes|No|No|No");
        add("DCS code off the list", "1,,446.000000,,0.000000,DTCS,88.5,88.5,017,NN,017,Tone->Tone,FM,5.00,,High,,,,,",
            "1|446.00000|446.00000|D017N|D017N|High|Wide|Yes|No|No|No");
        // Blanks and hyphens inside a switch word and its case do not matter; the export writes
        // each switch found once, in its own spelling.
        add("switch words split, in any case",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,Busy Lock; BUSY-LOCK,,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|Yes",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,busylock,,,,");
        // A switch word next to no, off or without leaves that switch off, and the export writes
        // an empty Comment.
        add("negated switch words are off",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,\"no scrambler, compander off, "
            "without busy lock\",,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // Longer words that only contain a switch word, such as descrambler, do not count.
        add("a switch word only as a whole word",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,descrambler compandered,,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,");
        // The other words of the Comment are not kept: the export writes only the switch words
        // found.
        add("switch words among other words",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,\"Site 4, Compander\",,,,",
            "1|446.00000|446.00000|None|None|High|Wide|Yes|Yes|No|No",
            "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,compander,,,,");
    }
    void mapping()
    {
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, exported);
        BoundModule m;
        // The input uses LF endings while the expected export uses CRLF, so the comparison also
        // checks that line endings are normalised.
        const CsvImportResult r = importInto(m, Header + "\n" + row + "\n");
        QVERIFY2(r.ok, qPrintable(r.error));
        // A mapping row must import without any note or refusal; on failure the message shows the
        // report.
        QVERIFY2(r.report.isEmpty(), qPrintable(r.reportTexts().join(QLatin1Char('\n'))));
        QCOMPARE(r.imported, 1);
        QTEST(gridRow(m.Image, 1), "grid");
        // Header, row and the final line each end with CRLF; an empty exported cell means the
        // export must give back the input row unchanged.
        QCOMPARE(ExportChannelsCsv(m.Image), Header + "\r\n" + (exported.isEmpty() ? row : exported) + "\r\n");
    }

    // Rows that cannot be stored leave their channel empty with a reason; rows
    // stored with a change carry a note. A second row that fits (channel 16)
    // keeps the import going.
    void report_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The grid of channel 1 after the import; a refused row leaves it empty.
        QTest::addColumn<QString>("grid"); // channel 1 afterwards
        // The grid of an empty channel: its number followed by ten blank texts.
        const QString empty = QStringLiteral("1||||||||||");
        // A refused row's text ends in "; the channel stays empty" because another row in the file
        // is still imported.
        auto refused = [&](const char *name, const char *row, const char *reason) {
            QTest::newRow(name) << QByteArray(row) << int(CsvReportLine::Refused)
                                << QStringLiteral("Line 2, channel 1: %1; the channel stays empty").arg(reason)
                                << empty;
        };
        refused("AM", "1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,High,,,,,",
            "mode AM: the radio has only FM (wide) and NFM (narrow)");
        // A refusal comes from the model's range (300 - 650 MHz), which is wider than the band
        // (400 - 470MHz); 146.52 lies outside both.
        refused("VHF into UHF", "1,,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "Frequency 146.520000 MHz lies outside the range of the TL-5960s(UHF) (300 - 650 MHz)");
        // Plus duplex pushes the TX to 446 + 300 = 746 MHz, past the model's range, so the whole
        // row is refused.
        refused("TX beyond the model", "1,,446.000000,+,300.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
            "TX frequency 746.000000 MHz lies outside the range of the TL-5960s(UHF) (300 - 650 MHz)");
        // A row with no Frequency value is refused even when other fields are present.
        refused("no frequency", "1,,,,,,,,,,,,FM,,,,,,,,", "no frequency");
        // A decimal comma, quoted so it stays one field, is not read as a number.
        refused("decimal comma", "1,,\"446,1\",,,,,,,,,,FM,,,,,,,,", "frequency \"446,1\" is not a number");
        refused("offset no number", "1,,446.000000,+,five,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "Offset \"five\" is not a number");
        refused("unknown duplex", "1,,446.000000,x,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "unknown Duplex \"x\"");
        // DCS is not a Tone value; only the names the mapping tests use are accepted.
        refused("unknown tone mode", "1,,446.000000,,0.000000,DCS,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "unknown Tone \"DCS\"");
        // A unit after the tone, as in "88.5Hz", makes it no number.
        refused("CTCSS tone no number",
            "1,,446.000000,,0.000000,Tone,88.5Hz,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "\"88.5Hz\" is no CTCSS tone in Hz");
        // The digit 9 is not octal, so the code is refused.
        refused("DCS code not octal", "1,,446.000000,,0.000000,Cross,88.5,88.5,023,NN,089,->DTCS,FM,5.00,,High,,,,,",
            "DCS code \"089\" is not one to three octal digits");
        // "Rep, North" without quotes becomes two fields, giving 22 fields against the header's
        // 21.
        refused("more fields than the header",
            "1,Rep, North,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "the row has 22 fields but the header only 21: a comma inside a field needs quotes");
        refused("polarity", "1,,446.000000,,0.000000,DTCS,88.5,88.5,023,NX,023,Tone->Tone,FM,5.00,,High,,,,,",
            "DtcsPolarity \"NX\" is not two of the letters N and R");
        // An arrow with both sides empty names no cross mode the radio can do.
        refused("cross mode", "1,,446.000000,,0.000000,Cross,88.5,88.5,023,NN,023,->,FM,5.00,,High,,,,,",
            "CrossMode \"->\" is not one the radio can do");
        refused("cross mode unknown side",
            "1,,446.000000,,0.000000,Cross,88.5,88.5,023,NN,023,DV->Tone,FM,5.00,,High,,,,,",
            "CrossMode \"DV->Tone\" is not one the radio can do");

        // A note's text has no suffix: the row is stored, possibly with a change.
        auto note = [](const char *name, const char *row, const char *text, const char *grid) {
            QTest::newRow(name) << QByteArray(row) << int(CsvReportLine::Note)
                                << QStringLiteral("Line 2, channel 1: %1").arg(text) << QString::fromLatin1(grid);
        };
        // 480 MHz lies outside the band 400 - 470MHz but inside the model's 300 - 650 MHz, so it
        // is stored with a note; the split TX of 446 MHz is in the band and adds none.
        note("outside the band, inside the model",
            "1,,480.000000,split,446.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "Frequency 480.000000 MHz lies outside the band 400 - 470MHz; stored as given",
            "1|480.00000|446.00000|None|None|High|Wide|Yes|No|No|No");
        note("TX outside the band", "1,,446.000000,split,390.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
            "TX frequency 390.000000 MHz lies outside the band 400 - 470MHz; stored as given",
            "1|446.00000|390.00000|None|None|High|Wide|Yes|No|No|No");
        // For simplex the TX equals the RX, yet only the RX is named, so the note appears once.
        note("simplex outside the band: one note",
            "1,,480.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "Frequency 480.000000 MHz lies outside the band 400 - 470MHz; stored as given",
            "1|480.00000|480.00000|None|None|High|Wide|Yes|No|No|No");
        // 446 + 5.003 = 451.003 MHz is moved down, never up, to 451.000 MHz.
        note("TX off the raster", "1,,446.000000,+,5.003000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "TX frequency 451.003000 MHz moved down to the channel raster: 451.000000 MHz",
            "1|446.00000|451.00000|None|None|High|Wide|Yes|No|No|No");
        // 446.0075 MHz is moved down to 446.00625 MHz; Duplex off leaves no TX to check.
        note("off the raster", "1,,446.007500,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "Frequency 446.007500 MHz moved down to the channel raster: 446.006250 MHz",
            "1|446.00625||None|None|High|Wide|Yes|No|No|No");
        // 300 Hz exceeds the highest tone the grid accepts and is stored as 290.0 Hz, with the
        // note saying so.
        note("CTCSS tone beyond the grid's range",
            "1,,446.000000,,0.000000,TSQL,88.5,300,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
            "CTCSS tone 300 Hz stored as 290.0 Hz", "1|446.00000|446.00000|290.0|290.0|High|Wide|Yes|No|No|No");
        // Each power text that is neither a level name nor a positive number of watts is stored as
        // High with a note; the row name is built from the power text.
        for (const char *power : { "Mid", "-1W", "5 bananas" })
            QTest::newRow(qPrintable(QStringLiteral("Power %1").arg(QLatin1String(power))))
                << QByteArray("1,,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,") + power + ",,,,,"
                << int(CsvReportLine::Note)
                << QStringLiteral("Line 2, channel 1: Power \"%1\" is neither Low, High nor a number of watts: "
                                  "stored as High")
                       .arg(QLatin1String(power))
                << QStringLiteral("1|446.00000|446.00000|None|None|High|Wide|Yes|No|No|No");
        // With Duplex off there is no TX to encode on, so the Tone is dropped with a note instead
        // of refusing the row.
        note("encode tone without TX",
            "1,,446.000000,off,0.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,",
            "no TX frequency (Duplex off), so the encode tone 100.0 is left out",
            "1|446.00000||None|None|High|Wide|Yes|No|No|No");
    }
    void report()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, kind);
        BoundModule m;
        // After the row under test comes a row for channel 16 that always fits, so the import as a
        // whole succeeds.
        const CsvImportResult r = importInto(m, Header + "\r\n" + row + "\r\n16,,446.5\r\n");
        QVERIFY(r.ok);
        QCOMPARE(r.report.size(), 1);
        QCOMPARE(int(r.report[0].kind), kind);
        QCOMPARE(r.report[0].line, 2);
        QCOMPARE(r.report[0].channel, 1);
        QTEST(r.report[0].text, "text");
        // A noted row is stored, so two channels are imported; a refused row leaves only channel
        // 16.
        QCOMPARE(r.imported, kind == CsvReportLine::Note ? 2 : 1);
        QTEST(gridRow(m.Image, 1), "grid");
        // A refused row does not keep the old channel: the record becomes 16 bytes of 0xFF, the
        // empty channel.
        if (kind == CsvReportLine::Refused)
            QCOMPARE(bytesAt(m.Image.Bytes, Image::channelOffset(1), 16), QByteArray(16, char(0xFF)));
    }

    // An import in which no row fits is refused whole: nothing to apply, the
    // report says why each row does not fit, the error why nothing happens.
    void nothingFits_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("report");
        // A header with no data rows is a file error, and the report stays empty.
        QTest::newRow("header only") << Header + "\r\n"
                                     << "The file holds no channel rows below its first line; nothing was imported."
                                     << QStringList();
        // Rows holding only commas or blanks count as no rows at all.
        QTest::newRow("blank rows only") << QByteArray("Location,Frequency\n,\n , \n")
                                         << "The file holds no channel rows below its first line; nothing was imported."
                                         << QStringList();
        // When every row is refused, the report texts lose the "; the channel stays empty" suffix
        // and the error counts the rows.
        QTest::newRow("a VHF plan")
            << QByteArray("Location,Frequency,Mode\n1,146.52,FM\n2,145.5,NFM\n3,118.3,AM\n")
            << "None of the 3 rows fits the TL-5960s(UHF) on the band 400 - 470MHz; nothing was imported."
            << QStringList { "Line 2, channel 1: Frequency 146.520000 MHz lies outside the range of the TL-5960s(UHF) "
                             "(300 - 650 MHz)",
                   "Line 3, channel 2: Frequency 145.500000 MHz lies outside the range of the TL-5960s(UHF) "
                   "(300 - 650 MHz)",
                   "Line 4, channel 3: mode AM: the radio has only FM (wide) and NFM (narrow)" };
        // Without a Location column the rows fill channels in file order, and the report line
        // names only the line, with no channel.
        QTest::newRow("a VHF plan in file order")
            << QByteArray("Frequency\n146.52\n")
            << "The one row does not fit the TL-5960s(UHF) on the band 400 - 470MHz; nothing was imported."
            << QStringList { "Line 2: Frequency 146.520000 MHz lies outside the range of the TL-5960s(UHF) (300 - "
                             "650 MHz)" };
    }
    void nothingFits()
    {
        QFETCH(QByteArray, csv);
        BoundModule m;
        // Channel 5 is filled first, so comparing the bytes shows that a failed import leaves
        // existing channels alone, even after ApplyChannelsCsv.
        QVERIFY(ApplyChannelEntry(m.Image, m.Texts, 5, GridColumn::Rx, QStringLiteral("446.5"), nullptr));
        const RadioImageBytes before = m.Image.Bytes;
        const CsvImportResult r = importInto(m, csv);
        QVERIFY(!r.ok);
        QCOMPARE(r.imported, 0);
        QTEST(r.error, "error");
        QTEST(r.reportTexts(), "report");
        QCOMPARE(m.Image.Bytes, before);
    }

    void layout_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("channels");
        QTest::newRow("BOM, CRLF, quoted name over two lines")
            << QByteArray("\xEF\xBB\xBF" + Header
                   + "\r\n"
                     "2,\"Rep, \"\"North\"\"\r\nsite\",446.100000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,"
                     "NFM,5.00,,Low,,,,,\r\n"
                     "3,,446.200000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\r\n")
            << QStringList { "2|446.10000|446.10000|None|None|Low|Narrow|Yes|No|No|No",
                   "3|446.20000|446.20000|100.0|100.0|High|Wide|Yes|No|No|No" };
        // Columns may come in any order; an unknown column is ignored and missing ones take
        // defaults; minus duplex gives 446.1 - 5 = 441.1 MHz.
        QTest::newRow("reordered, unknown and missing columns")
            << QByteArray("Mode,Frequency,Extra,Tone,rToneFreq,Location,Duplex,Offset\n"
                          "NFM,446.1,xyz,Tone,100.0,5,-,5\n")
            << QStringList { "5|446.10000|441.10000|None|100.0|High|Narrow|Yes|No|No|No" };
        // With Frequency alone, the blank line and the comma-only line are skipped, so 446.2 goes
        // to channel 2 and not to a later one.
        QTest::newRow("Frequency alone, in file order")
            << QByteArray("Frequency\n446.1\n\n,\n446.2\n")
            << QStringList { "1|446.10000|446.10000|None|None|High|Wide|Yes|No|No|No",
                   "2|446.20000|446.20000|None|None|High|Wide|Yes|No|No|No" };
        // Header names are matched without regard to case or surrounding blanks, and the Location
        // value " 16 " is trimmed.
        QTest::newRow("header names in any case, with blanks")
            << QByteArray(" frequency ,LOCATION, duplex,OFFSET\n450.0, 16 ,split,455.0\n")
            << QStringList { "16|450.00000|455.00000|None|None|High|Wide|Yes|No|No|No" };
        // When RxDtcsCode is missing, DtcsCode serves both ways; polarity RN gives inverted TX
        // (D115I for encode) and normal RX (D115N for decode).
        QTest::newRow("old files without RxDtcsCode and CrossMode: DtcsCode both ways")
            << QByteArray("Location,Frequency,Tone,DtcsCode,DtcsPolarity\n1,446.0,DTCS,115,RN\n")
            << QStringList { "1|446.00000|446.00000|D115N|D115I|High|Wide|Yes|No|No|No" };
    }
    void layout()
    {
        QFETCH(QByteArray, csv);
        BoundModule m;
        const CsvImportResult r = importInto(m, csv);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(r.report.isEmpty(), qPrintable(r.reportTexts().join(QLatin1Char('\n'))));
        QTEST(filledChannels(m.Image), "channels");
    }

    void locations_data()
    {
        // Row i gets frequency 440 + i MHz, so the filled channels show which row went where.
        QTest::addColumn<QStringList>("locations"); // one row each, frequency 440 + row index MHz
        QTest::addColumn<QStringList>("channels"); // "channel:frequency" of the filled channels
        QTest::addColumn<QStringList>("report");
        // All values are numbers from 1 to 16, so each row goes to its own number: row 0 (440) to
        // 3, row 1 (441) to 16, row 2 (442) to 1.
        QTest::newRow("channel numbers") << QStringList { "3", "16", "1" }
                                         << QStringList { "1:442.00000", "3:440.00000", "16:441.00000" }
                                         << QStringList();
        // A 0 among values no higher than 15 means counting from zero: 0, 15 and 4 become channels
        // 1, 16 and 5.
        QTest::newRow("counted from zero")
            << QStringList { "0", "15", "4" } << QStringList { "1:440.00000", "5:442.00000", "16:441.00000" }
            << QStringList();
        // Since 16 is present, counting from zero is ruled out, so the 0 fits neither scheme and
        // all rows fall back to file order, with one report line for the file.
        QTest::newRow("a zero among numbers up to 16 means file order")
            << QStringList { "16", "0" } << QStringList { "1:440.00000", "2:441.00000" }
            << QStringList { "Line 3: Location \"0\" is no channel number from 1 to 16, so the rows fill the "
                             "channels in file order" };
        QTest::newRow("no number") << QStringList { "4", "A" } << QStringList { "1:440.00000", "2:441.00000" }
                                   << QStringList { "Line 3: Location \"A\" is no channel number from 1 to 16, so "
                                                    "the rows fill the channels in file order" };
        // Empty Locations alone switch to file order without a report line.
        QTest::newRow("no Locations at all: file order without a word")
            << QStringList { "", "" } << QStringList { "1:440.00000", "2:441.00000" } << QStringList();
        QTest::newRow("mostly channel numbers, one beyond 16")
            << QStringList { "3", "1", "40", "2" }
            << QStringList { "1:440.00000", "2:441.00000", "3:442.00000", "4:443.00000" }
            << QStringList { "Line 4: Location \"40\" is no channel number from 1 to 16, so the rows fill the "
                             "channels in file order" };
        // The second row for the same channel is not imported, and the first keeps the channel.
        QTest::newRow("same channel twice")
            << QStringList { "2", "2" } << QStringList { "2:440.00000" }
            << QStringList { "Line 3, channel 2: not imported: line 2 already gave this channel" };
        QStringList beyond, filled;
        // The locations run 1, 11, 21, …, 171 for 18 rows; only the first 16 rows find a channel,
        // filling channels 1 to 16 with 440 to 455 MHz.
        for (int i = 0; i < 18; ++i) {
            beyond << QString::number(10 * i + 1);
            if (i < 16)
                filled << QStringLiteral("%1:%2.00000").arg(i + 1).arg(440 + i);
        }
        QTest::newRow("locations beyond 16: file order, later rows left out")
            << beyond << filled
            << QStringList { "Line 4: Location \"21\" is no channel number from 1 to 16, so the rows fill the "
                             "channels in file order",
                   "Line 18: not imported: all 16 channels are taken by earlier rows",
                   "Line 19: not imported: all 16 channels are taken by earlier rows" };
    }
    void locations()
    {
        QFETCH(QStringList, locations);
        QByteArray csv = "Location,Frequency\n";
        for (int i = 0; i < locations.size(); ++i)
            csv += locations[i].toUtf8() + ',' + QByteArray::number(440 + i) + '\n';
        BoundModule m;
        const CsvImportResult r = importInto(m, csv);
        QVERIFY(r.ok);
        QTEST(filledRx(m.Image), "channels");
        QTEST(r.reportTexts(), "report");
        // rows counts every data row read, whether or not it got a channel.
        QCOMPARE(r.rows, int(locations.size()));
    }

    // A plan of many memories, of which few fit the radio: in file order the
    // rows that do not fit take no channel, so every row that fits gets one.
    void fileOrderSkipsRowsThatDoNotFit()
    {
        QByteArray csv = "Location,Frequency,Mode\n";
        QStringList expected,
            report { "Line 18: Location \"17\" is no channel number from 1 to 16, so the rows fill "
                     "the channels in file order" };
        int channel = 0;
        for (int loc = 1; loc <= 95; ++loc) {
            // Locations 15, 30, …, 90 hold a UHF frequency; all other rows hold 146.5 MHz, which
            // the model cannot receive.
            const bool uhf = loc % 15 == 0; // 6 rows the radio can hold among 89 it cannot
            // The UHF frequency is "446." followed by the location, so location 15 gives 446.15.
            csv += QByteArray::number(loc) + (uhf ? ",446." + QByteArray::number(loc) + ",FM\n" : ",146.5,FM\n");
            // Channels count only the rows that fit; the grid pads the decimals to five, e.g.
            // 446.15 shows as 446.15000.
            if (uhf)
                expected << QStringLiteral("%1:446.%2")
                                .arg(++channel)
                                .arg(QString::number(loc).leftJustified(5, QLatin1Char('0')));
            else
                report << QStringLiteral("Line %1: Frequency 146.500000 MHz lies outside the range of the "
                                         "TL-5960s(UHF) (300 - 650 MHz); the row is not imported")
                              .arg(loc + 1);
        }
        BoundModule m;
        const CsvImportResult r = importInto(m, csv);
        QVERIFY(r.ok);
        QCOMPARE(filledRx(m.Image), expected);
        QCOMPARE(r.imported, 6);
        QCOMPARE(r.reportTexts(), report);
        // 95 rows, 6 imported: 89 rows not taken.
        QCOMPARE(r.summary(m.Texts), QStringLiteral("6 channels imported; 89 rows not taken."));
    }

    // The import replaces all 16 channels and nothing else, and only when applied.
    void replacesChannelsOnly()
    {
        BoundModule m;
        // Every channel starts out filled, so any channel the import leaves out must end up empty.
        for (int n = 1; n <= Image::ChannelCount; ++n)
            QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Rx, QString::number(420 + n), nullptr));
        // An options byte is changed before the snapshot; the two closing comparisons then show
        // that bytes outside the channel records stay as they were.
        m.Image.Bytes[size_t(Image::OptionFirst + 1)] = 0;
        const RadioImageBytes before = m.Image.Bytes;

        const CsvImportResult r
            = ImportChannelsCsv("Location,Frequency,Mode\n7,446.5,FM\n8,446.6,AM\n", m.Image, m.Texts);
        QVERIFY(r.ok);
        QCOMPARE(m.Image.Bytes, before); // the report comes first; nothing has changed yet
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.summary(m.Texts), QStringLiteral("1 channel imported; 1 row not taken."));

        ApplyChannelsCsv(m.Image, r);
        QCOMPARE(filledChannels(m.Image), QStringList { "7|446.50000|446.50000|None|None|High|Wide|Yes|No|No|No" });
        // Channel 8 is empty though the CSV named it, and channels 1 and 16 are empty though the
        // CSV never named them: the import replaces all 16 records.
        for (int n : { 1, 8, 16 })
            QCOMPARE(bytesAt(m.Image.Bytes, Image::channelOffset(n), 16), QByteArray(16, char(0xFF)));
        QCOMPARE(bytesAt(m.Image.Bytes, 0, Image::channelOffset(1)), bytesAt(before, 0, Image::channelOffset(1)));
        // The offset of the channel after the last is taken as the end of the channel records.
        const int afterChannels = Image::channelOffset(Image::ChannelCount + 1);
        QCOMPARE(bytesAt(m.Image.Bytes, afterChannels, Image::Size - afterChannels),
            bytesAt(before, afterChannels, Image::Size - afterChannels));
    }

    // Sixteen channels as the grid makes them: export, import, export again.
    void roundTrip()
    {
        BoundModule m;
        // Per channel: RX, TX, decode tone, encode tone, then six 0/1 cells for the columns from
        // Power to BusyLock; an empty TX means no TX, and channel 14 is left entirely empty.
        const char *cells[16][10] = {
            { "446.00625", "", "", "", "0", "1", "1", "1", "1", "1" },
            { "446.01250", "451.01250", "67.0", "67.0", "1", "0", "0", "0", "0", "0" },
            { "446.01875", "441.01875", "D023N", "D023N", "1", "1", "0", "1", "0", "1" },
            { "446.02500", "", "D754I", "", "0", "0", "1", "0", "1", "0" },
            { "446.03125", "430.00000", "100.0", "D031I", "1", "1", "0", "1", "1", "0" },
            { "446.03750", "446.03750", "D155N", "100.0", "0", "1", "1", "1", "1", "1" },
            { "446.04375", "446.04375", "254.1", "", "1", "0", "0", "1", "1", "1" },
            { "446.05000", "446.05000", "", "D645I", "1", "0", "1", "1", "1", "1" },
            { "446.05625", "446.05625", "D023I", "D023N", "1", "1", "1", "1", "1", "1" },
            { "446.06250", "446.06250", "D025N", "D754N", "1", "1", "1", "1", "1", "1" },
            { "446.06875", "446.06875", "71.9", "D031N", "1", "1", "1", "1", "1", "1" },
            { "480.00000", "480.00000", "88.5", "100.0", "1", "1", "1", "1", "1", "1" },
            { "300.00000", "650.00000", "", "88.5", "1", "1", "1", "1", "1", "1" },
            { "", "", "", "", "", "", "", "", "", "" },
            { "469.99375", "469.99375", "D115I", "D115I", "0", "1", "0", "0", "0", "0" },
            { "400.00000", "", "", "", "1", "1", "1", "1", "1", "1" },
        };
        for (int n = 1; n <= 16; ++n) {
            const char *const *c = cells[n - 1];
            // An empty RX cell leaves the channel empty.
            if (!*c[0])
                continue;
            QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Rx, QString::fromLatin1(c[0]), nullptr));
            // TX is typed only when it is empty (to clear it) or differs from the RX.
            if (!*c[1] || QByteArray(c[1]) != c[0])
                QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Tx, QString::fromLatin1(c[1]), nullptr));
            // The cells follow the grid columns from Rx on, so column col reads c[col - 2]; the
            // encode tone is skipped on channels without a TX.
            for (int col = GridColumn::DecTone; col <= GridColumn::BusyLock; ++col)
                if (col != GridColumn::EncTone || *c[1])
                    QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, col, QString::fromLatin1(c[col - 2]), nullptr));
        }
        const QByteArray first = ExportChannelsCsv(m.Image);
        // Channel 14 is empty and is not exported, so the file has 16 lines: the header and 15
        // channels.
        QCOMPARE(first.count("\r\n"), 16); // the header and 15 channels

        BoundModule again;
        const CsvImportResult r = importInto(again, first);
        QVERIFY(r.ok);
        QCOMPARE(r.imported, 15);
        // Frequencies outside the band stay as the grid kept them, with a note.
        const QString outside = QStringLiteral("Line %1, channel %2: %3 %4 MHz lies outside the band 400 - 470MHz; "
                                               "stored as given");
        QCOMPARE(r.reportTexts(),
            QStringList({ outside.arg(13).arg(12).arg("Frequency", "480.000000"),
                outside.arg(14).arg(13).arg("Frequency", "300.000000"),
                outside.arg(14).arg(13).arg("TX frequency", "650.000000") }));
        // The second export must equal the first, and every channel record must match the original
        // byte for byte.
        QCOMPARE(ExportChannelsCsv(again.Image), first);
        for (int n = 1; n <= Image::ChannelCount; ++n)
            QCOMPARE(bytesAt(again.Image.Bytes, Image::channelOffset(n), 16),
                bytesAt(m.Image.Bytes, Image::channelOffset(n), 16));
    }

    // What the program writes, it reads back: for any image the grid's entry
    // rules make from typed texts (tones and codes off the radio's lists, a
    // frequency moved to the band edge or onto the raster), export and import
    // give the 16 channel records byte for byte. Seeded, so a failure repeats.
    void exportImportGivesTheSameImage_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<quint32>("seed");
        // Four band codes with their band names as row names; the seed band * 7919 is fixed per
        // row, so a failing row repeats.
        for (const auto &[name, band] : { std::pair { "400 - 470MHz", 0xF7 }, std::pair { "136 - 174MHz", 0xF2 },
                 std::pair { "216 - 223MHz", 0xF3 }, std::pair { "470 - 650MHz", 0xF6 } })
            QTest::newRow(name) << band << quint32(band * 7919);
    }
    void exportImportGivesTheSameImage()
    {
        QFETCH(int, band);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // Picks one element of the list uniformly at random.
        auto pick = [&random](const QStringList &from) { return from[int(random.bounded(int(from.size())))]; };
        // A uniform value between low and high, written with the given number of decimals.
        auto number = [&random](double low, double high, int decimals) {
            return QString::number(low + random.generateDouble() * (high - low), 'f', decimals);
        };
        // One random octal digit from 0 to 7.
        auto octal = [&random] { return QString::number(random.bounded(8)); };
        for (int image = 0; image < 60; ++image) {
            BoundModule m { uint8_t(band) };
            // Typed frequencies reach 20 MHz beyond the model's range on each side.
            const double low = m.Image.ModelMinFreq - 20, high = m.Image.ModelMaxFreq + 20;
            // What a user may type in each column (Rx, Tx, tones, switches).
            auto typed = [&](int column) -> QString {
                switch (column) {
                case GridColumn::Rx:
                case GridColumn::Tx:
                    // An arbitrary frequency with 0 to 6 decimals, one inside the band with 5
                    // decimals, an empty text, or "x", which is no number.
                    return pick({ number(low, high, int(random.bounded(7))),
                        number(m.Image.BandMinFreq, m.Image.BandMaxFreq, 5), QString(), QStringLiteral("x") });
                case GridColumn::DecTone:
                case GridColumn::EncTone:
                    // None, a number from 0 to 400 Hz, a tone from the list, a D code of three
                    // random octal digits with a polarity letter in either case, a code from the
                    // list, or "?".
                    return pick({ QStringLiteral("None"), number(0, 400, int(random.bounded(3))), pick(CtcssTones()),
                        QLatin1Char('D') + octal() + octal() + octal() + pick(QStringList { "N", "I", "n", "i" }),
                        QStringLiteral("D") + pick(DcsCodes()) + QLatin1Char('N'), QStringLiteral("?") });
                // Every other column takes 0 or 1.
                default: return pick({ QStringLiteral("0"), QStringLiteral("1") });
                }
            };
            for (int n = 1; n <= Image::ChannelCount; ++n) {
                // About one channel in four stays empty.
                if (random.bounded(4) == 0)
                    continue;
                // Return values are ignored: many typed texts are rejected, and the image keeps
                // whatever the entry rules accepted.
                ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Rx, number(low, high, 5), nullptr);
                for (int k = 0; k < 8; ++k) {
                    // random.bounded(Count - 1) yields 0 to Count - 2, so the column runs from Rx
                    // to Rx + Count - 2.
                    const int column = GridColumn::Rx + int(random.bounded(GridColumn::Count - 1));
                    ApplyChannelEntry(m.Image, m.Texts, n, column, typed(column), nullptr);
                }
            }

            const QByteArray csv = ExportChannelsCsv(m.Image);
            BoundModule again { uint8_t(band) };
            const CsvImportResult r = importInto(again, csv);
            const QString context = QStringLiteral("image %1:\n%2\n%3")
                                        .arg(image)
                                        .arg(QString::fromUtf8(csv), r.reportTexts().join(QLatin1Char('\n')));
            // An image with every channel empty exports the header alone, which imports as a
            // failure; otherwise the import must succeed.
            QVERIFY2(r.ok == (r.rows > 0), qPrintable(context));
            // Whatever the entry rules stored, the import may note it but never refuse it.
            for (const CsvReportLine &line : r.report)
                QVERIFY2(line.kind == CsvReportLine::Note, qPrintable(context));
            for (int n = 1; n <= Image::ChannelCount; ++n)
                QVERIFY2(bytesAt(again.Image.Bytes, Image::channelOffset(n), 16)
                        == bytesAt(m.Image.Bytes, Image::channelOffset(n), 16),
                    qPrintable(QStringLiteral("channel %1 of ").arg(n) + context));
            // The reimported image must also export to the same text.
            QCOMPARE(ExportChannelsCsv(again.Image), csv);
        }
    }

    // Every byte of a channel that no column carries comes back from the
    // channel the row replaces: bits 1 and 7 (Whisper) of the flag byte and
    // bytes 13 to 15. Export, then import into the same image: the same image.
    void exportImportKeepsWhatNoColumnCarries_data()
    {
        // The flag byte of channel 1; channel n has it rotated left by (n - 1) % 8 bits.
        QTest::addColumn<int>("flags"); // channel 1's flag byte; channel n has it rotated left by n - 1
        // Channel 1's bytes 13 to 15; channel n adds n - 1 to each byte, wrapping within 8 bits.
        QTest::addColumn<QByteArray>("tail"); // channel 1's bytes 13 to 15; channel n has n - 1 added to each
        QTest::newRow("every bit set") << 0xFF << hex("00 5A A5");
        QTest::newRow("no bit set") << 0x00 << hex("FF FF FF");
        QTest::newRow("bit 1 and Whisper alone") << 0x82 << hex("12 34 56");
        QTest::newRow("every bit but 1 and Whisper") << 0x7D << hex("80 7F 01");
        QTest::newRow("every other bit") << 0x55 << hex("FE 00 F0");
        QTest::newRow("the bits between") << 0xAA << hex("01 02 03");
    }
    void exportImportKeepsWhatNoColumnCarries()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, tail);
        BoundModule m;
        // Simplex, duplex, no TX, and tones of both kinds: RX, TX, decode and encode tone.
        const char *cells[4][4] = { { "446.00625", "446.00625", "", "" }, { "446.01250", "451.01250", "67.0", "67.0" },
            { "446.01875", "", "D023N", "" }, { "446.02500", "441.02500", "D754I", "100.0" } };
        for (int n = 1; n <= Image::ChannelCount; ++n) {
            const char *const *c = cells[(n - 1) % 4];
            QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Rx, QString::fromLatin1(c[0]), nullptr));
            // TX is typed even when it equals the RX or is empty, so each channel's duplex setting
            // is set explicitly.
            QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::Tx, QString::fromLatin1(c[1]), nullptr));
            QVERIFY(ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::DecTone, QString::fromLatin1(c[2]), nullptr));
            if (*c[1])
                QVERIFY(
                    ApplyChannelEntry(m.Image, m.Texts, n, GridColumn::EncTone, QString::fromLatin1(c[3]), nullptr));
            uint8_t *record = m.Image.channelRecord(n);
            const int turn = (n - 1) % 8;
            // A left rotation of 8 bits: for flags 0x82 and turn 1, (0x104 | 0x01) & 0xFF gives
            // 0x05; at turn 0 the right shift by 8 gives 0.
            record[12] = uint8_t(((flags << turn) | (flags >> (8 - turn))) & 0xFF);
            for (int i = 0; i < 3; ++i)
                record[13 + i] = uint8_t(uint8_t(tail[i]) + n - 1);
        }
        const RadioImageBytes before = m.Image.Bytes;

        // The export goes back into the same image, so the bytes no column carries come from the
        // records about to be replaced.
        const CsvImportResult r = importInto(m, ExportChannelsCsv(m.Image));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.imported, Image::ChannelCount);
        QVERIFY2(r.report.isEmpty(), qPrintable(r.reportTexts().join(QLatin1Char('\n'))));
        for (int n = 1; n <= Image::ChannelCount; ++n)
            QCOMPARE(bytesAt(m.Image.Bytes, Image::channelOffset(n), 16).toHex(' '),
                bytesAt(before, Image::channelOffset(n), 16).toHex(' '));
        // The whole image, not only the channel records, must be unchanged.
        QCOMPARE(m.Image.Bytes, before);
    }

    // What no column carries comes from the channel at the row's channel
    // number, however the rows name their channels; a channel that was empty
    // gets what the entry rules give a new one: bits 1 and 7 set, bytes 13 to 15 0xFF.
    void keptBytesComeFromTheChannelReplaced_data()
    {
        QTest::addColumn<QByteArray>("before"); // channel 3's record before the import
        QTest::addColumn<QByteArray>("csv"); // puts 446.5 MHz with the compander on into channel 3
        QTest::addColumn<QByteArray>("after"); // channel 3's record after it
        // Busy lock and scrambler off (bits 0 and 6), compander on (bit 5 clear), high power (bit 3), wide, scan.
        const QByteArray channel3 = "00 00 65 44 00 00 65 44 FF FF FF FF";
        // Row 1 goes to channel 1, and row 3 puts 446.5 MHz with the compander on into channel 3.
        const QByteArray byLocation = "Location,Frequency,Comment\n1,446.1,\n3,446.5,compander\n";
        const QByteArray taken = "00 25 11 45 00 25 11 45 FF FF FF FF";
        // The last three bytes 12 34 56 of the replaced channel survive into the new record.
        QTest::newRow("a channel replaced")
            << hex(taken + " 80 12 34 56") << byLocation << hex(channel3 + " C9 12 34 56");
        QTest::newRow("a channel replaced, every bit set")
            << hex(taken + " FF 00 00 00") << byLocation << hex(channel3 + " CB 00 00 00");
        // A channel of all 0xFF bytes gets the bytes the entry rules give a new channel.
        QTest::newRow("an empty channel") << QByteArray(16, char(0xFF)) << byLocation << hex(channel3 + " CB FF FF FF");
        // A record that begins with four 0xFF bytes is handled as the empty channel is, whatever
        // the bytes after them hold.
        QTest::newRow("an empty channel with stray bytes")
            << hex("FF FF FF FF 01 02 03 04 05 06 07 08 00 01 02 03") << byLocation << hex(channel3 + " CB FF FF FF");
        // Without Location the third row lands in channel 3 and keeps that channel's bytes.
        QTest::newRow("in file order") << hex(taken + " 02 AB CD EF")
                                       << QByteArray("Frequency,Comment\n446.1,\n446.2,\n446.5,compander\n")
                                       << hex(channel3 + " 4B AB CD EF");
        // 0 and 2 count from zero, so the second row goes to channel 3.
        QTest::newRow("counted from zero")
            << hex(taken + " 80 FE DC BA") << QByteArray("Location,Frequency,Comment\n0,446.1,\n2,446.5,compander\n")
            << hex(channel3 + " C9 FE DC BA");
    }
    void keptBytesComeFromTheChannelReplaced()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, csv);
        BoundModule m;
        // The 16 bytes of before become channel 3's record prior to the import.
        std::copy(before.begin(), before.end(), m.Image.channelRecord(3));
        const CsvImportResult r = importInto(m, csv);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(r.report.isEmpty(), qPrintable(r.reportTexts().join(QLatin1Char('\n'))));
        QFETCH(QByteArray, after);
        QCOMPARE(bytesAt(m.Image.Bytes, Image::channelOffset(3), 16).toHex(' '), after.toHex(' '));
    }

    // Numbers agree with their nouns, in both languages' files.
    void wording_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("text"); // the summary, or the error of an import in which nothing fits
        const QByteArray head = "Location,Frequency,Mode\n";
        // one fills channel 1, two fills channels 1 and 2.
        const QByteArray one = head + "1,446.0,FM\n", two = head + "1,446.0,FM\n2,446.1,FM\n";
        // bad is a row that is always refused (AM); vhf is a row outside the model's range.
        const QByteArray bad = "3,446.2,AM\n", vhf = head + "1,146.52,FM\n";
        const QString uhf = QStringLiteral("TL-5960s(UHF)");
        // Zero takes the plural "rows" and one the singular "row".
        QTest::newRow("one channel, no row refused") << "English" << one << "1 channel imported; 0 rows not taken.";
        QTest::newRow("one channel, one row refused")
            << "English" << one + bad << "1 channel imported; 1 row not taken.";
        QTest::newRow("two channels, two rows refused")
            << "English" << two + bad + bad << "2 channels imported; 2 rows not taken.";
        // A file of one row that does not fit has its own wording, not "None of the 1 rows".
        QTest::newRow("the one row does not fit")
            << "English" << vhf
            << "The one row does not fit the " + uhf + " on the band 400 - 470MHz; nothing was imported.";
        QTest::newRow("two rows do not fit")
            << "English" << vhf + "2,145.5,FM\n"
            << "None of the 2 rows fits the " + uhf + " on the band 400 - 470MHz; nothing was imported.";
        QTest::newRow("Chinese: one channel, one row refused")
            << "Chinese" << one + bad << QStringLiteral("已导入 1 个信道；1 行未导入。");
        QTest::newRow("Chinese: two channels, no row refused")
            << "Chinese" << two << QStringLiteral("已导入 2 个信道；0 行未导入。");
        QTest::newRow("Chinese: the one row does not fit")
            << "Chinese" << vhf
            << QStringLiteral("唯一的一行不适合 %1（频段 400 - 470MHz）；未导入任何内容。").arg(uhf);
        QTest::newRow("Chinese: two rows do not fit")
            << "Chinese" << vhf + "2,145.5,FM\n"
            << QStringLiteral("2 行中没有一行适合 %1（频段 400 - 470MHz）；未导入任何内容。").arg(uhf);
    }
    void wording()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, csv);
        BoundModule m;
        // Loads the texts of the named language from LANG_DIR before the import.
        m.Texts.LoadTexts(QStringLiteral(LANG_DIR), language);
        const CsvImportResult r = ImportChannelsCsv(csv, m.Image, m.Texts);
        // Checks the summary of an import that succeeds and the error of one that fails.
        QTEST(r.ok ? r.summary(m.Texts) : r.error, "text");
    }

    // The report names the first 100 rows refused or changed, each with all
    // its lines, and then counts the rest in one line; the summary counts every row.
    void reportCap_data()
    {
        QTest::addColumn<QString>("language");
        // A first Location of 99 turns the file to file order and puts one note on the file before
        // the row lines.
        QTest::addColumn<bool>("fileOrder"); // the first row's Location is no channel number: a note on the file
        // Rows stored with two notes each, so the report counts rows, not lines.
        QTest::addColumn<int>("changed"); // rows stored with two notes each (RX and TX outside the band)
        QTest::addColumn<int>("refused"); // rows refused after them; then one row that fits
        QTest::addColumn<int>("lines"); // the report's lines before the count line
        QTest::addColumn<QString>("rest"); // the count line; empty when there is none
        QTest::addColumn<QString>("summary");
        // Exactly 100 rows are named in full, with no count line after them.
        QTest::newRow("100 rows refused: all named")
            << "English" << false << 0 << 100 << 100 << QString() << "1 channel imported; 100 rows not taken.";
        QTest::newRow("101 rows refused: one counted")
            << "English" << false << 0 << 101 << 100 << "... and 1 more row refused or changed"
            << "1 channel imported; 101 rows not taken.";
        QTest::newRow("350 rows refused")
            << "English" << false << 0 << 350 << 100 << "... and 250 more rows refused or changed"
            << "1 channel imported; 350 rows not taken.";
        // 15 changed rows give 30 lines, and 85 refused rows bring the total to 100 rows; the
        // remaining 5 are counted; 15 changed rows plus the last one make 16 channels.
        QTest::newRow("rows counted, not lines")
            << "English" << false << 15 << 90 << 30 + 85 << "... and 5 more rows refused or changed"
            << "16 channels imported; 90 rows not taken.";
        // The note on the file is one extra line but is not counted among the 100 rows.
        QTest::newRow("the note on the file is no row")
            << "English" << true << 0 << 300 << 1 + 100 << "... and 200 more rows refused or changed"
            << "1 channel imported; 300 rows not taken.";
        QTest::newRow("Chinese: 101 rows refused")
            << "Chinese" << false << 0 << 101 << 100 << QStringLiteral("……另有 1 行未导入或有改动")
            << QStringLiteral("已导入 1 个信道；101 行未导入。");
        QTest::newRow("Chinese: 350 rows refused")
            << "Chinese" << false << 0 << 350 << 100 << QStringLiteral("……另有 250 行未导入或有改动")
            << QStringLiteral("已导入 1 个信道；350 行未导入。");
    }
    void reportCap()
    {
        QFETCH(QString, language);
        QFETCH(bool, fileOrder);
        QFETCH(int, changed);
        QFETCH(int, refused);
        QFETCH(int, lines);
        QFETCH(QString, rest);
        QByteArray csv = "Location,Frequency,Duplex,Offset,Mode\n";
        for (int i = 1; i <= changed; ++i)
            csv += QByteArray::number(i) + ",480.0,split,390.0,FM\n";
        for (int i = 0; i < refused; ++i)
            csv += (fileOrder && i == 0 ? "99" : "16") + QByteArray(",446.5,,,AM\n");
        // A last row that fits keeps the import ok.
        csv += "16,446.5,,,FM\n";
        BoundModule m;
        m.Texts.LoadTexts(QStringLiteral(LANG_DIR), language);
        const CsvImportResult r = ImportChannelsCsv(csv, m.Image, m.Texts);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.report.size(), lines);
        const QStringList texts = r.reportTexts();
        // reportTexts adds the count line after the named lines, when there is one.
        QCOMPARE(texts.size(), lines + (rest.isEmpty() ? 0 : 1));
        QCOMPARE(texts.mid(lines), rest.isEmpty() ? QStringList() : QStringList { rest });
        // The rows named are the first ones, the row after the header first.
        QCOMPARE(r.report[fileOrder ? 1 : 0].line, 2);
        QCOMPARE(r.report.last().line, 1 + std::min(changed + refused, 100));
        QTEST(r.summary(m.Texts), "summary");
    }

    // A control character in a field the report shows is shown escaped:
    // none may cut the line (a NUL) or reach a terminal raw (an escape).
    void controlCharactersEscaped_data()
    {
        QTest::addColumn<QByteArray>("csv"); // one row that the report names, then one that fits
        QTest::addColumn<QString>("text"); // the report's first line
        const QByteArray head = "Location,Frequency,Mode,Power\n", fits = "16,446.5,FM,\n";
        const QString line = QStringLiteral("Line 2, channel 1: ");
        const QString notNumber = QStringLiteral("frequency \"%1\" is not a number; the channel stays empty");
        // The length 13 keeps the NUL inside the QByteArray; the report shows it as \0.
        QTest::newRow("NUL") << head + QByteArray("1,446\0.5,FM,\n", 13) + fits << line + notNumber.arg("446\\0.5");
        QTest::newRow("NUL at the end") << head + QByteArray("1,446.5\0,FM,\n", 13) + fits
                                        << line + notNumber.arg("446.5\\0");
        QTest::newRow("tab") << head + "1,446\t.5,FM,\n" + fits << line + notNumber.arg("446\\t.5");
        // The CRLF inside the quotes is read as LF and shown as \n.
        QTest::newRow("line break inside quotes")
            << head + "1,\"446\r\n.5\",FM,\n" + fits << line + notNumber.arg("446\\n.5");
        // The escape byte is shown as \x1B so it cannot start a terminal sequence.
        QTest::newRow("escape sequence") << head + "1,446.5,\x1B[31mAM,\n" + fits
                                         << line
                + "mode \\x1B[31mAM: the radio has only FM (wide) and NFM (narrow); the channel stays empty";
        QTest::newRow("DEL and SOH in a note") << head + "1,446.5,FM,\x7F\x01High\n"
                + fits << line + "Power \"\\x7F\\x01High\" is neither Low, High nor a number of watts: stored as High";
        QTest::newRow("C1 control") << head + "1,446.5,F\xC2\x9BM,\n" + fits
                                    << line
                + "mode F\\u009BM: the radio has only FM (wide) and NFM (narrow); the "
                  "channel stays empty";
        QTest::newRow("in the note on the file")
            << QByteArray("Location,Frequency\n\x1B\x07,446.5\n")
            << "Line 2: Location \"\\x1B\\x07\" is no channel number from 1 to 16, so the rows fill the channels in "
               "file order";
        // A field longer than 40 characters is cut to 40 and ends in U+2026, so the escape after
        // the cut never appears.
        QTest::newRow("a long field cut") << head + "1," + QByteArray(60, '4') + "\x1B,FM,\n" + fits
                                          << line + notNumber.arg(QString(40, QLatin1Char('4')) + QChar(0x2026));
    }
    void controlCharactersEscaped()
    {
        QFETCH(QByteArray, csv);
        BoundModule m;
        const CsvImportResult r = ImportChannelsCsv(csv, m.Image, m.Texts);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!r.report.isEmpty());
        QTEST(r.reportTexts().first(), "text");
        for (const QString &text : r.reportTexts())
            for (const QChar c : text)
                QVERIFY2(c.category() != QChar::Other_Control, qPrintable(text.toUtf8().toPercentEncoding()));
    }

    void fileErrors_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        const QString noHeader
            = QStringLiteral("The first line names no Frequency column: the file is no channel list in CSV.");
        // Empty input has no first line and so no Frequency column.
        QTest::newRow("empty") << QByteArray() << noHeader;
        QTest::newRow("no Frequency") << QByteArray("Location,Name\n1,x\n") << noHeader;
        QTest::newRow("data file bytes") << QByteArray("\x00\x01\xFF\xFE", 4) << noHeader;
        // The other exports of spreadsheets, each named.
        const QString semicolons = QStringLiteral("The first line is separated by semicolons, not commas: save the "
                                                  "file as CSV with commas and import that file.");
        const QString tabs = QStringLiteral("The first line is separated by tabs, not commas: save the file as CSV "
                                            "with commas and import that file.");
        const QString utf16
            = QStringLiteral("The file is UTF-16 text: save it as CSV in UTF-8 (\"CSV UTF-8\") and import that file.");
        QTest::newRow("semicolons") << QByteArray("Location;Frequency\n1;446.0\n") << semicolons;
        // The semicolons are still detected though a quoted name holds a comma.
        QTest::newRow("semicolons, a comma in a name")
            << QByteArray("Location;Name;Frequency\n1;\"a,b\";446.0\n") << semicolons;
        QTest::newRow("tabs") << QByteArray("Location\tFrequency\n1\t446.0\n") << tabs;
        const QString text = QStringLiteral("Location,Frequency\r\n1,446.0\r\n");
        // The UTF-16 code units of the text as raw bytes in host order, here treated as
        // little-endian; swapping each pair below gives the big-endian form.
        const QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QByteArray be = le;
        for (qsizetype i = 0; i + 1 < be.size(); i += 2)
            std::swap(be[i], be[i + 1]);
        QTest::newRow("UTF-16 LE with mark") << "\xFF\xFE" + le << utf16;
        // UTF-16 is detected even without a byte order mark.
        QTest::newRow("UTF-16 LE") << le << utf16;
        QTest::newRow("UTF-16 BE with mark") << "\xFE\xFF" + be << utf16;
        QTest::newRow("quote never closed") << QByteArray("Location,Name,Frequency\n1,\"North,446.0\n2,South,446.1\n")
                                            << QStringLiteral("Line 2: a quoted field is never closed.");
    }
    void fileErrors()
    {
        QFETCH(QByteArray, csv);
        BoundModule m;
        const RadioImageBytes before = m.Image.Bytes;
        const CsvImportResult r = ImportChannelsCsv(csv, m.Image, m.Texts);
        QVERIFY(!r.ok);
        QTEST(r.error, "error");
        // Applying a failed result must change nothing.
        ApplyChannelsCsv(m.Image, r);
        QCOMPARE(m.Image.Bytes, before);
    }

    void chineseReport()
    {
        BoundModule m;
        m.Texts.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        const CsvImportResult r
            = ImportChannelsCsv("Location,Frequency,Mode\n1,146.52,FM\n2,446.0,AM\n3,\n4,446.0,FM\n", m.Image, m.Texts);
        QVERIFY(r.ok);
        QCOMPARE(r.reportTexts(),
            QStringList(
                { QStringLiteral("第 2 行，信道 1：频率 146.520000 MHz 超出 TL-5960s(UHF) 的频率范围（300 - 650 "
                                 "MHz）；该信道保持为空"),
                    QStringLiteral("第 3 行，信道 2：模式 AM：本机只有 FM（宽带）和 NFM（窄带）；该信道保持为空"),
                    QStringLiteral("第 4 行，信道 3：没有频率；该信道保持为空") }));
        QCOMPARE(r.summary(m.Texts), QStringLiteral("已导入 1 个信道；3 行未导入。"));
        // A single row outside the range gives the one-row error in Chinese.
        QCOMPARE(ImportChannelsCsv("Frequency\n146.52\n", m.Image, m.Texts).error,
            QStringLiteral("唯一的一行不适合 TL-5960s(UHF)（频段 400 - 470MHz）；未导入任何内容。"));
        // "x" names no Frequency column.
        QCOMPARE(ImportChannelsCsv("x", m.Image, m.Texts).error,
            QStringLiteral("第一行没有 Frequency 列：此文件不是 CSV 格式的信道表。"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
