// The model catalogue, the band list and binding a model to the working state.

#include "CoreFixture.h"

#include <QtTest>
#include <optional>

class TestModels : public QObject
{
    Q_OBJECT

private slots:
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
        QVERIFY(!m.FindByBand(QStringLiteral(" 27 -  72MHz")));
        QVERIFY(!m.Item(2));
        QStringList names { QStringLiteral("old"), QStringLiteral("entries") };
        m.FillNames(names);
        QCOMPARE(names, (QStringList { "TL-5960s(UHF)", "TL-5960s(VHF)" }));
        QCOMPARE(Product::Name(), QStringLiteral("TL-5960s"));
        QVERIFY(dm.Image.SerialEditable);
    }

    void bandCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("vhf") << "150 - 174MHz" << 0xF0;
        QTest::newRow("uhf default") << "450 - 470MHz" << 0xF4;
        // A text the list lacks has no code (it is not taken for another band's).
        QTest::newRow("no blanks") << "150-174MHz" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void bandCodes()
    {
        ImageModule dm { QString() };
        QFETCH(QString, text);
        const std::optional<uint8_t> code = dm.Bands.CodeOf(text);
        QTEST(code ? int(*code) : -1, "code");
    }

    void bandTexts()
    {
        ImageModule dm { QString() };
        QCOMPARE(dm.Bands.TextOf(0xF4), QStringLiteral("450 - 470MHz"));
        QCOMPARE(dm.Bands.TextOf(0x00), QString());
        QCOMPARE(dm.Bands.TextOf(0xFF), QString());
        QCOMPARE(dm.Bands.Entries().size(), size_t(14));
        // Every band of every model has its own code, and the code leads back to it.
        for (int i = 0; i < dm.Models.Count(); ++i)
            for (const QString &b : dm.Models.Item(i)->Bands)
                QCOMPARE(dm.Bands.TextOf(dm.Bands.CodeOf(b).value()), b);
        const BandEdges e = ParseBand(QStringLiteral(" 27 -  72MHz"));
        QCOMPARE(e.lower, 27.0);
        QCOMPARE(e.upper, 72.0);
    }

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
    }
    void bind()
    {
        QFETCH(int, code);
        ImageModule dm { QString() };
        QVERIFY(BindModel(dm.Image, uint8_t(code), true));
        QTEST(dm.Image.ModelCode, "model");
        QTEST(dm.Image.BandText, "band");
        QTEST(dm.Image.ModelMinFreq, "modelMin");
        QTEST(dm.Image.ModelMaxFreq, "modelMax");
        QTEST(dm.Image.BandMinFreq, "bandMin");
        QTEST(dm.Image.BandMaxFreq, "bandMax");
        QCOMPARE(dm.Image.ChannelCount, 16);
        QCOMPARE(dm.Image.CurrentModel, dm.Models.FindByCode(dm.Image.ModelCode));
    }

    // A code means its band wherever the band stands in the list: the list as
    // shipped, reversed, and with a band put in front of it all give each code
    // the band of its own name, and a code the list lacks stands for no band
    // (no model bound, the binding kept) in every order.
    void codesByName_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("band"); // empty: no band has the code
        QTest::addColumn<QString>("model"); // the model bound; the one before when none
        QTest::newRow("F4 uhf default") << 0xF4 << "450 - 470MHz"
                                        << "5960";
        QTest::newRow("F9 widest uhf") << 0xF9 << "440 - 480MHz"
                                       << "5960";
        QTest::newRow("F6 top of uhf") << 0xF6 << "470 - 650MHz"
                                       << "5960";
        QTest::newRow("F1 vhf") << 0xF1 << "136 - 150MHz"
                                << "4960";
        QTest::newRow("F3 220") << 0xF3 << "216 - 223MHz"
                                << "4960";
        QTest::newRow("FD band of no model") << 0xFD << " 27 -  72MHz"
                                             << "4960";
        QTest::newRow("unknown 00") << 0x00 << ""
                                    << "4960";
        QTest::newRow("unknown FF") << 0xFF << ""
                                    << "4960";
        QTest::newRow("unknown FE") << 0xFE << ""
                                    << "4960";
        QTest::newRow("unknown EF") << 0xEF << ""
                                    << "4960";
    }
    void codesByName()
    {
        QFETCH(int, code);
        QFETCH(QString, band);
        BandList shipped, reversed, inserted;
        BuildBandList(shipped);
        const auto &entries = shipped.Entries();
        inserted.Add(QStringLiteral("300 - 320MHz"), 0xEE);
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            reversed.Add(e->text, e->code);
        for (const auto &e : entries)
            inserted.Add(e.text, e.code);
        for (const BandList *list : { &shipped, &reversed, &inserted }) {
            QCOMPARE(list->TextOf(uint8_t(code)), band);
            const BandList::Entry *found = list->FindByCode(uint8_t(code));
            QCOMPARE(found != nullptr, !band.isEmpty());
            if (found)
                QCOMPARE(list->CodeOf(found->text), std::optional<uint8_t>(uint8_t(code)));
        }

        ImageModule dm { QString() };
        QVERIFY(BindModel(dm.Image, 0xF1, true));
        const bool owned = dm.Models.FindByBand(band);
        QCOMPARE(BindModel(dm.Image, uint8_t(code), true), owned);
        QTEST(dm.Image.ModelCode, "model");
        QCOMPARE(dm.Image.BandText, owned ? band : QStringLiteral("136 - 150MHz"));
    }

    void bindWithoutBandKeepsEdges()
    {
        ImageModule dm { QString() };
        dm.Image.BandMinFreq = 1;
        dm.Image.BandMaxFreq = 2;
        QVERIFY(BindModel(dm.Image, 0xF1, false));
        QCOMPARE(dm.Image.BandText, QStringLiteral("150 - 174MHz"));
        QCOMPARE(dm.Image.BandMinFreq, 1.0);
        QCOMPARE(dm.Image.BandMaxFreq, 2.0);

        dm.Image = dm.StartImage();
        QCOMPARE(dm.Image.ModelName, QStringLiteral("TL-5960s(UHF)"));
        QCOMPARE(dm.Image.BandText, QStringLiteral("450 - 470MHz"));
        QCOMPARE(dm.Image.BandMaxFreq, 470.0);
    }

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

QTEST_GUILESS_MAIN(TestModels)
#include "core/image/ModelBinding.h"
#include "test_models.moc"
