// New-image defaults, sanitising, the identification and write-time blocks,
// the data file and the password scrambling.

#include "CoreFixture.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/image/ImageDiff.h"
#include "core/image/ImageHistory.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Every slot builds its own BoundModule, so no image state carries from one test to the next; only
// m_dir and the files written into it are shared.
class TestImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Joins only the name to the folder and creates nothing, so a name with subfolders, as in
    // saveIntoMissingFolder, points at folders that do not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray fileBytes(const QString &p)
    {
        QFile f(p);
        // A file that cannot be opened reads as an empty array, so the comparison fails on content
        // instead of the helper aborting.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeBytes(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        // A failing QVERIFY here returns only from this helper; the calling slot carries on with a
        // file that was never written.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

private slots:
    // The comparison names each field as the windows do, in the current language.
    void diffNamesTheFields_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("report");
        // The report lists the changes in rising address order, one line each; a byte that no
        // window names is given by its address, 284 being 0x11C.
        QTest::newRow("English") << "English"
                                 << "Channel 14, W/N: expected Wide, found Narrow\n"
                                    "Radio address 0x11C: expected 0xFF, found 0x12\n"
                                    "Scan: expected Off, found On\n"
                                    "Serial Number: expected (empty), found AB12";
        QTest::newRow("Chinese") << "Chinese"
                                 << QString::fromUtf8("信道 14,宽/窄带:应为 宽带,实为 窄带\n"
                                                      "电台地址 0x11C:应为 0xFF,实为 0x12\n"
                                                      "扫描:应为 关,实为 开\n"
                                                      "序列号:应为 (空),实为 AB12");
    }
    void diffNamesTheFields()
    {
        QFETCH(QString, language);
        // The argument ends up in byte 341, the band code, as newImage shows for 0xF4.
        BoundModule dm(0xF4);
        // Field names in the report come from the texts loaded here, so each row gets its own
        // language.
        dm.Texts.LoadTexts(QStringLiteral(LANG_DIR), language);
        EncodeChannelField(dm.Image, 14, Field::RxFreq, QStringLiteral("451.125"));
        // Encoding W/N as 0 leaves bit 0x04 of byte 236 clear, which the report reads as Wide;
        // setting that bit below makes it Narrow.
        EncodeChannelField(dm.Image, 14, Field::Wide, QStringLiteral("0"));
        // Indexes into this array are the addresses the differences report, as diffs[0].address
        // shows for 236.
        const QByteArray expected = RadioMemoryOf(dm.Image.Bytes.data());
        QByteArray found = expected;
        found[236] = char(uint8_t(found[236]) | 0x04); // channel 14: narrow
        found[284] = char(0x12); // a byte no window shows
        found[290] = char(1); // scan on
        found.replace(336, 4, "AB12"); // serial number
        const DiffNames names = DiffNames::Load(QStringLiteral(LANG_DIR), language, dm.Texts);
        // Four bytes differ, giving four differences, the channel field first.
        const QList<ImageDifference> diffs = DiffMemories(expected, found, dm.Bands, names);
        QTEST(DiffReport(diffs, names), "report");
        QCOMPARE(diffs[0].channel, 14);
        QCOMPARE(diffs[0].address, 236);
        // Byte 284 belongs to no field, so its name stays empty and the report falls back to the
        // bare address.
        QCOMPARE(diffs[1].field, QString());
        // Nothing differs: the text says so; past the cap the rest is counted.
        QCOMPARE(DiffReport(DiffMemories(expected, expected, dm.Bands, names), names), names.sameText);
        // With a cap of 2, two of the four differences are printed and the last line counts the
        // other 4 - 2 = 2.
        QCOMPARE(DiffReport(diffs, names, 2).split(QLatin1Char('\n')).last(), names.moreLines.arg(2));
    }

    // Undo history: one step per record, at most its limit kept (oldest go
    // first), the saved state tracked through undo, redo and a new branch.
    void history()
    {
        BoundModule dm(0xF7);
        // At most 200 steps are kept.
        ImageHistory h(200);
        h.reset(dm.Image);
        // A record with nothing changed since reset adds no step and returns false.
        QVERIFY(!h.record(dm.Image, "nothing"));
        for (int i = 0; i < 250; ++i) {
            // Channels 1 to 16 in turn; each value is new, e.g. i = 3 writes 450.03750 to channel
            // 4, so every record adds a step.
            EncodeChannelField(dm.Image, 1 + i % 16, Field::RxFreq, QString::number(450 + i * 0.0125, 'f', 5));
            QVERIFY(h.record(dm.Image, QString::number(i)));
        }
        // Of 250 records, steps 0 to 49 were dropped as the oldest and 200 remain.
        QCOMPARE(h.steps(), 200);
        QCOMPARE(h.undoName(), QStringLiteral("249"));
        const auto last = ImageHistory::snapshot(dm.Image);
        int undone = 0;
        while (h.undo(dm.Image))
            ++undone;
        // undo returns false once no step is left, so the loop ends after exactly the 200 kept
        // steps.
        QCOMPARE(undone, 200);
        // The start was dropped with the oldest steps: still unsaved work.
        QVERIFY(h.unsaved(dm.Image));
        // The first step to redo is the oldest one kept, 50.
        QCOMPARE(h.redoName(), QStringLiteral("50"));
        while (h.redo(dm.Image)) { }
        // Redoing every step brings back exactly the image as it was after the last record.
        QVERIFY(ImageHistory::snapshot(dm.Image) == last);

        // Saved, one more change, undone: back at the saved state, not modified.
        h.markSaved(dm.Image);
        EncodeChannelField(dm.Image, 2, Field::TxFreq, QStringLiteral("455"));
        QVERIFY(h.record(dm.Image, "tx"));
        QVERIFY(h.undo(dm.Image));
        // One undo after markSaved returns to the saved bytes, so the image counts as saved again.
        QVERIFY(!h.unsaved(dm.Image));
        QVERIFY(h.redo(dm.Image));
        QVERIFY(h.unsaved(dm.Image));
        // Undone past the saved state, then a new change: the saved state is gone for good.
        QVERIFY(h.undo(dm.Image));
        // The second undo goes one step before the saved state.
        QVERIFY(h.undo(dm.Image));
        EncodeChannelField(dm.Image, 3, Field::TxFreq, QStringLiteral("456"));
        // A new record after undo drops the redo branch, including the saved state.
        QVERIFY(h.record(dm.Image, "other"));
        QVERIFY(!h.canRedo());
        QVERIFY(h.undo(dm.Image));
        // The state reached by this undo was never saved, so the image stays unsaved.
        QVERIFY(h.unsaved(dm.Image));
    }

    // Names of changes for the Undo and Redo captions.
    void namesOfChanges_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("name");
        // Offsets below are relative to channel 3's record, so each row changes only bits of that
        // channel.
        const int ch3 = Image::channelOffset(3);
        QTest::newRow("rx") << ch3 + 1 << 0x0F << "RX Frequency of channel 3";
        QTest::newRow("encode tone") << ch3 + 10 << 0x01 << "QT/DQT Encode of channel 3";
        QTest::newRow("power bit") << ch3 + 12 << 0x08 << "TX Power of channel 3";
        // Mask 0x30 touches two fields of the same byte, so the name falls back to the channel
        // alone.
        QTest::newRow("two fields") << ch3 + 12 << 0x30 << "channel 3";
        // Byte 321 lies outside the channels and takes the label of its option control.
        QTest::newRow("squelch") << 321 << 0x01 << "Squelch level";
        QTest::newRow("serial") << Image::Serial + 2 << 0x01 << "serial number";
    }
    void namesOfChanges()
    {
        QFETCH(int, offset);
        QFETCH(int, mask);
        BoundModule dm(0xF7);
        EncodeChannelField(dm.Image, 3, Field::RxFreq, QStringLiteral("451"));
        // The snapshot is taken after channel 3 gets its frequency, so only the bits flipped next
        // differ.
        const auto before = ImageHistory::snapshot(dm.Image);
        // XOR flips exactly the mask bits and nothing else.
        dm.Image.Bytes[size_t(offset)] ^= uint8_t(mask);
        // The callback returns the control's plain Latin-1 label, which is the text the squelch
        // row expects.
        const QString name = NameOfChange(before, ImageHistory::snapshot(dm.Image), dm.Texts,
            [](const OptionControl &c) { return QString::fromLatin1(c.label); });
        QTEST(name, "name");
    }

    void newImage()
    {
        BoundModule dm(0xF4);
        const auto &img = dm.Image.Bytes;
        // Bytes 16 to 31 are left out of these checks.
        QCOMPARE(bytesAt(img, 0, 16), QByteArray(16, char(0xFF)));
        QCOMPARE(bytesAt(img, 32, 256), QByteArray(256, char(0xFF)));
        // The defaults of bytes 304 to 323; byte 316 is FF here, which sanitising later turns into
        // 00.
        QCOMPARE(bytesAt(img, 304, 20), hex("01 01 00 00 04 01 01 01 00 01 ff ff ff 01 04 ff 01 05 01 06"));
        // Model text, then the band code 0xF4 at 341, then two zero bytes.
        QCOMPARE(bytesAt(img, 336, 8), QByteArray("P5960\xF4\x00\x00", 8));
        // Write time: year little-endian (e8 07 = 2024), then month 3, day 5, hour 0x0E = 14,
        // minute 7, second 9.
        QCOMPARE(bytesAt(img, 368, 7), hex("e8 07 03 05 0e 07 09"));
        QCOMPARE(FormatWriteTime(img.data() + 368), QStringLiteral("2024-03-05 14:07:09"));
        QCOMPARE(bytesAt(img, 384, 48), QByteArray(48, char(0xFF)));
        // The last 16 bytes, 432 to 447, are zero; the image is 448 bytes long, as the saved file
        // shows.
        QCOMPARE(bytesAt(img, 432, 16), QByteArray(16, char(0)));
        QVERIFY(!dm.Image.NewPasswordEnabled);
    }

    void newImageKeepsTail()
    {
        BoundModule dm;
        std::fill(dm.Image.Bytes.begin() + 432, dm.Image.Bytes.end(), uint8_t(0x5A));
        dm.Image.NewPasswordEnabled = true;
        // LoadDefaults rewrites the defaults but leaves bytes 432 onward as they are, while still
        // turning the new-password flag off.
        LoadDefaults(dm.Image);
        QCOMPARE(bytesAt(dm.Image.Bytes, 432, 16), QByteArray(16, char(0x5A)));
        QVERIFY(!dm.Image.NewPasswordEnabled);
    }

    void writeTime()
    {
        BoundModule dm;
        WriteTimeStamp(dm.Image, QStringLiteral("2031-12-31 23:59:58"));
        // 2031 = 0x07EF gives ef 07; 12, 31, 23, 59, 58 give 0c 1f 17 3b 3a.
        QCOMPARE(bytesAt(dm.Image.Bytes, 368, 7), hex("ef 07 0c 1f 17 3b 3a"));
        const uint8_t unset[7] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
        // Unset bytes are printed as they stand, with no range check: 0xFFFF as year 65535 and 255
        // for each other part.
        QCOMPARE(FormatWriteTime(unset), QStringLiteral("65535-255-255 255:255:255"));
    }

    void sanitise_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("304 FF to bit 0") << 304 << 0xFF << 1;
        QTest::newRow("307 FE to bit 0") << 307 << 0xFE << 0;
        // Values above the allowed range go to the new-image default: 308, 318, 321, 322 and 323
        // end up at 04, 04, 05, 01 and 06, while 317 goes to 0.
        QTest::newRow("308 9 to 4") << 308 << 9 << 4;
        QTest::newRow("308 8 kept") << 308 << 8 << 8;
        QTest::newRow("316 3F to 00") << 316 << 0x3F << 0x00;
        QTest::newRow("316 21 kept") << 316 << 0x21 << 0x21;
        // Byte 316 is handled in parts: F2 loses only its high bits, whereas 3F and FF become 00.
        QTest::newRow("316 F2 high only") << 316 << 0xF2 << 0x02;
        QTest::newRow("316 FF to 00") << 316 << 0xFF << 0x00;
        QTest::newRow("317 3 to 0") << 317 << 3 << 0;
        QTest::newRow("318 5 to 4") << 318 << 5 << 4;
        QTest::newRow("321 10 to 5") << 321 << 10 << 5;
        QTest::newRow("322 4 to 1") << 322 << 4 << 1;
        QTest::newRow("323 31 to 6") << 323 << 31 << 6;
        QTest::newRow("323 30 kept") << 323 << 30 << 30;
        QTest::newRow("314 untouched") << 314 << 0x77 << 0x77;
        QTest::newRow("315 untouched") << 315 << 0x12 << 0x12;
        QTest::newRow("319 untouched") << 319 << 0x99 << 0x99;
        QTest::newRow("320 untouched") << 320 << 0xFE << 0xFE;
    }
    void sanitise()
    {
        QFETCH(int, offset);
        QFETCH(int, before);
        BoundModule dm;
        // Only this byte differs from the defaults, so the row shows how the sanitiser handles
        // that byte alone.
        dm.Image.Bytes[size_t(offset)] = uint8_t(before);
        SanitiseImage(dm.Image);
        QTEST(int(dm.Image.Bytes[size_t(offset)]), "after");
    }

    void sanitiseBandCode()
    {
        BoundModule dm;
        dm.Image.Bytes[341] = 0x00;
        // Band code 0 matches no band; after binding and sanitising, the image has the fallback
        // band and that band's code 0xF9 written back to byte 341.
        BindModel(dm.Image, 0x00, true);
        SanitiseImage(dm.Image);
        QCOMPARE(dm.Image.BandText, QStringLiteral("440 - 480MHz"));
        QCOMPARE(int(dm.Image.Bytes[341]), 0xF9);
    }

    void fileHeader()
    {
        const FileHeader h
            = EncodeFileHeader(QStringLiteral("P5960"), QStringLiteral("450470"), QStringLiteral("2024-03-05 14:07"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(h.data()), 16),
            hex("50 35 39 36 30 45 04 70 e8 07 03 05 0e 07 ff ff"));
        // Decoding gives back only the model text.
        QCOMPARE(DecodeFileHeader(h), QStringLiteral("P5960"));
        const FileHeader low
            = EncodeFileHeader(QStringLiteral("P49"), QStringLiteral("027072"), QStringLiteral("2024-03-05 14:07"));
        // A short model is padded with blanks to five bytes (20 20), and "027072" packs to 02 70
        // 72.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(low.data()), 8), hex("50 34 39 20 20 02 70 72"));
    }

    void saveAndOpen()
    {
        BoundModule dm(0xF4);
        dm.Image.Bytes[40] = 0x12;
        dm.Image.Bytes[432] = 0xA5;
        const QString p = path(QStringLiteral("uhf.dat"));
        QVERIFY(WriteDataFile(dm.Image, p, QDateTime(QDate(2024, 3, 5), QTime(14, 7))).ok());
        const QByteArray file = fileBytes(p);
        QCOMPARE(file.size(), 448);
        // The file is the 16-byte header followed by image bytes 16 to 447, written unchanged.
        QCOMPARE(file.left(16), hex("50 35 39 36 30 45 04 70 e8 07 03 05 0e 07 ff ff"));
        QCOMPARE(file.mid(16), bytesAt(dm.Image.Bytes, 16, 432));

        BoundModule other(0xF1); // VHF bound, so the open must rebind
        // Opening rebinds from the file: model 5960 and the 450 - 470MHz band replace the VHF
        // binding.
        QVERIFY(ReadDataFile(other.Image, p).ok());
        QCOMPARE(other.Image.ModelCode, QStringLiteral("5960"));
        QCOMPARE(other.Image.BandText, QStringLiteral("450 - 470MHz"));
        QCOMPARE(other.Image.BandMinFreq, 450.0);
        // Image bytes 0 to 7 take the first eight header bytes.
        QCOMPARE(bytesAt(other.Image.Bytes, 0, 8), file.left(8));
        // Only byte 316 differs: sanitising turns the new image's FF into 00.
        QByteArray expected = bytesAt(dm.Image.Bytes, 16, 432);
        expected[316 - 16] = 0;
        QCOMPARE(bytesAt(other.Image.Bytes, 16, 432), expected);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        BoundModule dm(0xF4);
        // A file that is accepted: 5 + 11 + 432 = 448 bytes; each row spoils it in one way.
        const QByteArray good
            = QByteArray("P5960", 5) + QByteArray(11, char(0xFF)) + bytesAt(dm.Image.Bytes, 16, 432);
        QTest::newRow("short") << good.left(447) << int(FileResult::TooShort);
        QTest::newRow("empty") << QByteArray() << int(FileResult::TooShort);
        QByteArray unknown = good;
        // Bytes 1 to 4 hold the model code; 5961 names no model.
        unknown.replace(1, 4, "5961");
        QTest::newRow("unknown model") << unknown << int(FileResult::UnknownModel);
        QByteArray trailingBlank = good;
        trailingBlank.replace(1, 4, "596 ");
        QTest::newRow("code with blank") << trailingBlank << int(FileResult::UnknownModel);
        QByteArray noModel = good;
        // 0xFD is a band code with no model behind it.
        noModel[341] = char(0xFD);
        QTest::newRow("band of no model") << noModel << int(FileResult::NoModelForBand);
        // Bytes after the image are no part of any data file: refused, not cut off.
        QTest::newRow("one byte too long") << good + '\0' << int(FileResult::IoError);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString p = path(QStringLiteral("refused.dat"));
        writeBytes(p, bytes);
        BoundModule dm(0xF1);
        // The marker byte makes the image differ from a fresh one, so a refused read that still
        // reset the image would fail the check below.
        dm.Image.Bytes[40] = 0x33;
        const RadioImageBytes before = dm.Image.Bytes;
        const FileResult r = ReadDataFile(dm.Image, p);
        QTEST(int(r.status), "status");
        QCOMPARE(dm.Image.Bytes, before);
        // A refused file leaves the binding as well as the bytes as they were.
        QCOMPARE(dm.Image.BandText, QStringLiteral("136 - 150MHz"));
        // Every refusal produces a message to show.
        QVERIFY(!DescribeFileResult(r, p, dm.Texts).isEmpty());
    }

    void fallbackBand()
    {
        BoundModule dm(0xF4);
        QByteArray file = QByteArray("P4960", 5) + QByteArray(11, char(0xFF)) + bytesAt(dm.Image.Bytes, 16, 432);
        // The header names model 4960, yet the fallback band's model 5960 is the one bound.
        file[341] = char(0x00); // no band has code 0: the fallback band and its model
        const QString p = path(QStringLiteral("odd.dat"));
        writeBytes(p, file);
        QVERIFY(ReadDataFile(dm.Image, p).ok());
        QCOMPARE(dm.Image.BandText, QStringLiteral("440 - 480MHz"));
        QCOMPARE(dm.Image.ModelCode, QStringLiteral("5960"));
        QCOMPARE(int(dm.Image.Bytes[341]), 0xF9);
        // Bytes 432 to 447 come from the file as they are.
        QCOMPARE(bytesAt(dm.Image.Bytes, 432, 16), file.mid(432, 16));
    }

    void failedSaveKeepsOldFile()
    {
        BoundModule dm;
        const QString p = path(QStringLiteral("keep.dat"));
        writeBytes(p, QByteArray("old contents"));
        QFile(p).setPermissions(QFileDevice::ReadOwner);
        // Read and search only, so the folder accepts neither a changed file nor a new one beside
        // it.
        QFile(m_dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const FileResult bad = WriteDataFile(dm.Image, p);
        // Write permission comes back before any check, so a failing check or the skip below
        // cannot leave the folder locked.
        QFile(m_dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0)
            QSKIP("root writes through any permission");
        QCOMPARE(int(bad.status), int(FileResult::IoError));
        QVERIFY(!bad.reason.isEmpty());
        // The failed save left the old file untouched.
        QCOMPARE(fileBytes(p), QByteArray("old contents"));
    }

    void saveIntoMissingFolder()
    {
        BoundModule dm;
        // The file name points into folders that do not exist, so the save cannot create its file.
        const FileResult bad = WriteDataFile(dm.Image, path(QStringLiteral("missing/dir/x.dat")));
        QCOMPARE(int(bad.status), int(FileResult::IoError));
        QVERIFY(DescribeFileResult(bad, path(QStringLiteral("missing/dir/x.dat")), dm.Texts)
                    .contains(QStringLiteral("x.dat")));
    }

    void scramble()
    {
        const uint8_t same[8] = { '7', '7', '7', '7', '7', '7', '7', '7' };
        const auto s = ScramblePassword(same);
        // The first byte is XORed with the key; each later byte is XORed with the first character,
        // so eight equal characters give zeros after byte 0.
        QCOMPARE(s[0], uint8_t('7' ^ PasswordScrambleKey));
        for (int i = 1; i < 8; ++i)
            QCOMPARE(s[size_t(i)], uint8_t(0));
        const uint8_t pw[8] = { '1', '2', '3', '4', ' ', ' ', ' ', ' ' };
        const auto t = ScramblePassword(pw);
        QCOMPARE(t[1], uint8_t('1' ^ '2'));
        // Byte 7 is '1' XOR ' ', not ' ' XOR ' ', so each byte is paired with the first character,
        // not with its neighbour.
        QCOMPARE(t[7], uint8_t('1' ^ ' '));
        // The result is a new array; the input is left as it was.
        QCOMPARE(pw[1], uint8_t('2'));
    }
};

QTEST_GUILESS_MAIN(TestImage)
#include "test_image.moc"
