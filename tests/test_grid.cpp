// The channel grid and the tone picker, clicked and typed into as a user would.

#include "ChannelUi.h"
#include "FakeHost.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/editors/TonePicker.h"
#include "report/PrintData.h"

#include <QGroupBox>
#include <QHeaderView>

namespace
{

using C = ChannelGrid::Column;

// Returns the 16 bytes of one channel's record straight from the host's image. A test can then
// check what an edit stored, not only what the grid shows.
QByteArray record(FakeHost &host, int channel)
{
    return bytesAt(host.image().Bytes, Image::channelOffset(channel), 16);
}

// Collects the display text of each column from ColNo through ColBusy for one channel. Tests
// compare it with ChannelRowTexts, which builds the same list from the image, to prove that grid
// and record agree. For an empty row the list is the channel number followed by ten empty strings.
QStringList rowTexts(const ChannelGrid &w, int channel)
{
    QStringList row;
    for (int c = C::ColNo; c <= C::ColBusy; ++c)
        row << w.DisplayText(channel, c);
    return row;
}

// These are the messages the frequencyEntry rows expect. The data rows decide the pairing: "480"
// keeps its value and raises OutRange, "700" becomes 470.00000 and raises ErrRange, and "4.4.6"
// becomes 470.00000 but raises OutRange.
const QString OutRange = QStringLiteral("Frequency is Out of range.");
const QString ErrRange = QStringLiteral("The frequency number went wrong!");

} // namespace

