// Channel records: decoding, field encoding, the raster, the range rule and tone texts.

#include "CoreFixture.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"

#include <QtTest>

namespace
{
// Reinterprets the array's bytes for the codec functions; the pointer is only valid while the
// QByteArray lives, so each call passes it directly.
const uint8_t *raw(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}
} // namespace

// Each test calls the codec and entry functions in process on 16-byte channel records, most of
// them written as hex text. The grid tests edit a BoundModule image.
class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodeChannel_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("tx");
        QTest::addColumn<QString>("rxTone");
        QTest::addColumn<QString>("txTone");
        QTest::addColumn<int>("flags");
        // The flags column packs d.flags[k] into bit k for the seven decoded flags, the way
        // decodeChannel() rebuilds it.
        QTest::newRow("full") << hex("00250145 00250145 8508 23c0 fb ffffff") << true << 450.125 << 450.125 << "88.5"
                              << "D023I" << 0x7B;
        // No TX frequency decodes as -1.0, and no TX tone decodes as an empty text.
        QTest::newRow("rx only") << hex("00250145 ffffffff 2380 ffff 00 ffffff") << true << 450.125 << -1.0 << "D023N"
                                 << "" << 0;
        QTest::newRow("tone with letter is empty")
            << hex("00250145 00250145 00a0 ffff 05 000000") << true << 450.125 << 450.125 << ""
            << "" << 5;
    }
    void decodeChannel()
    {
        QFETCH(QByteArray, record);
        QFETCH(double, rx);
        QFETCH(double, tx);
        QFETCH(int, flags);
        const DecodedChannel d = DecodeChannel(raw(record));
        // Every row here is a valid record, so the valid column is not fetched.
        QCOMPARE(d.valid, true);
        QCOMPARE(d.rx, rx);
        QCOMPARE(d.tx, tx);
        QTEST(d.rxTone, "rxTone");
        QTEST(d.txTone, "txTone");
        int bits = 0;
        // Seven flags, k = 0 to 6, give a number from 0 to 0x7F to compare with the flags column.
        for (int k = 0; k < 7; ++k)
            bits |= d.flags[size_t(k)] << k;
        QCOMPARE(bits, flags);
    }

    void invalidChannels_data()
    {
        QTest::addColumn<QByteArray>("record");
        // The RX bytes alone decide validity: the record stays invalid even though TX and both
        // tones are filled.
        QTest::newRow("FF rx, rest set") << hex("ffffffff 00250145 8508 8508 00 000000");
        QTest::newRow("nibble above 9") << hex("4a250145 00250145 8508 8508 00 000000");
    }
    void invalidChannels()
    {
        QFETCH(QByteArray, record);
        const DecodedChannel d = DecodeChannel(raw(record));
        QVERIFY(!d.valid);
        // An invalid record also reports RX as -1.0, the same value used for "no TX".
        QCOMPARE(d.rx, -1.0);
    }

    void tones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("lowHigh");
        QTest::addColumn<QString>("decoded");
        // lowHigh is the byte order EncodeTone returns. decoded is the canonical text: "Hz"
        // dropped, a lower-case polarity letter made upper case, and empty text stored as FF FF.
        QTest::newRow("ctcss") << "88.5" << hex("8508") << "88.5";
        QTest::newRow("ctcss with Hz") << "100.0Hz" << hex("0010") << "100.0";
        QTest::newRow("dcs normal") << "D023N" << hex("2380") << "D023N";
        QTest::newRow("dcs lower-case n") << "D023n" << hex("2380") << "D023N";
        QTest::newRow("dcs inverted") << "D754I" << hex("54c7") << "D754I";
        QTest::newRow("dcs lower-case i") << "D023i" << hex("23c0") << "D023I";
        QTest::newRow("empty") << "" << hex("ffff") << "";
    }
    void tones()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, lowHigh);
        // t[0] and t[1] are the low and high byte in the order the lowHigh column lists them.
        const auto t = EncodeTone(text);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.data()), 2), lowHigh);
        QTEST(DecodeTone(t[0], t[1]), "decoded");
    }

    void frequencies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("450.125") << "450.125" << hex("00250145");
        QTest::newRow("with MHz") << "450.125MHz" << hex("00250145");
        QTest::newRow("five decimals") << "146.00625" << hex("25066014");
        // Digits below 10 Hz are rounded away: this input encodes to the same four bytes as
        // 145.01250 would.
        QTest::newRow("rounded to 10 Hz") << "145.012504" << hex("50125014");
        QTest::newRow("empty") << "" << hex("ffffffff");
        // Text that is not a number gives the same FF bytes as empty text, so it stores no
        // frequency instead of failing.
        QTest::newRow("no number stays empty") << "abc" << hex("ffffffff");
    }
    void frequencies()
    {
        QFETCH(QString, text);
        const auto f = EncodeFrequency(text);
        QTEST(QByteArray(reinterpret_cast<const char *>(f.data()), 4), "bytes");
    }

    void encodeFields()
    {
        BoundModule dm;
        RadioImage &all = dm.Image;
        uint8_t *r = all.channelRecord(2);
        // A record with every field set, including bytes 13 to 15, so each edit below can be
        // checked against bytes it must not touch.
        const QByteArray full = hex("00250145 00250145 8508 23c0 fb 112233");
        std::copy(full.begin(), full.end(), r);

        // Flag kinds touch only their own bit.
        EncodeChannelField(all, 2, Field::BusyLock, QStringLiteral("0"));
        // "0" clears only bit 0 (0xFB to 0xFA), "1" sets it back, and "yes" is accepted too: the
        // Whisper edit clears only bit 7, 0xFB to 0x7B.
        QCOMPARE(r[12], uint8_t(0xFA));
        EncodeChannelField(all, 2, Field::BusyLock, QStringLiteral("1"));
        QCOMPARE(r[12], uint8_t(0xFB));
        EncodeChannelField(all, 2, Field::Whisper, QStringLiteral("yes"));
        QCOMPARE(r[12], uint8_t(0x7B));

        // Clearing TX also clears the TX tone, and nothing else.
        EncodeChannelField(all, 2, Field::TxFreq, QString());
        // Bytes 4 to 7 and the second tone pair (10 and 11) become FF; flags 0x7B and the 11 22 33
        // tail stay.
        QCOMPARE(bytesAt(all.Bytes, Image::channelOffset(2), 16), hex("00250145 ffffffff 8508 ffff 7b 112233"));

        // Clearing RX empties the whole record, the bytes nobody interprets included.
        EncodeChannelField(all, 2, Field::RxFreq, QString());
        QCOMPARE(bytesAt(all.Bytes, Image::channelOffset(2), 16), QByteArray(16, char(0xFF)));
        // Neighbouring channels are untouched.
        QCOMPARE(bytesAt(all.Bytes, Image::channelOffset(1), 16), QByteArray(16, char(0xFF)));
    }

    void channelPlacement()
    {
        // Channel 1 starts at byte 32 and channel 16 ends at byte 287, which fits 16 consecutive
        // 16-byte records (32 + 15 × 16 = 272, + 15 = 287).
        QCOMPARE(Image::channelOffset(1), 32);
        QCOMPARE(Image::channelOffset(16) + 15, 287);
    }

    void snap_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        // The expected values are the highest point not above the input on either the 5 kHz or the
        // 6.25 kHz raster. For 446.0075 the candidates are 446.005 and 446.00625, giving
        // 446.00625. For 446.012 they are 446.010 and 446.00625, giving 446.01.
        QTest::newRow("5 kHz raster down") << 450.0030 << 450.0;
        QTest::newRow("6.25 kHz raster down") << 450.0063 << 450.00625;
        QTest::newRow("on 6.25 raster") << 450.0125 << 450.0125;
        QTest::newRow("145.0125 stays") << 145.0125 << 145.0125;
        QTest::newRow("145.0126 down") << 145.0126 << 145.0125;
        QTest::newRow("446.0075") << 446.0075 << 446.00625;
        QTest::newRow("446.012 whole kHz") << 446.012 << 446.01;
    }
    void snap()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        // The results are compared as formatted text, not as doubles, so that binary rounding of
        // values like 450.00625 cannot fail an exact comparison.
        QCOMPARE(FormatFrequency(SnapToStep(in)), FormatFrequency(out));
    }

    void normaliseTone_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // CTCSS values are clamped to 30.0 to 290.0 and get one decimal. Any DCS text that is not
        // "D", three octal digits and a polarity becomes D777N. A lower-case polarity is kept
        // here, although DecodeTone gives it upper case.
        QTest::newRow("low") << "12"
                             << "30.0";
        QTest::newRow("high") << "300"
                              << "290.0";
        QTest::newRow("plain") << "88.5"
                               << "88.5";
        QTest::newRow("whole") << "100"
                               << "100.0";
        // Starts with a digit, so it is treated as a CTCSS value and lands on the top limit.
        QTest::newRow("digit but no number") << "1.2.3"
                                             << "290.0";
        QTest::newRow("not octal") << "D089N"
                                   << "D777N";
        QTest::newRow("other") << "X"
                               << "D777N";
        QTest::newRow("inverted kept") << "D754I"
                                       << "D754I";
        QTest::newRow("lower-case polarity kept") << "D023n"
                                                  << "D023n";
        QTest::newRow("lower-case d") << "d023N"
                                      << "D777N";
        QTest::newRow("8 not octal") << "D028N"
                                     << "D777N";
        QTest::newRow("short") << "D23N"
                               << "D777N";
        QTest::newRow("leading point") << ".5"
                                       << "D777N";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normaliseTone()
    {
        QFETCH(QString, in);
        QTEST(NormaliseTone(in), "out");
    }

    // With the UHF model (300..650) and band 400 - 470MHz, as a user types into the grid.
    void frequencyEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        const QString out = QStringLiteral("Frequency is Out of range.");
        const QString err = QStringLiteral("The frequency number went wrong!");
        // Inside the model's range but outside the band, a value is stored with an "Out of range"
        // warning. Outside the model's range it is replaced by the nearer band edge with an error.
        // Text that is not a finite number becomes the band's top, 470.
        QTest::newRow("in band") << "446.00625"
                                 << "446.00625" << QStringList();
        QTest::newRow("snapped") << "446.0075"
                                 << "446.00625" << QStringList();
        QTest::newRow("outside band") << "480"
                                      << "480.00000" << QStringList { out };
        QTest::newRow("above model") << "700"
                                     << "470.00000" << QStringList { err };
        QTest::newRow("below model") << "100"
                                     << "400.00000" << QStringList { err };
        QTest::newRow("no number") << "4.4.6"
                                   << "470.00000" << QStringList { out };
        // Not-a-number and infinity passed every range check (found by the fuzzer).
        QTest::newRow("nan") << "nan"
                             << "470.00000" << QStringList { out };
        QTest::newRow("infinity") << "-inf"
                                  << "470.00000" << QStringList { out };
    }
    void frequencyEntry()
    {
        QFETCH(QString, typed);
        BoundModule dm(0xF7);
        // Seeded with text, so the empty rows prove the function clears the warning when there is
        // nothing to report.
        QString warning = QStringLiteral("left over");
        // The 0xF7 passed to BoundModule also applies in newChannelAndDelete.
        QTEST(FrequencyEntryText(dm.Image, dm.Texts, typed, &warning), "stored");
        QTEST(warning.isEmpty() ? QStringList() : QStringList { warning }, "messages");
    }

    void newChannelAndDelete()
    {
        BoundModule dm(0xF7);
        QString warning;
        RadioImage &all = dm.Image;
        // Cleared channel: flag bits 1 and 7 keep their former (set) values.
        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::Rx, QStringLiteral("446.1"), &warning));
        // A new channel copies RX into TX, leaves both tones at FF FF and keeps the tail bytes at
        // FF.
        QCOMPARE(bytesAt(all.Bytes, Image::channelOffset(5), 16), hex("00006144 00006144 ffff ffff fb ffffff"));
        QCOMPARE(ChannelRowTexts(all, 5),
            (QStringList { "5", "446.10000", "446.10000", "None", "None", "High", "Wide", "No", "No", "No", "No" }));

        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::BusyLock, QStringLiteral("Yes"), &warning));
        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::Wn, QStringLiteral("Narrow"), &warning));
        // From the 0xFB byte a new channel starts with, busy lock Yes and Narrow together give
        // 0xFE.
        QCOMPARE(all.channelRecord(5)[12], uint8_t(0xFE));
        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::EncTone, QStringLiteral("D023n"), &warning));
        // "D023n" is stored and listed as D023N.
        QCOMPARE(ChannelRowTexts(all, 5)[GridColumn::EncTone - 1], QStringLiteral("D023N"));

        // Clearing TX leaves a receive-only channel whose encode tone can no longer be set.
        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::Tx, QString(), &warning));
        QCOMPARE(ChannelRowTexts(all, 5)[GridColumn::EncTone - 1], QStringLiteral("None"));
        QString reason;
        // The refusal leaves the record as it is and explains itself in reason.
        QVERIFY(!ApplyChannelEntry(all, dm.Texts, 5, GridColumn::EncTone, QStringLiteral("88.5"), &warning, &reason));
        QVERIFY(!reason.isEmpty());

        // Clearing RX deletes the channel.
        QVERIFY(ApplyChannelEntry(all, dm.Texts, 5, GridColumn::Rx, QStringLiteral("  "), &warning));
        QCOMPARE(bytesAt(all.Bytes, Image::channelOffset(5), 16), QByteArray(16, char(0xFF)));
        // Editing a deleted channel is refused, and that refusal adds no warning.
        QVERIFY(!ApplyChannelEntry(all, dm.Texts, 5, GridColumn::Power, QStringLiteral("High"), &warning));
        QVERIFY(warning.isEmpty());
    }

    void textRoutines()
    {
        // Per the expected results, bytes 0xFF and 0xC4 become a space, while ASCII letters,
        // digits and space pass through.
        QCOMPARE(FilterSerialChar(0xFF), QStringLiteral(" "));
        QCOMPARE(FilterSerialChar(' '), QStringLiteral(" "));
        QCOMPARE(FilterSerialChar('A'), QStringLiteral("A"));
        QCOMPARE(FilterSerialChar('z'), QStringLiteral("z"));
        QCOMPARE(FilterSerialChar('7'), QStringLiteral("7"));
        QCOMPARE(FilterSerialChar(0xC4), QStringLiteral(" "));
        QVERIFY(ContainsAnyOf(QStringLiteral("ABCDEF"), QStringLiteral("450F")));
        // The match is case-sensitive: "450F" shares 'F' with "ABCDEF", but "450f" shares nothing.
        QVERIFY(!ContainsAnyOf(QStringLiteral("ABCDEF"), QStringLiteral("450f")));
        // Only the first two characters are read; the rest of the text is ignored.
        QCOMPARE(HexPairToByte(QStringLiteral("45xyz")), uint8_t(0x45));
    }

    void toneLists()
    {
        const QStringList box = ToneBoxEntries();
        // 206 = "None" + 39 CTCSS values (indices 1 to 39) + 83 normal DCS codes (40 to 122) + 83
        // inverted ones (123 to 205).
        QCOMPARE(box.size(), 206);
        QCOMPARE(box.first(), QStringLiteral("None"));
        QCOMPARE(box[1], QStringLiteral("67.0"));
        QCOMPARE(box[39], QStringLiteral("250.3"));
        QCOMPARE(box[40], QStringLiteral("D023N"));
        QCOMPARE(box[122], QStringLiteral("D754N"));
        QCOMPARE(box[123], QStringLiteral("D023I"));
        QCOMPARE(box.last(), QStringLiteral("D754I"));
        // Every entry survives the normaliser and the codec unchanged.
        for (const QString &t : box.mid(1)) {
            QCOMPARE(NormaliseTone(t), t);
            const auto w = EncodeTone(t);
            QCOMPARE(DecodeTone(w[0], w[1]), t);
        }
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
