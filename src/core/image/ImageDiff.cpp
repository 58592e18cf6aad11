/*
 * Compares two radio memories and names each difference the way the windows do. DiffMemories runs
 * one Collector through diffChannels, diffOptions and diffInformation. Each named field compares
 * only its masked bits and marks them covered. finish then adds an address-only row for every
 * differing bit that no field covered, and sorts all rows by address. DiffNames supplies field
 * names, value texts and line formats, which Load overlays from a language file, and DiffLine and
 * DiffReport turn the rows into text.
 */
#include "core/image/ImageDiff.h"
#include "core/image/ChannelCodec.h"
#include "core/image/Defaults.h"
#include "core/image/OptionTable.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/text/IniFile.h"
#include "core/text/Language.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

constexpr int RadioBytes = Image::RadioBytes;

// Radio addresses of the fields outside the channels.
constexpr int IdentAddress = Image::Identification - Image::RadioOffset; // 320
constexpr int PasswordAddress = Image::ScrambledPassword - Image::RadioOffset; // 328
constexpr int SerialAddress = Image::Serial - Image::RadioOffset; // 336
constexpr int WriteTimeAddress = Image::WriteTime - Image::RadioOffset; // 352

QString hexBytes(const QByteArray &bytes)
{
    // Uppercase hex of all the bytes after a single prefix; for example, bytes 0x0a 0xff give
    // 0x0AFF.
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

QString addressText(int address)
{
    // Zero-pads to three hex digits before upper-casing, so 330 gives 0x14A and 20 gives 0x014.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 3, 16, QLatin1Char('0')).toUpper();
}

// Collects the rows and keeps track of the bits a named field has covered.
class Collector
{
public:
    // Keeps references to both memories and to the names, so they must outlive the collector.
    // m_covered starts with no bit covered and holds one mask per radio byte.
    Collector(const QByteArray &expected, const QByteArray &found, const DiffNames &names)
        : m_expected(expected)
        , m_found(found)
        , m_names(names)
        , m_covered(RadioBytes, 0)
    {
    }

    QByteArray expectedBytes(int address, int size) const { return m_expected.mid(address, size); }
    QByteArray foundBytes(int address, int size) const { return m_found.mid(address, size); }

    // A field of size bytes at address (mask: the bits of a one-byte field)
    // shown as the two texts; equal texts of unequal bytes show the bytes too.
    void field(int address, int size, int channel, const QString &name, QString expectedText, QString foundText,
        uint8_t mask = 0xFF)
    {
        QByteArray e = expectedBytes(address, size), f = foundBytes(address, size);
        bool differs = false;
        // Only bits inside mask count as a difference. They are marked covered even when they are
        // equal, so finish never reports them again as raw bytes.
        for (int i = 0; i < size; ++i) {
            differs |= ((uint8_t(e[i]) ^ uint8_t(f[i])) & mask) != 0;
            m_covered[size_t(address + i)] |= mask;
        }
        if (!differs)
            return;
        if (expectedText.isEmpty())
            expectedText = m_names.empty;
        if (foundText.isEmpty())
            foundText = m_names.empty;
        // Texts can agree while the bytes differ, for example serials that differ only in trimmed
        // spaces, so the hex is added. A bit field shows only its masked bit: 0x0C and 0x04 under
        // mask 0x08 show as (0x08) and (0x00).
        if (expectedText == foundText) {
            if (mask != 0xFF) {
                e = QByteArray(1, char(uint8_t(e[0]) & mask));
                f = QByteArray(1, char(uint8_t(f[0]) & mask));
            }
            expectedText += QStringLiteral(" (%1)").arg(hexBytes(e));
            foundText += QStringLiteral(" (%1)").arg(hexBytes(f));
        }
        m_rows.append({ address, channel, name, expectedText, foundText });
    }

    // The same with one text routine for both sides.
    void field(int address, int size, const QString &name, const std::function<QString(const QByteArray &)> &text)
    {
        field(address, size, 0, name, text(expectedBytes(address, size)), text(foundBytes(address, size)));
    }

    // Bytes that no field may report: left out of the comparison.
    void skip(int address, int size)
    {
        // Marks every bit covered without adding a row, so finish ignores these bytes whatever
        // they hold.
        for (int i = 0; i < size; ++i)
            m_covered[size_t(address + i)] = 0xFF;
    }

    // Every differing bit that no named field covers, byte by byte.
    QList<ImageDifference> finish()
    {
        for (int a = 0; a < RadioBytes; ++a) {
            // rest keeps the differing bits that no field claimed, such as bits 1 and 7 of a
            // channel's flag byte or the record bytes after it, which no column covers.
            const uint8_t rest = uint8_t((uint8_t(m_expected[a]) ^ uint8_t(m_found[a])) & ~m_covered[size_t(a)]);
            if (rest)
                m_rows.append({ a, 0, QString(), hexBytes(m_expected.mid(a, 1)), hexBytes(m_found.mid(a, 1)) });
        }
        // The sort is stable, so rows at the same address keep the order they were added in. A
        // channel's flag-byte columns stay in table order, and raw rows follow the named ones.
        std::stable_sort(m_rows.begin(), m_rows.end(),
            [](const ImageDifference &x, const ImageDifference &y) { return x.address < y.address; });
        return m_rows;
    }

private:
    const QByteArray &m_expected;
    const QByteArray &m_found;
    const DiffNames &m_names;
    std::vector<uint8_t> m_covered;
    QList<ImageDifference> m_rows;
};

void diffChannels(Collector &c, const DiffNames &names)
{
    // Record bytes of the grid's columns RX Frequency .. Busy Lock, with the
    // flag bit of each switch column.
    struct Column {
        int from, size;
        uint8_t mask;
    };
    static const Column columns[] = {
        { 0, 4, 0xFF }, // RX Frequency
        { 4, 4, 0xFF }, // TX Frequency
        { 8, 2, 0xFF }, // QT/DQT Dec
        { 10, 2, 0xFF }, // QT/DQT Enc
        { 12, 1, 1 << 3 }, // TX Power
        { 12, 1, 1 << 2 }, // W/N
        { 12, 1, 1 << 4 }, // Scan Add
        { 12, 1, 1 << 5 }, // Compander
        { 12, 1, 1 << 6 }, // Scrambler
        { 12, 1, 1 << 0 }, // Busy Lock
    };
    for (int n = 1; n <= Image::ChannelCount; ++n) {
        const int base = Image::channelOffset(n) - Image::RadioOffset;
        // What the grid shows depends on the whole record: an empty channel shows nothing.
        const QByteArray e = c.expectedBytes(base, Image::ChannelRecordSize);
        const QByteArray f = c.foundBytes(base, Image::ChannelRecordSize);
        // Equal records are skipped before their texts are built. Their bytes stay uncovered, but
        // they hold no differing bit, so finish adds nothing for them.
        if (e == f)
            continue;
        const QStringList et = ChannelRecordTexts(reinterpret_cast<const uint8_t *>(e.constData()), n, names.switches);
        const QStringList ft = ChannelRecordTexts(reinterpret_cast<const uint8_t *>(f.constData()), n, names.switches);
        // Column col takes its name from names.columns[col] and its shown value from text col + 1
        // of the record's list, so the list's first text is not compared here. Several columns
        // share byte 12, each with its own bit.
        for (int col = 0; col < int(std::size(columns)); ++col) {
            const Column &k = columns[col];
            // value() gives an empty string for a missing index, which field replaces with the
            // empty text.
            c.field(base + k.from, k.size, n, names.columns.value(col), et.value(col + 1), ft.value(col + 1), k.mask);
        }
    }
}

void diffOptions(Collector &c, const DiffNames &names)
{
    for (const OptionControl &o : OptionControls()) {
        // Controls with a negative offset are skipped; the others' offsets are image offsets and
        // are converted to radio addresses below.
        if (o.offset < 0)
            continue;
        const QString control = QLatin1String(o.control);
        const QStringList entries = names.optionEntries.value(control);
        auto text = [&](uint8_t byte) -> QString {
            // A combo byte indexes the entry list and falls back to hex past its end, so byte 7
            // with five entries shows 0x07. Check boxes show checked or unchecked, as
            // OptionShownChecked decides.
            if (o.kind == OptionControl::Combo)
                return byte < entries.size() ? entries[byte] : hexBytes(QByteArray(1, char(byte)));
            return OptionShownChecked(o, byte) ? names.checked : names.unchecked;
        };
        const int address = o.offset - Image::RadioOffset;
        const uint8_t e = uint8_t(c.expectedBytes(address, 1)[0]), f = uint8_t(c.foundBytes(address, 1)[0]);
        c.field(address, 1, 0, names.optionLabels.value(control), text(e), text(f),
            o.kind == OptionControl::CheckBit0 ? 1 : 0xFF);
    }
}

void diffInformation(Collector &c, const BandList &bands, const DiffNames &names, int options)
{
    // The model code's four bytes start one past the identification address, and the band code
    // follows at +5.
    c.field(IdentAddress + 1, 4, names.modelCode, [](const QByteArray &b) { return QString::fromLatin1(b); });
    c.field(IdentAddress + 5, 1, names.band, [&](const QByteArray &b) {
        const QString text = bands.TextOf(uint8_t(b[0]));
        return text.isEmpty() ? hexBytes(b) : text;
    });
    c.field(PasswordAddress, 8, names.passwordBlock, [](const QByteArray &b) { return hexBytes(b); });
    c.field(SerialAddress, Image::SerialSize, names.serial, [](const QByteArray &b) {
        QString s;
        for (char ch : b)
            s += FilterSerialChar(uint8_t(ch));
        // Characters are filtered and the ends trimmed, so serials that differ only in padding
        // give equal texts and field appends their hex.
        return s.trimmed();
    });
    // The write-time bytes are marked covered instead of compared, so not even raw rows report
    // them.
    if (options & DiffOption::IgnoreWriteTime)
        c.skip(WriteTimeAddress, Image::WriteTimeSize);
    else
        c.field(WriteTimeAddress, Image::WriteTimeSize, names.writeTime,
            [](const QByteArray &b) { return FormatWriteTime(reinterpret_cast<const uint8_t *>(b.constData())); });
}

} // namespace

