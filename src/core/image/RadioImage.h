#pragma once
// The radio image: its byte layout, and the image bound to a model and band.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class RadioModel;
class ModelCatalogue;
class BandList;

// Byte layout of the 448-byte radio image.
namespace Image
{
constexpr int Size = 448;
constexpr int RadioOffset = 16; // radio address A sits at image offset A + 16
constexpr int RadioBytes = 368; // radio addresses 0..367
constexpr int Password = 0; // 8 bytes
constexpr int NewPassword = 8; // 8 bytes
constexpr int ChannelRecordSize = 16;
constexpr int ChannelCount = 16;
constexpr int OptionFirst = 304;
constexpr int OptionLast = 323;
constexpr int Identification = 336; // "P", model code, band code, 0, 0
constexpr int BandCode = 341;
constexpr int ScrambledPassword = 344; // radio addresses 328..335
constexpr int Serial = 352; // 16 bytes
constexpr int SerialSize = 16;
constexpr int WriteTime = 368; // 7 bytes
constexpr int WriteTimeSize = 7;
constexpr int ReadZeroFirst = 384; // 384..431 become zero after a read
constexpr int ReadZeroLast = 431;

// Channel n (1..16) lies at 16 * (n + 1).
constexpr int channelOffset(int n)
{
    return ChannelRecordSize * (n + 1);
}
} // namespace Image

using RadioImageBytes = std::array<uint8_t, Image::Size>;

// The radio's key for the scrambled new password. Not published by the
// maker; 0x5A is our best reading and must be confirmed against a real radio.
constexpr uint8_t PasswordScrambleKey = 0x5A;

// Scrambles a new password the way the radio expects it at addresses 328..335.
std::array<uint8_t, 8> ScramblePassword(const uint8_t *newPassword);

// The radio image with the model and band it is bound to: the bytes, and the
// catalogue facts that give them meaning (channel count, frequency edges,
// what the model lets a user edit). Nothing about the program's settings or
// the user's selection lives here, so a fleet port or a tool verb copies only
// what a radio holds.
class RadioImage
{
public:
    RadioImage(const ModelCatalogue &models, const BandList &bands)
        : Models(&models)
        , Bands(&bands)
    {
    }

    int ChannelCount = 0;
    QString ModelName;
    QString BandText;
    double ModelMaxFreq = 0;
    double ModelMinFreq = 0;
    double BandMaxFreq = 0;
    double BandMinFreq = 0;
    QString ModelCode;
    bool NewPasswordEnabled = false;
    bool SerialEditable = true; // the radio information window takes a typed serial number
    const RadioModel *CurrentModel = nullptr;
    RadioImageBytes Bytes {};

    // The catalogue and band list this image binds against (not owned).
    const ModelCatalogue *Models;
    const BandList *Bands;

    uint8_t *channelRecord(int n) { return Bytes.data() + Image::channelOffset(n); }
    const uint8_t *channelRecord(int n) const { return Bytes.data() + Image::channelOffset(n); }
};
