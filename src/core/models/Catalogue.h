#pragma once
// Model catalogue and band list.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// What the product is, the same for both models.
namespace Product
{
inline QString Name()
{
    return QStringLiteral("TL-5960s");
}
// A dealer may type the serial number in the radio information window.
constexpr bool SerialEditable = true;
} // namespace Product

// One radio model: code, name, channel count, frequency range and bands.
class RadioModel
{
public:
    RadioModel(const QString &code, int channelCount, const QString &name)
        : Code(code)
        , Name(name)
        , ChannelCount(channelCount)
    {
    }

    void SetRange(double upper, double lower)
    {
        MaxFreq = upper;
        MinFreq = lower;
    }
    void AddBand(const QString &text) { Bands.append(text); }
    void SetDefaultBand(const QString &text) { DefaultBand = text; }

    QString Code;
    QString Name;
    int ChannelCount;
    double MaxFreq = 0;
    double MinFreq = 0;
    QStringList Bands;
    QString DefaultBand;
};

// The catalogue: models in the order added, looked up first match first.
class ModelCatalogue
{
public:
    void Add(std::unique_ptr<RadioModel> model) { m_models.push_back(std::move(model)); }
    const RadioModel *Item(int index) const;
    const RadioModel *FindByName(const QString &text) const;
    const RadioModel *FindByCode(const QString &text) const;
    const RadioModel *FindByBand(const QString &text) const;
    void FillNames(QStringList &list) const;
    int Count() const { return int(m_models.size()); }

private:
    std::vector<std::unique_ptr<RadioModel>> m_models;
};

// The band list: every band text with the one-byte code the radio stores.
class BandList
{
public:
    struct Entry {
        QString text;
        uint8_t code;
    };

    void Add(const QString &text, uint8_t code) { m_entries.push_back({ text, code }); }
    uint8_t CodeOf(const QString &text) const;
    QString TextOf(uint8_t code) const;
    const std::vector<Entry> &Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

struct BandEdges {
    double lower = 0;
    double upper = 0;
};
BandEdges ParseBand(const QString &bandText);

void BuildBandList(BandList &bands);