DiffNames::DiffNames()
    : DiffNames(LanguageTexts())
{
}

DiffNames::DiffNames(const LanguageTexts &texts)
{
    columns = { QStringLiteral("RX Frequency"), QStringLiteral("TX Frequency"), QStringLiteral("QT/DQT Dec"),
        QStringLiteral("QT/DQT Enc"), QStringLiteral("TX Power"), QStringLiteral("W/N"), QStringLiteral("Scan Add"),
        QStringLiteral("Compander"), QStringLiteral("Scrambler"), QStringLiteral("Busy Lock") };
    channelNumber = QStringLiteral("Channel No.");
    serial = QStringLiteral("Serial Number");
    writeTime = QStringLiteral("Write Time");
    modelType = QStringLiteral("Model Type");
    frequency = QStringLiteral("Frequency[MHz]");
    // Captions and option labels start from the built-in tables. Labels lose their access-key
    // marker here, and again in Load after translation.
    for (const OptionForm &f : OptionForms())
        windowCaptions.insert(QLatin1String(f.form), QLatin1String(f.caption));
    for (const OptionControl &o : OptionControls()) {
        optionLabels.insert(QLatin1String(o.control), LanguageTexts::WithoutAccessKey(QLatin1String(o.label)));
        optionEntries.insert(QLatin1String(o.control), o.entries);
    }
    // Each text is looked up by key in texts, and the second argument is the English text.
    modelCode = texts.Text("DiffModelCode", "Model code");
    band = texts.Text("DiffBand", "Band");
    passwordBlock = texts.Text("DiffPasswordBlock", "Password block");
    empty = texts.Text("DiffEmpty", "(empty)");
    checked = texts.Text("DiffChecked", "checked");
    unchecked = texts.Text("DiffUnchecked", "unchecked");
    channelLine = texts.Text("DiffChannelLine", "Channel %1, %2: expected %3, found %4");
    fieldLine = texts.Text("DiffFieldLine", "%1: expected %2, found %3");
    addressLine = texts.Text("DiffAddressLine", "Radio address %1: expected %2, found %3");
    moreLines = texts.Text("DiffMore", "... and %1 more differences.");
    sameText = texts.Text("DiffSame", "No differences: both hold the same data.");
}

