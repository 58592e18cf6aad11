/*
 * Finds catalogue models by position, name, code or band, each by a linear scan that returns the
 * first match or null, and maps band texts to and from the radio's one-byte codes. ParseBand
 * splits a band text into its lower and upper edges in MHz, and BuildBandList fills a BandList
 * from a fixed table of texts and codes.
 */
#include "core/models/Catalogue.h"

#include <algorithm>

const RadioModel *ModelCatalogue::Item(int index) const
{
    // An index out of range gives null rather than failing.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_models[size_t(index)].get();
}

const RadioModel *ModelCatalogue::FindByName(const QString &text) const
{
    for (const auto &m : m_models)
        if (m->Name == text)
            return m.get();
    return nullptr;
}

const RadioModel *ModelCatalogue::FindByCode(const QString &text) const
{
    for (const auto &m : m_models)
        if (m->Code == text)
            return m.get();
    return nullptr;
}

// The first model whose band list contains the text wins, so a band shared by several models names
// the earliest in the catalogue.
const RadioModel *ModelCatalogue::FindByBand(const QString &text) const
{
    for (const auto &m : m_models)
        if (m->Bands.contains(text))
            return m.get();
    return nullptr;
}

void ModelCatalogue::FillNames(QStringList &list) const
{
    // The list is emptied first, so it ends up holding only the catalogue's names, in catalogue
    // order.
    list.clear();
    for (const auto &m : m_models)
        list.append(m->Name);
}

uint8_t BandList::CodeOf(const QString &text) const
{
    for (const auto &e : m_entries)
        if (e.text == text)
            return e.code;
    // An unknown text gets the first entry's code; an empty list falls back to a fixed code.
    return m_entries.empty() ? 0xFD : m_entries.front().code;
}

QString BandList::TextOf(uint8_t code) const
{
    for (const auto &e : m_entries)
        if (e.code == code)
            return e.text;
    // An unknown code stands for the widest UHF band, entry 10 of the list.
    return m_entries.size() > 10 ? m_entries[10].text : QString();
}

BandEdges ParseBand(const QString &bandText)
{
    BandEdges e;
    // Example: " 27 -  72MHz" splits at the dash. The trimmed left part gives 27, and the right
    // part cut before "MHz" gives 72. A text with no dash leaves both edges as BandEdges starts
    // them, and a part that is no number reads as 0.
    const int dash = bandText.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return e;
    e.lower = bandText.left(dash).trimmed().toDouble();
    QString rest = bandText.mid(dash + 1);
    const int mhz = rest.indexOf(QLatin1String("MHz"));
    if (mhz >= 0)
        rest = rest.left(mhz);
    e.upper = rest.trimmed().toDouble();
    return e;
}

void BuildBandList(BandList &bands)
{
    static const struct {
        const char *text;
        uint8_t code;
    } table[] = {
        { " 27 -  72MHz", 0xFD },
        { "136 - 150MHz", 0xF1 },
        { "136 - 174MHz", 0xF2 },
        { "150 - 174MHz", 0xF0 },
        { "216 - 223MHz", 0xF3 },
        { "350 - 370MHz", 0xFA },
        { "350 - 390MHz", 0xFB },
        { "370 - 390MHz", 0xFC },
        { "400 - 420MHz", 0xF8 },
        { "400 - 470MHz", 0xF7 },
        { "440 - 480MHz", 0xF9 },
        { "450 - 470MHz", 0xF4 },
        { "450 - 490MHz", 0xF5 },
        { "470 - 650MHz", 0xF6 },
    };
    // The rows are added in the order the table lists them.
    for (const auto &row : table)
        bands.Add(QString::fromLatin1(row.text), row.code);
}