// Each test builds its own FakeHost and widget, so no test sees what another one typed or stored.
class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    // Each row types one string and expects the cell's text and the prompter's messages. For
    // example, "446.0075" is not on the 6.25 kHz raster and shows 446.00625, and "446.012" lands
    // on 446.01000 on the 5 kHz raster. "700" and "100" are replaced by 470.00000 and 400.00000,
    // and "44a6.1" loses its letter and reads 446.1.
    void frequencyEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("kept") << "446.00625"
                              << "446.00625" << QStringList {};
        QTest::newRow("6.25 kHz raster") << "446.0075"
                                         << "446.00625" << QStringList {};
        QTest::newRow("5 kHz raster") << "446.012"
                                      << "446.01000" << QStringList {};
        QTest::newRow("outside band") << "480"
                                      << "480.00000" << QStringList { OutRange };
        QTest::newRow("above model") << "700"
                                     << "470.00000" << QStringList { ErrRange };
        QTest::newRow("below model") << "100"
                                     << "400.00000" << QStringList { ErrRange };
        QTest::newRow("no number") << "4.4.6"
                                   << "470.00000" << QStringList { OutRange };
        QTest::newRow("letters dropped") << "44a6.1"
                                         << "446.10000" << QStringList {};
    }
    // RX and TX cells of an existing channel follow the same rules.
    void frequencyEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        for (int column : { int(C::ColRx), int(C::ColTx) }) {
            // A fresh host and grid for each column, so the TX pass starts from the same image as
            // the RX pass.
            FakeHost host(0xF7);
            ChannelGrid w(host);
            QVERIFY(ui::showActive(w));
            // TX cells are only editable on a channel that already has an RX frequency, so the TX
            // pass first creates channel 2 with 446.5.
            if (column == C::ColTx)
                ui::typeIntoCell(w, 2, C::ColRx, QStringLiteral("446.5"));
            // Emptied after the setup, so the messages compared below come only from the typed
            // entry.
            host.prompter.clear();
            ui::typeIntoCell(w, 2, column, typed);
            QCOMPARE(w.DisplayText(2, column), shown);
            QTEST(host.prompter.texts(), "messages");
            // Each message raised by the entry must carry the caption "Caution".
            for (const auto &s : host.prompter.shown)
                QCOMPARE(s.caption, QStringLiteral("Caution"));
            // The record holds what the cell shows.
            QCOMPARE(ChannelRowTexts(host.image(), 2)[column - 1], shown);
            // Each row, including those whose value was replaced, leaves the document modified.
            QVERIFY(host.document.isModified());
        }
    }

    // Leaving the cell with a click elsewhere commits the entry once.
    void leavingACellCommitsOnce()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 2, C::ColRx, QStringLiteral("446.5"));
        host.prompter.clear();
        // Opens the TX cell's editor. The keys below go into it without Enter, so only the click
        // on another cell can commit them.
        ui::clickCell(w, 2, C::ColTx);
        QTest::keyClicks(ui::cellEditor(w), QStringLiteral("700"));
        ui::clickCell(w, 6, C::ColRx);
        // A single ErrRange message, not two, shows the entry was committed once. The typed 700 is
        // replaced by 470 in the cell and in the decoded record alike.
        QCOMPARE(host.prompter.texts(), QStringList { ErrRange });
        QCOMPARE(w.DisplayText(2, C::ColTx), QStringLiteral("470.00000"));
        QCOMPARE(DecodeChannel(host.image().channelRecord(2)).tx, 470.0);
        // The same click that committed the entry also made channel 6 the current channel.
        QCOMPARE(host.document.currentChannel(), 6);
    }

    void newChannelClearAndDelete()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        // A cleared record whose flag bits 1 and 7 were cleared before keeps them.
        host.image().Bytes[size_t(Image::channelOffset(6) + 12)] = 0x00;
        ui::typeIntoCell(w, 5, C::ColRx, QStringLiteral("446.1"));
        ui::typeIntoCell(w, 6, C::ColRx, QStringLiteral("446.1"));
        // Typing only RX creates a full record. The four TX bytes repeat the RX bytes, both tone
        // fields hold ffff, and the flag byte becomes fb.
        QCOMPARE(record(host, 5), hex("00006144 00006144 ffff ffff fb ffffff"));
        // The same edit gives 79 here against fb on channel 5, so the flag byte written for a new
        // channel depends on the byte that was there before.
        QCOMPARE(record(host, 6).mid(12, 1), hex("79"));
        QCOMPARE(rowTexts(w, 5), ChannelRowTexts(host.image(), 5));
        // These are the texts a new channel shows after its first two entries; mid(2) drops those
        // two.
        QCOMPARE(rowTexts(w, 5).mid(2),
            (QStringList { "446.10000", "None", "None", "High", "Wide", "No", "No", "No", "No" }));
        // Creating a channel must notify the host with the ChannelGrid change.
        QVERIFY(host.notified.contains(Document::Change::ChannelGrid));

        // Clearing TX: receive only, no encode tone, and its box no longer opens.
        ui::clickCell(w, 5, C::ColEnc);
        ui::pickFromList(w.cbDQT, 9); // 88.5
        // The encode tone field sits at offset 10, as toneBoxes also reads it.
        QCOMPARE(record(host, 5).mid(10, 2), hex("8508"));
        ui::typeIntoCell(w, 5, C::ColTx, QString());
        // Emptying TX sets bytes 4 to 11 to ff, covering the TX frequency and both tone fields, so
        // the encode tone picked above is gone too.
        QCOMPARE(record(host, 5).mid(4, 8), hex("ffffffff ffff ffff"));
        QCOMPARE(w.DisplayText(5, C::ColEnc), QStringLiteral("None"));
        ui::clickCell(w, 5, C::ColEnc);
        // With no TX frequency, clicking the encode cell shows no box.
        QVERIFY(!w.ShownBox());

        // Clearing RX deletes the channel: an empty row whose boxes do not open.
        ui::typeIntoCell(w, 5, C::ColRx, QString());
        // Emptying RX erases the whole 16-byte record to ff.
        QCOMPARE(record(host, 5), QByteArray(16, char(0xFF)));
        QCOMPARE(rowTexts(w, 5), (QStringList { "5", "", "", "", "", "", "", "", "", "", "" }));
        // The deleted row's TX cell loses Qt::ItemIsEditable. A click then opens no editor, and
        // the power cell shows no box either.
        QVERIFY(!(w.Cell(5, C::ColTx)->flags() & Qt::ItemIsEditable));
        ui::clickCell(w, 5, C::ColTx);
        QVERIFY(!ui::cellEditor(w));
        ui::clickCell(w, 5, C::ColPower);
        QVERIFY(!w.ShownBox());
    }

    // A record whose RX frequency is no decimal number is an empty row, whatever else it holds.
    void invalidRecordIsAnEmptyRow()
    {
        FakeHost host(0xF7);
        // The RX field of this record cannot be read as a decimal number. Its tone fields hold
        // values that other tests show as real tones, and these must still stay hidden.
        const QByteArray bytes = hex("4a250145 00250145 8508 2380 00 ffffff");
        // Written before the grid is built, so the grid meets the record while filling its rows.
        std::copy(bytes.begin(), bytes.end(), host.image().Bytes.begin() + Image::channelOffset(3));
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        QVERIFY(w.DisplayText(3, C::ColRx).isEmpty() && w.DisplayText(3, C::ColDec).isEmpty());
        // Even the channel number column gives an empty value text for such a row.
        QVERIFY(w.ValueText(3, C::ColNo).isEmpty());
    }

    // Each row gives the typed text, the cell text right after Enter, the text after the row is
    // reloaded from the record, and the two stored bytes. For example, "12" is below the range and
    // becomes 30.0, while "300" and the unreadable "1.2.3" both become 290.0. Strings that are no
    // valid DCS code, such as "d023N", "D028N", "D23N" and ".5", become D777N.
    void toneBoxes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reloaded");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("typed over None") << "88.5"
                                         << "88.5"
                                         << "88.5" << hex("8508");
        QTest::newRow("low") << "12"
                             << "30.0"
                             << "30.0" << hex("0003");
        QTest::newRow("high") << "300"
                              << "290.0"
                              << "290.0" << hex("0029");
        QTest::newRow("whole") << "100"
                               << "100.0"
                               << "100.0" << hex("0010");
        QTest::newRow("digits, no number") << "1.2.3"
                                           << "290.0"
                                           << "290.0" << hex("0029");
        // The cell keeps the lower-case n as typed until FillRow reads the record back as D023N.
        QTest::newRow("lower-case polarity") << "D023n"
                                             << "D023n"
                                             << "D023N" << hex("2380");
        QTest::newRow("lower-case d") << "d023N"
                                      << "D777N"
                                      << "D777N" << hex("7787");
        QTest::newRow("not octal") << "D028N"
                                   << "D777N"
                                   << "D777N" << hex("7787");
        QTest::newRow("short code") << "D23N"
                                    << "D777N"
                                    << "D777N" << hex("7787");
        QTest::newRow("point first") << ".5"
                                     << "D777N"
                                     << "D777N" << hex("7787");
        // Keys that are no tone characters are dropped while typing, so "8x8.5" arrives as 88.5.
        QTest::newRow("other keys dropped") << "8x8.5"
                                            << "88.5"
                                            << "88.5" << hex("8508");
        // An empty box stores ffff and shows None.
        QTest::newRow("empty is no tone") << ""
                                          << "None"
                                          << "None" << hex("ffff");
    }
    // Both tone boxes, confirmed with Enter; the box appears with its text
    // selected, so typing replaces it.
    void toneBoxes()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        // Both tone columns follow the same rules; each pass starts from a fresh host.
        for (int column : { int(C::ColDec), int(C::ColEnc) }) {
            FakeHost host(0xF7);
            ChannelGrid w(host);
            QVERIFY(ui::showActive(w));
            ui::typeIntoCell(w, 3, C::ColRx, QStringLiteral("446.5"));
            ui::clickCell(w, 3, column);
            QComboBox *box = w.ShownBox();
            // The decode column opens cbQT and the encode column opens cbDQT.
            QCOMPARE(box, column == C::ColDec ? w.cbQT : w.cbDQT);
            // The opened box selects its current text, here None for an untouched channel, so the
            // first typed key replaces it.
            QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("None"));
            // Counts notifications before the edit, so the check below sees exactly one store per
            // Enter.
            const int stores = host.notified.size();
            ui::typeIntoBox(box, typed);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QTEST(w.DisplayText(3, column), "shown");
            QVERIFY(!w.ShownBox()); // Enter hides the box
            QCOMPARE(host.notified.size() - stores, 1);
            // The decode tone is stored at record offset 8 and the encode tone at offset 10.
            QCOMPARE(record(host, 3).mid(column == C::ColDec ? 8 : 10, 2), bytes);
            // Refills the row from the record, so the "reloaded" column tests what was stored
            // rather than what was typed.
            w.FillRow(3);
            QTEST(w.DisplayText(3, column), "reloaded");
        }
    }

    // Leaving a box by clicking elsewhere stores its typed tone once; a command
    // that ends the editing (EndEditing) does the same.
    void toneBoxCommitsOnLeaving()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 1, C::ColRx, QStringLiteral("446.5"));
        ui::clickCell(w, 1, C::ColDec);
        // Typed but not confirmed: the store has to come from leaving the box.
        ui::typeIntoBox(w.cbQT, QStringLiteral("D754i"));
        const int stores = host.notified.size();
        // Clicking the Power cell stores the decode tone once and opens the power box, cbfsgl, in
        // its place.
        ui::clickCell(w, 1, C::ColPower);
        QCOMPARE(host.notified.size() - stores, 1);
        QCOMPARE(record(host, 1).mid(8, 2), hex("54c7"));
        QCOMPARE(w.ShownBox(), w.cbfsgl);

        ui::clickCell(w, 1, C::ColEnc);
        ui::typeIntoBox(w.cbDQT, QStringLiteral("67"));
        // EndEditing commits the open encode box just like leaving it: "67" is shown as 67.0 and
        // stored.
        w.EndEditing();
        QVERIFY(!w.ShownBox());
        QCOMPARE(w.DisplayText(1, C::ColEnc), QStringLiteral("67.0"));
        QCOMPARE(record(host, 1).mid(10, 2), hex("7006"));
    }

    void switchBoxes()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 1, C::ColRx, QStringLiteral("446.5"));
        // Marks the document as saved, so isModified below tells whether merely showing a box
        // changed anything.
        host.document.saved(QString());
        // Showing a box loads the cell's value without storing it.
        ui::clickCell(w, 1, C::ColWn);
        QCOMPARE(w.ShownBox(), w.cbkz);
        // The box opens on the cell's stored value, index 0, without storing it.
        QCOMPARE(w.cbkz->currentIndex(), 0);
        QVERIFY(!host.document.isModified());
        ui::pickFromList(w.cbkz, 1);
        QCOMPARE(w.DisplayText(1, C::ColWn), QStringLiteral("Narrow"));
        // The cell shows the item text, Narrow, while ValueText holds the index, 1.
        QCOMPARE(w.ValueText(1, C::ColWn), QStringLiteral("1"));
        // After the Narrow pick the flag byte still reads ff. The Busy Lock and Power picks below
        // change it to fe and then f6.
        QCOMPARE(record(host, 1).mid(12, 1), hex("ff"));
        // Keys move through the list too; Enter hides the box.
        ui::clickCell(w, 1, C::ColBusy);
        QCOMPARE(w.ShownBox(), w.cbHave);
        QTest::keyClick(w.cbHave, Qt::Key_Up); // "Yes"
        QTest::keyClick(w.cbHave, Qt::Key_Return);
        QVERIFY(!w.ShownBox());
        QCOMPARE(record(host, 1).mid(12, 1), hex("fe"));
        ui::clickCell(w, 1, C::ColPower);
        ui::pickFromList(w.cbfsgl, 0);
        QCOMPARE(record(host, 1).mid(12, 1), hex("f6"));
        QVERIFY(host.document.isModified());
        // After three picks the grid row still matches the row built from the image.
        QCOMPARE(rowTexts(w, 1), ChannelRowTexts(host.image(), 1));
    }

    // Enter in a box closes it and leaves the grid on the same cell: in the last
    // column too, where moving on would select the next channel.
    void enterKeepsTheCell_data()
    {
        // One editable tone column and two list-box columns; ColBusy is the last column of the
        // grid.
        QTest::addColumn<int>("column");
        QTest::newRow("QT/DQT Dec") << int(C::ColDec);
        QTest::newRow("W/N") << int(C::ColWn);
        QTest::newRow("Busy Lock") << int(C::ColBusy);
    }
    void enterKeepsTheCell()
    {
        QFETCH(int, column);
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 3, C::ColRx, QStringLiteral("446.5"));
        // A second channel after channel 3, so a move past the last column would have a channel to
        // land on.
        ui::typeIntoCell(w, 4, C::ColRx, QStringLiteral("447.5"));
        ui::clickCell(w, 3, column);
        QVERIFY(w.ShownBox());
        // Cleared so the check below proves that Enter reported no selection to the host.
        host.selected.clear();
        // The editable tone box takes its keys in its line edit; the list boxes take keys
        // themselves.
        QTest::keyClick(w.ShownBox()->isEditable() ? static_cast<QWidget *>(w.ShownBox()->lineEdit()) : w.ShownBox(),
            Qt::Key_Return);
        QVERIFY(!w.ShownBox());
        // Grid rows start with channel 1 at row 0, so channel 3 is row 2. Grid columns are the
        // column value minus one.
        QCOMPARE(w.gvData->currentRow(), 2);
        QCOMPARE(w.gvData->currentColumn(), column - 1);
        QCOMPARE(host.document.currentChannel(), 3);
        QVERIFY(host.selected.isEmpty());
        // Focus returns to the grid once the box closes.
        QVERIFY(w.gvData->hasFocus());
    }

    // Tab in a tone box takes its typed tone to its own cell and opens the next cell's box.
    void tabMovesOn()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 2, C::ColRx, QStringLiteral("446.5"));
        ui::clickCell(w, 2, C::ColDec);
        ui::typeIntoBox(w.cbQT, QStringLiteral("D023N"));
        // Tab stores the typed decode tone, leaves the encode tone at None and opens the encode
        // box.
        QTest::keyClick(w.cbQT->lineEdit(), Qt::Key_Tab);
        QCOMPARE(w.DisplayText(2, C::ColDec), QStringLiteral("D023N"));
        QCOMPARE(w.DisplayText(2, C::ColEnc), QStringLiteral("None"));
        // Bytes 8 to 11: the stored decode tone, then the encode field still at ffff.
        QCOMPARE(record(host, 2).mid(8, 4), hex("2380 ffff"));
        QCOMPARE(w.ShownBox(), w.cbDQT);
    }

    void selectingMovesTheCurrentChannel()
    {
        // Uses the default host; no channel data is needed to move the selection.
        FakeHost host;
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::clickCell(w, 7, C::ColNo);
        QCOMPARE(host.document.currentChannel(), 7);
        // The click reports exactly one selection to the host, and the host records it as 2.
        QCOMPARE(host.selected, QList<int> { 2 });
        // Keys move the selection like clicks do.
        QTest::keyClick(w.gvData, Qt::Key_Down);
        QCOMPARE(host.document.currentChannel(), 8);
        // The header row is no channel: a click on a title moves nothing.
        QHeaderView *header = w.gvData->horizontalHeader();
        // Clicks inside the fourth header section, 10 pixels past its left edge and half way down.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
        QCOMPARE(host.document.currentChannel(), 8);
    }

    void pickerIntoTheGrid()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 4, C::ColRx, QStringLiteral("446.5"));
        ui::clickCell(w, 4, C::ColDec);
        bool opened = false;
        // Registers what to do when the picker opens: double-click row 0, column 1 of the DCS-I
        // table. The flag opened is set once the picker has appeared.
        ui::whenPickerOpens([](TonePicker &p) { ui::doubleClickTone(p, p.rDCSI, 0, 1); }, &opened);
        // Double-clicking the decode box's line edit is what opens the picker.
        ui::doubleClick(w.cbQT->lineEdit(), w.cbQT->lineEdit()->rect().center());
        QVERIFY(opened);
        QCOMPARE(w.DisplayText(4, C::ColDec), QStringLiteral("D023I"));
        QCOMPARE(record(host, 4).mid(8, 2), hex("23c0"));
        // The picked tone reaches the box's text as well as the cell and the record.
        QCOMPARE(w.cbQT->currentText(), QStringLiteral("D023I"));

        // Closing the picker without a choice, or with an empty cell, changes nothing.
        host.document.saved(QString());
        const QByteArray before = record(host, 4);
        // This opening closes the picker without a choice.
        ui::whenPickerOpens([](TonePicker &) {}, &opened);
        ui::doubleClick(w.cbQT->lineEdit(), w.cbQT->lineEdit()->rect().center());
        // Row 8, column 13 of the CTCSS table is an empty cell. Picking it closes the picker with
        // an empty result, which the grid ignores.
        ui::whenPickerOpens([](TonePicker &p) { ui::doubleClickTone(p, p.rCTCSS, 8, 13); }, &opened);
        ui::doubleClick(w.cbQT->lineEdit(), w.cbQT->lineEdit()->rect().center());
        QVERIFY(opened);
        QCOMPARE(record(host, 4), before);
        QCOMPARE(w.DisplayText(4, C::ColDec), QStringLiteral("D023I"));
        QVERIFY(!host.document.isModified());
    }

    // Each row double-clicks one cell of a table, found by its radio button's object name. Value
    // cells return their tone and close the picker. Index and code cells return nothing and keep
    // it open, while empty cells close it with an empty result. Tones such as 254.1 and D645I are
    // offered here even though the grid's boxes do not list them.
    void picker_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("closes");
        QTest::newRow("88.5") << "rCTCSS" << 8 << 1 << "88.5" << true;
        QTest::newRow("its index") << "rCTCSS" << 8 << 0 << "" << false;
        QTest::newRow("its code") << "rCTCSS" << 8 << 2 << "" << false;
        QTest::newRow("254.1, not in the boxes") << "rCTCSS" << 5 << 13 << "254.1" << true;
        QTest::newRow("empty cell at the end") << "rCTCSS" << 8 << 13 << "" << true;
        QTest::newRow("second DCS-N group") << "rDCSN" << 0 << 3 << "D072N" << true;
        QTest::newRow("code number") << "rDCSN" << 0 << 2 << "" << false;
        QTest::newRow("D645I, not in the boxes") << "rDCSI" << 7 << 13 << "D645I" << true;
        QTest::newRow("empty DCS cell") << "rDCSI" << 10 << 15 << "" << true;
    }
    void picker()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(int, column);
        FakeHost host;
        TonePicker p(host.data.Session);
        QVERIFY(ui::showActive(p));
        // Each opening starts on the CTCSS table.
        QVERIFY(p.gvCtcss->isVisible() && !p.gvDcsN->isVisible() && !p.gvDcsI->isVisible());
        QCOMPARE(p.gbList->title(), QStringLiteral("CTCSS"));
        // The table's radio button, looked up by the object name given in the data row.
        auto *radio = p.findChild<QRadioButton *>(table);
        ui::doubleClickTone(p, radio, row, column);
        // The group title follows the chosen table, showing the radio text without its access key.
        QCOMPARE(p.gbList->title(), LanguageTexts::WithoutAccessKey(radio->text()));
        QTEST(p.Result, "result");
        // "closes" is true when the picker is hidden after the double-click.
        QTEST(!p.isVisible(), "closes");
    }

    void pickerTables()
    {
        FakeHost host;
        TonePicker p(host.data.Session);
        QVERIFY(ui::showActive(p));
        // Clicks 6 pixels in from the radio's left edge, half way down.
        QTest::mouseClick(p.rDCSI, Qt::LeftButton, {}, QPoint(6, p.rDCSI->height() / 2));
        QVERIFY(p.gvDcsI->isVisible() && !p.gvCtcss->isVisible());
        QTest::mouseClick(p.rCTCSS, Qt::LeftButton, {}, QPoint(6, p.rCTCSS->height() / 2));
        QVERIFY(p.gvCtcss->isVisible() && !p.gvDcsI->isVisible());
        QCOMPARE(p.gbList->title(), QStringLiteral("CTCSS"));
        // Colours and bold value columns.
        QCOMPARE(p.gvCtcss->item(0, 0)->background().color(), QColor(249, 141, 227));
        QCOMPARE(p.gvCtcss->item(0, 2)->background().color(), QColor(225, 249, 112));
        QCOMPARE(p.gvDcsN->item(0, 0)->background().color(), QColor(47, 231, 220));
        // Only value columns are bold.
        QVERIFY(p.gvCtcss->item(0, 1)->font().bold() && !p.gvCtcss->item(0, 0)->font().bold());
        QVERIFY(p.gvDcsI->item(0, 1)->font().bold());
        QCOMPARE(p.gvCtcss->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        // Every tone the picker offers passes the normaliser unchanged; 42 tones and 2 x 85 codes.
        int tones = 0;
        // Visits the value columns only: every third column from column 1 in the CTCSS table, and
        // every second column from column 1 in the DCS tables. These are the columns where
        // picker_data finds its tones.
        for (QTableWidget *g : { p.gvCtcss, p.gvDcsN, p.gvDcsI })
            for (int row = 0; row < g->rowCount(); ++row)
                for (int col = 1; col < g->columnCount(); col += (g == p.gvCtcss ? 3 : 2)) {
                    const QString t = g->item(row, col)->text();
                    // Empty cells are no tones and are skipped.
                    if (!t.isEmpty()) {
                        QCOMPARE(NormaliseTone(t), t);
                        ++tones;
                    }
                }
        // 42 + 85 + 85 = 212 value cells, and each held a tone that NormaliseTone left unchanged.
        QCOMPARE(tones, 42 + 85 + 85);
        // A CTCSS code column holds text that is no tone, here YB.
        QCOMPARE(p.gvCtcss->item(8, 2)->text(), QStringLiteral("YB"));
    }

    void printRows()
    {
        FakeHost host(0xF7);
        ChannelGrid w(host);
        QVERIFY(ui::showActive(w));
        ui::typeIntoCell(w, 2, C::ColRx, QStringLiteral("446.5"));
        // TX is emptied so the printout shows an empty TX value.
        ui::typeIntoCell(w, 2, C::ColTx, QString());
        // What was typed reaches the printout's channel rows.
        QList<PrintDetail> rows = MakePrintData(host.image(), host.data.Texts, host.data.Names()).Rows;
        // Keeps only the rows with TypeID 8, which the checks below show to be the channel
        // section.
        rows.removeIf([](const PrintDetail &d) { return d.TypeID != 8; });
        // The section has a heading, the channel number, then five rows of field pairs.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].TypeName, QStringLiteral("Channel Information"));
        QVERIFY(rows[0].AField.isEmpty());
        QCOMPARE(rows[1].AField, QStringLiteral("Channel No.2"));
        // RX and TX share one row as its A and B fields; the TX value is empty because it was
        // cleared.
        QCOMPARE(rows[2].AField + "|" + rows[2].AValue + "|" + rows[2].BField + "|" + rows[2].BValue,
            QStringLiteral("RX Frequency|446.50000|TX Frequency|"));
        // The last channel row ends with Busy Lock as its B field.
        QCOMPARE(rows[6].BField, QStringLiteral("Busy Lock"));
    }
};

// QTEST_MAIN builds a full widget application, which these tests need because they show widgets.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