DiffNames DiffNames::Load(const QString &appFolder, const QString &languageName, const LanguageTexts &texts)
{
    DiffNames n(texts);
    // With no language, the names are returned as built and no file is read.
    if (languageName.isEmpty())
        return n;

    // The windows' own captions, where the windows take them from.
    const IniFile ini(appFolder + languageName + QStringLiteral(".Ini"));
    if (!ini.found())
        return n;
    // Passes the current value as the default, so a key absent from the file keeps the text
    // already held.
    auto read = [&](const char *section, const QString &key, QString &into) {
        into = ini.readString(QLatin1String(section), key, into);
    };
    read("fChInfo", QStringLiteral("BColText.0"), n.channelNumber);
    // Key BColText.N titles column N, and N = 0 is the channel number, so columns[c] reads
    // BColText.(c + 1).
    for (int c = 0; c < n.columns.size(); ++c)
        read("fChInfo", QStringLiteral("BColText.%1").arg(c + 1), n.columns[c]);
    read("fChInfo", QStringLiteral("cbQT.0"), n.switches.none);
    read("fChInfo", QStringLiteral("cbfsgl.0"), n.switches.low);
    read("fChInfo", QStringLiteral("cbfsgl.1"), n.switches.high);
    read("fChInfo", QStringLiteral("cbkz.0"), n.switches.wide);
    read("fChInfo", QStringLiteral("cbkz.1"), n.switches.narrow);
    read("fChInfo", QStringLiteral("cbHave.0"), n.switches.yes);
    read("fChInfo", QStringLiteral("cbHave.1"), n.switches.no);
    read("fInfoMsg", QStringLiteral("Label3.Caption"), n.serial);
    read("fInfoMsg", QStringLiteral("Label4.Caption"), n.writeTime);
    read("fInfoMsg", QStringLiteral("Label1.Caption"), n.modelType);
    read("fInfoMsg", QStringLiteral("Label2.Caption"), n.frequency);
    for (auto it = n.windowCaptions.begin(); it != n.windowCaptions.end(); ++it)
        it.value() = ini.readString(it.key(), it.key() + QStringLiteral(".Caption"), it.value());
    for (const OptionControl &o : OptionControls()) {
        const QString control = QLatin1String(o.control);
        // The label key comes from labelName when that is non-empty, and otherwise from the
        // control's own name, followed by .Caption.
        const QString labelKey = QLatin1String(*o.labelName ? o.labelName : o.control) + QStringLiteral(".Caption");
        QString &label = n.optionLabels[control];
        read(o.form, labelKey, label);
        label = LanguageTexts::WithoutAccessKey(label);
        // Entries as the option windows translate them (tags -2 and -3).
        QStringList &entries = n.optionEntries[control];
        // Tag -2 reads no entries, tag -3 reads at most the first, and any other tag reads all of
        // them. With five entries and tag -3, only key control.0 is read.
        const int count = o.tag == -2 ? 0 : o.tag == -3 ? qMin(1, int(entries.size())) : int(entries.size());
        for (int i = 0; i < count; ++i)
            read(o.form, control + QLatin1Char('.') + QString::number(i), entries[i]);
    }
    return n;
}

