/*
 * Carries out the verbs that create or read one data file: new, info, channels, options and set.
 * Each takes the parsed command line and the shared ImageModule, fills its Image and takes its
 * messages from its Texts. The read-only verbs share readOnlyDataFile for the operand count, the
 * file checks and the read, then print tab-separated lines to standard output. new binds an
 * optional --band, loads defaults and saves. set checks all its operands before touching the file,
 * then locks, reads, applies one channel entry and saves. It says on standard error when the
 * stored text differs from the typed one.
 */
#include "cli/DataFileVerbs.h"
#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "core/files/FileLock.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"

namespace
{

// Reads the one data file of a verb that only reads, or says why not: the
// usage error why when the line does not name exactly one.
int readOnlyDataFile(const CommandLine &line, ImageModule &dm, const QString &why, FileHeader *header = nullptr)
{
    const QStringList &args = line.operands;
    // The usage error comes first, so a wrong operand count never reaches the file checks.
    if (args.size() != 1)
        return UsageError(why);
    if (const int rc = CheckFileArguments(line.verb, args, {}))
        return rc;
    // header, when given, is filled by this same read, which VerbInfo relies on for the save time.
    return ReadDataFileOrSay(dm.Image, args[0], dm.Texts, header);
}

} // namespace

int VerbNew(const CommandLine &line, ImageModule &dm)
{
    const QStringList &args = line.operands;
    const QString band = line.value("--band");
    if (args.size() != 1)
        return UsageError(CliText("CliNewArgs", "new takes one output file"));
    if (const int rc = CheckFileArguments(QStringLiteral("new"), {}, args))
        return rc;
    // With a --band both binding failures are usage errors and no file is written; without one no
    // band is bound here.
    if (!band.isEmpty()) {
        switch (BindBandText(dm.Image, band)) {
        case BandTextBinding::UnknownBand:
            return UsageError(CliText("CliUnknownBand", "unknown band \"%1\"").arg(band));
        case BandTextBinding::NoModel:
            return UsageError(CliText("CliNoModelForBand", "no model is made for the band \"%1\"").arg(band));
        case BandTextBinding::Bound: break;
        }
    }
    // LoadDefaults runs after BindBandText, so the defaults are laid onto an image whose band is
    // already bound.
    LoadDefaults(dm.Image);
    return SaveDataFileOrSay(dm.Image, args[0], dm.Texts);
}

int VerbInfo(const CommandLine &line, ImageModule &dm)
{
    // One read: a second open could meet another file (or block on a FIFO).
    FileHeader h {};
    if (const int rc = readOnlyDataFile(line, dm, CliText("CliInfoArgs", "info takes one data file"), &h))
        return rc;
    const auto &img = dm.Image.Bytes;
    QString serial;
    // The serial is taken byte by byte from its fixed area of the image, each byte passed through
    // FilterSerialChar.
    for (int i = 0; i < Image::SerialSize; ++i)
        serial += FilterSerialChar(img[size_t(Image::Serial + i)]);
    out() << "Model code:\t" << dm.Image.ModelCode << '\n'
          << "Model name:\t" << dm.Image.ModelName << '\n'
          << "Band:\t" << dm.Image.BandText << '\n'
          << "Band edges:\t" << FormatFrequency(dm.Image.BandMinFreq) << " - " << FormatFrequency(dm.Image.BandMaxFreq)
          << " MHz\n"
          << "Serial number:\t" << serial << '\n'
          << "Write time:\t" << FormatWriteTime(img.data() + Image::WriteTime) << '\n'
          << "Saved:\t" << FormatHeaderSaveTime(h) << '\n';
    return Exit::Ok;
}

int VerbChannels(const CommandLine &line, ImageModule &dm)
{
    if (const int rc = readOnlyDataFile(line, dm, CliText("CliChannelsArgs", "channels takes one data file")))
        return rc;
    for (int n = 1; n <= Image::ChannelCount; ++n) {
        const QStringList row = ChannelRowTexts(dm.Image, n);
        // When the second column is empty only the first is printed; otherwise every column is
        // joined by tabs.
        out() << (row[1].isEmpty() ? row[0] : row.join(QLatin1Char('\t'))) << '\n';
    }
    return Exit::Ok;
}

int VerbOptions(const CommandLine &line, ImageModule &dm)
{
    if (const int rc = readOnlyDataFile(line, dm, CliText("CliOptionsArgs", "options takes one data file")))
        return rc;
    // Walks every offset from OptionFirst to OptionLast inclusive, so bytes without a control
    // still get a line.
    for (int offset = Image::OptionFirst; offset <= Image::OptionLast; ++offset) {
        const uint8_t byte = dm.Image.Bytes[size_t(offset)];
        // raw is the decimal offset and the byte as two hex digits; offset 40 holding 5 gives
        // "40", a tab, then "0x05".
        const QString raw = QStringLiteral("%1\t0x%2").arg(offset).arg(byte, 2, 16, QLatin1Char('0'));
        bool shown = false;
        // An offset can match several controls; each prints its own line after the same raw
        // prefix.
        for (const OptionControl &c : OptionControls()) {
            if (c.offset != offset)
                continue;
            out() << raw << '\t' << c.control << '\t' << LanguageTexts::WithoutAccessKey(QLatin1String(c.label)) << '\t'
                  << OptionValueText(c, byte) << (c.hidden ? "\t(hidden)" : "") << '\n';
            shown = true;
        }
        // Keeps the column layout with a dash and an empty value for a byte no control reads.
        if (!shown)
            out() << raw << "\t-\t(no control)\t\n";
    }
    return Exit::Ok;
}

