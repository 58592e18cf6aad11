// The model catalogue, the band list and binding a model to the working state.

#include "CoreFixture.h"

#include <QtTest>

// Checks the model catalogue's lookups, the table between band codes and band texts, and what
// BindModel writes into a working image for a code.
class TestModels : public QObject
{
    Q_OBJECT

private slots:
    // Lookups match exactly: a trailing blank or other letter case finds nothing. Only two models
    // are listed, so Item(2) is null. FillNames replaces the list's old entries rather than adding
    // to them.
    void lookups()
    {
        ImageModule dm { QString() };
        const ModelCatalogue &m = dm.Models;
        QCOMPARE(m.FindByCode(QStringLiteral("5960"))->Name, QStringLiteral("TL-5960s(UHF)"));
        QVERIFY(!m.FindByCode(QStringLiteral("5960 ")));
        QVERIFY(!m.FindByCode(QString()));
        QCOMPARE(m.FindByName(QStringLiteral("TL-5960s(VHF)"))->Code, QStringLiteral("4960"));
        QVERIFY(!m.FindByName(QStringLiteral("TL-5960S(VHF)")));
        QCOMPARE(m.FindByBand(QStringLiteral("440 - 480MHz"))->Code, QStringLiteral("5960"));
        // This text parses as a band (see the end of bandTexts), yet no model has it, so
        // FindByBand finds nothing.
        QVERIFY(!m.FindByBand(QStringLiteral(" 27 -  72MHz")));
        QVERIFY(!m.Item(2));
        QStringList names { QStringLiteral("old"), QStringLiteral("entries") };
        m.FillNames(names);
        QCOMPARE(names, (QStringList { "TL-5960s(UHF)", "TL-5960s(VHF)" }));
        QCOMPARE(Product::Name(), QStringLiteral("TL-5960s"));
        QVERIFY(Product::SerialEditable);
    }

    // CodeOf needs the exact text with its blanks: "150-174MHz" and empty text both give 0xFD, a
    // code that bandOfNoModelKeepsBinding shows belongs to no model.
    void bandCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("vhf") << "150 - 174MHz" << 0xF0;
        QTest::newRow("uhf default") << "450 - 470MHz" << 0xF4;
        QTest::newRow("no blanks") << "150-174MHz" << 0xFD;
        QTest::newRow("empty") << "" << 0xFD;
    }
    // Each ImageModule is built fresh here, so no row sees another row's state.
    void bandCodes()
    {
        ImageModule dm { QString() };
        QFETCH(QString, text);
        QTEST(int(dm.Bands.CodeOf(text)), "code");
    }

    void bandTexts()
    {
        ImageModule dm { QString() };
        QCOMPARE(dm.Bands.TextOf(0xF4), QStringLiteral("450 - 470MHz"));
        // Codes with no entry, here 0x00 and 0xFF, read back as "440 - 480MHz", the band that bind
        // gives those codes.
        QCOMPARE(dm.Bands.TextOf(0x00), QStringLiteral("440 - 480MHz"));
        QCOMPARE(dm.Bands.TextOf(0xFF), QStringLiteral("440 - 480MHz"));
        QCOMPARE(dm.Bands.Entries().size(), size_t(14));
        // Every band of every model has its own code, and the code leads back to it.
        for (int i = 0; i < dm.Models.Count(); ++i)
            for (const QString &b : dm.Models.Item(i)->Bands)
                QCOMPARE(dm.Bands.TextOf(dm.Bands.CodeOf(b)), b);
        // ParseBand takes the two numbers around the hyphen as MHz, whatever blanks pad them.
        const BandEdges e = ParseBand(QStringLiteral(" 27 -  72MHz"));
        QCOMPARE(e.lower, 27.0);
        QCOMPARE(e.upper, 72.0);
    }

    // Each row binds a code and expects the model code, the band text, the model's frequency range
    // and the band's edges. The unknown codes 00 and FF fall to the 5960 model with its 440 -
    // 480MHz band.
    void bind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("band");
        QTest::addColumn<double>("modelMin");
        QTest::addColumn<double>("modelMax");
        QTest::addColumn<double>("bandMin");
        QTest::addColumn<double>("bandMax");
        QTest::newRow("uhf 400-470") << 0xF7 << "5960"
                                     << "400 - 470MHz" << 300.0 << 650.0 << 400.0 << 470.0;
        QTest::newRow("vhf 136-150") << 0xF1 << "4960"
                                     << "136 - 150MHz" << 67.0 << 300.0 << 136.0 << 150.0;
        QTest::newRow("unknown 00") << 0x00 << "5960"
                                    << "440 - 480MHz" << 300.0 << 650.0 << 440.0 << 480.0;
        QTest::newRow("unknown FF") << 0xFF << "5960"
                                    << "440 - 480MHz" << 300.0 << 650.0 << 440.0 << 480.0;
    }
    void bind()
    {
        QFETCH(int, code);
        ImageModule dm { QString() };
        // With true, the band edges come from the band text; bindWithoutBandKeepsEdges shows
        // false.
        QVERIFY(BindModel(dm.Image, uint8_t(code), true));
        QTEST(dm.Image.ModelCode, "model");
        QTEST(dm.Image.BandText, "band");
        QTEST(dm.Image.ModelMinFreq, "modelMin");
        QTEST(dm.Image.ModelMaxFreq, "modelMax");
        QTEST(dm.Image.BandMinFreq, "bandMin");
        QTEST(dm.Image.BandMaxFreq, "bandMax");
        QCOMPARE(dm.Image.ChannelCount, 16);
        // CurrentModel is the catalogue's own entry for the bound code, not a copy that could
        // compare unequal as a pointer.
        QCOMPARE(dm.Image.CurrentModel, dm.Models.FindByCode(dm.Image.ModelCode));
    }

    // With false, the band text follows the code but the band edges keep what they held, here 1
    // and 2.
    void bindWithoutBandKeepsEdges()
    {
        ImageModule dm { QString() };
        dm.Image.BandMinFreq = 1;
        dm.Image.BandMaxFreq = 2;
        QVERIFY(BindModel(dm.Image, 0xF1, false));
        QCOMPARE(dm.Image.BandText, QStringLiteral("150 - 174MHz"));
        QCOMPARE(dm.Image.BandMinFreq, 1.0);
        QCOMPARE(dm.Image.BandMaxFreq, 2.0);

        // StartImage begins at the UHF model with 450 - 470MHz, the same band that 0xF4 names in
        // bandCodes.
        dm.Image = dm.StartImage();
        QCOMPARE(dm.Image.ModelName, QStringLiteral("TL-5960s(UHF)"));
        QCOMPARE(dm.Image.BandText, QStringLiteral("450 - 470MHz"));
        QCOMPARE(dm.Image.BandMaxFreq, 470.0);
    }

    // A code with no model makes BindModel return false and leaves the earlier binding as it was,
    // the model pointer included.
    void bandOfNoModelKeepsBinding()
    {
        ImageModule dm { QString() };
        QVERIFY(BindModel(dm.Image, 0xF1, true));
        QVERIFY(!BindModel(dm.Image, 0xFD, true));
        QCOMPARE(dm.Image.ModelCode, QStringLiteral("4960"));
        QCOMPARE(dm.Image.BandText, QStringLiteral("136 - 150MHz"));
        QVERIFY(dm.Image.CurrentModel);
    }
};

// Only core code runs here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestModels)
#include "core/image/ModelBinding.h"
#include "test_models.moc"
