#include "report/PrintData.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/ImageDiff.h"
#include "core/image/OptionTable.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/text/Language.h"

namespace
{

class Rows
{
public:
    Rows(const RadioImage &all, const LanguageTexts &texts, const DiffNames &names, PrintData &data)
        : m_all(all)
        , m_texts(texts)
        , m_names(names)
        , m_data(data)
    {
    }

    // One row of an option window: the control's caption and its value as the window shows it.
    void option(const char *form, const char *control)
    {
        const OptionControl *c = FindOptionControl(control);
        if (!c)
            return;
        const QString name = QLatin1String(control);
        const uint8_t byte = c->offset < 0 ? 0 : m_all.Bytes[size_t(c->offset)];
        QString value;
        if (c->kind == OptionControl::Combo)
            value = m_names.optionEntries.value(name).value(OptionShownIndex(*c, byte, c->initialIndex));
        else
            value = OptionShownChecked(*c, byte) ? m_texts.Open : m_texts.Close;
        PrintDetail d;
        d.TypeID = 9;
        d.TypeName = m_names.windowCaptions.value(QLatin1String(form));
        d.AField = m_names.optionLabels.value(name);
        d.AValue = value;
        m_data.Rows.append(d);
    }

    // The optional function window: its labelled boxes in label order (L1, L2, ...)
    // where shown, then its check boxes.
    void optionalFunctions()
    {
        const char *form = "fOptFun";
        for (int n = 1; n <= 12; ++n) {
            const QByteArray label = "L" + QByteArray::number(n);
            for (const OptionControl &c : OptionControls())
                if (qstrcmp(c.form, form) == 0 && label == c.labelName && !c.hidden)
                    option(form, c.control);
        }
        for (const char *check : { "cbBeepTone", "cbVolhigh", "cbVolLow" })
            option(form, check);
    }

    // The channel grid: a heading row, then per channel that has a receive
    // frequency its number and its columns two by two.
    void channels()
    {
        PrintDetail base;
        base.TypeID = 8;
        base.TypeName = m_texts.Channel + m_texts.Info;
        m_data.Rows.append(base);
        for (int ch = 1; ch <= Image::ChannelCount; ++ch) {
            const QStringList cells = ChannelRowTexts(m_all, ch, m_names.switches);
            if (cells.value(GridColumn::Rx - 1).isEmpty())
                continue;
            PrintDetail first = base;
            first.AField = m_names.channelNumber + cells.value(GridColumn::Number - 1);
            m_data.Rows.append(first);
            for (int c = GridColumn::Rx; c <= GridColumn::Scrambler; c += 2) {
                PrintDetail d = base;
                // The names' columns begin with RX Frequency, grid column 2.
                d.AField = m_names.columns.value(c - GridColumn::Rx);
                d.AValue = cells.value(c - 1);
                d.BField = m_names.columns.value(c + 1 - GridColumn::Rx);
                d.BValue = cells.value(c);
                m_data.Rows.append(d);
            }
        }
    }

private:
    const RadioImage &m_all;
    const LanguageTexts &m_texts;
    const DiffNames &m_names;
    PrintData &m_data;
};

} // namespace

PrintData MakePrintData(const RadioImage &all, const LanguageTexts &texts, const DiffNames &names)
{
    PrintData data;
    PrintHeader &h = data.Header;
    h.Title = Product::Name();
    h.AField = names.modelType;
    h.AValue = all.ModelName;
    h.BField = names.frequency;
    h.BValue = all.BandText;
    h.CField = names.serial;
    // Capitals, as the radio information window shows the serial number.
    // As the radio information window shows it: without the blanks that pad the field.
    h.CValue = FilterSerialText(all.Bytes.data() + Image::Serial, Image::SerialSize).toUpper();
    while (h.CValue.endsWith(QLatin1Char(' ')))
        h.CValue.chop(1);

    Rows rows(all, texts, names, data);
    rows.option("fKeyFun", "cbKey1");
    rows.option("fVoxFun", "chVoxFun");
    rows.option("fVoxFun", "cbVoxLevel");
    rows.option("fVoxFun", "chVoxInhibit");
    rows.optionalFunctions();
    // Any other option window: its shown, bound controls in table order.
    for (const OptionForm &f : OptionForms())
        if (!QByteArrayList { "fOptFun", "fKeyFun", "fVoxFun" }.contains(f.form))
            for (const OptionControl &c : OptionControls())
                if (qstrcmp(c.form, f.form) == 0 && c.offset >= 0 && !c.hidden)
                    rows.option(f.form, c.control);
    rows.channels();
    return data;
}