QByteArray RadioMemoryOf(const uint8_t *image)
{
    return QByteArray(reinterpret_cast<const char *>(image) + Image::RadioOffset, RadioBytes);
}

QList<ImageDifference> DiffMemories(
    const QByteArray &expected, const QByteArray &found, const BandList &bands, const DiffNames &names, int options)
{
    // A memory that is too short yields no rows, which DiffReport shows as the no-differences
    // text.
    if (expected.size() < RadioBytes || found.size() < RadioBytes)
        return {};
    Collector c(expected, found, names);
    // finish must run last, because it reports only the bits that none of the three passes
    // covered.
    diffChannels(c, names);
    diffOptions(c, names);
    diffInformation(c, bands, names, options);
    return c.finish();
}

QString DiffLine(const ImageDifference &d, const DiffNames &names)
{
    if (d.channel > 0)
        return names.channelLine.arg(QString::number(d.channel), d.field, d.expected, d.found);
    if (!d.field.isEmpty())
        return names.fieldLine.arg(d.field, d.expected, d.found);
    return names.addressLine.arg(addressText(d.address), d.expected, d.found);
}

QString DiffReport(const QList<ImageDifference> &diffs, const DiffNames &names, int maxLines)
{
    if (diffs.isEmpty())
        return names.sameText;
    QStringList out;
    // maxLines of zero or less shows every row. Twelve rows with maxLines 10 give ten lines
    // followed by a count of 2.
    const int shown = maxLines > 0 ? std::min(int(diffs.size()), maxLines) : int(diffs.size());
    for (int i = 0; i < shown; ++i)
        out << DiffLine(diffs[i], names);
    if (shown < diffs.size())
        out << names.moreLines.arg(diffs.size() - shown);
    return out.join(QLatin1Char('\n'));
}