int VerbSet(const CommandLine &line, ImageModule &dm)
{
    const QStringList &args = line.operands;
    if (args.size() != 4)
        return UsageError(CliText("CliSetArgs", "set takes FILE CHANNEL FIELD TEXT"));
    // The order matters: a field's index is added to GridColumn::Rx, so indexes 0-1 are
    // frequencies, 2-3 tones, and the rest follow the grid's columns.
    static const QStringList fields { QStringLiteral("rx"), QStringLiteral("tx"), QStringLiteral("dec"),
        QStringLiteral("enc"), QStringLiteral("power"), QStringLiteral("wn"), QStringLiteral("scan"),
        QStringLiteral("compander"), QStringLiteral("scrambler"), QStringLiteral("busylock") };
    bool ok = false;
    const int channel = args[1].toInt(&ok);
    if (!ok || channel < 1 || channel > Image::ChannelCount)
        return UsageError(CliText("CliChannelRange", "channel must be a number from 1 to %1").arg(Image::ChannelCount));
    // Field names match in any letter case because the operand is lowered before the lookup.
    const int field = fields.indexOf(args[2].toLower());
    if (field < 0)
        return UsageError(CliText("CliUnknownField", "unknown field \"%1\"; use one of %2")
                              .arg(args[2], fields.join(QLatin1Char(' '))));
    // The grid corrects a text that is no number into a band edge or a default
    // tone; a script that typed one wants to hear of it, not a changed channel.
    const QString text = args[3].trimmed();
    // Empty or "None" in any case counts as no tone; for frequencies only the empty text passes
    // the number check.
    const bool none = text.isEmpty() || text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
    // An empty frequency passes here and is handed to ApplyChannelEntry as it is.
    if ((field == 0 || field == 1) && !text.isEmpty() && !ParseDecimal(text, nullptr))
        return UsageError(
            CliText("CliNoFrequency", "\"%1\" is no frequency: digits and one point, in MHz").arg(args[3]));
    if ((field == 2 || field == 3) && !none && !IsWellFormedTone(text))
        return UsageError(
            CliText("CliNoTone", "\"%1\" is no tone: a CTCSS tone in Hz (88.5) or a DCS code (D023N, D023I)")
                .arg(args[3]));
    // Every operand check runs before the file check, lock and read, so a bad line leaves the file
    // untouched.
    if (const int rc = CheckFileArguments(QStringLiteral("set"), { args[0] }, {}))
        return rc;
    FileLock lock; // from the read to the save: another program's edit in between is kept
    if (const int rc = HoldDataFileOrSay(lock, args[0], dm.Texts))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    QString warning, reason;
    const bool tone = field == 2 || field == 3;
    const int column = GridColumn::Rx + field;
    // "none" in any case clears a tone, as --help says; blanks around a text are no part of it.
    if (!ApplyChannelEntry(dm.Image, dm.Texts, channel, column, tone && none ? QString() : text, &warning, &reason))
        return UsageError(reason);
    // A warning is shown but does not stop the save; a rejected entry has already returned its
    // reason as a usage error.
    if (!warning.isEmpty()) {
        CliPrompter prompt;
        ShowMessage(prompt, dm.Texts, warning, Prompt::Warning);
    }
    // What the entry rules made of the text (a band edge, the raster, a tone
    // held at 290.0, D777N) is what the radio will get: the script must know.
    const QString stored = ChannelRowTexts(dm.Image, channel).value(column - 1);
    QString typed;
    double value = 0;
    // typed normalises the input the way a row shows it: tone 88.5 gives "88.5", d023n gives
    // "D023N", a frequency goes through FormatFrequency.
    if ((field <= 1 || (tone && !none)) && !text.isEmpty())
        typed = !ParseDecimal(text, &value) ? text.toUpper()
            : tone                          ? QString::number(value, 'f', 1)
                                            : FormatFrequency(value);
    const int rc = SaveDataFileOrSay(dm.Image, args[0], dm.Texts);
    // The notice comes only after a successful save and only when typed and stored differ beyond
    // letter case.
    if (rc == Exit::Ok && !typed.isEmpty() && stored.compare(typed, Qt::CaseInsensitive) != 0)
        printError(CliText("CliStoredAs", "tl5960s-cli: channel %1, %2: stored as %3 (typed %4)")
                       .arg(QString::number(channel), fields[field], stored, args[3]));
    return rc;
}
