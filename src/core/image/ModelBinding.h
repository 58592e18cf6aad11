#pragma once
// Binding a model and band of the catalogue to the working state.

#include "core/models/Catalogue.h"

#include <QString>
#include <cstdint>

class RadioImage;

// The catalogue of the two models.
void BuildCatalogue(ModelCatalogue &models);

// The model the program starts with, before a file or a radio names one.
inline constexpr const char *StartModelCode = "5960";

// Binds the model that owns the band of the code. Returns false and keeps the
// current binding when the band list has no such code, or no model holds that
// band (code 0xFD), so the working state never stays without a model and an
// unknown code is never taken for another band.
bool BindModel(RadioImage &all, uint8_t bandCode, bool takeBand);

// Binds the model of that code on its default band; false, the binding kept,
// when the catalogue has no such model.
bool BindModelCode(RadioImage &all, const QString &modelCode);

// Binds the model that owns a band given by its text, as a user types it.
enum class BandTextBinding { Bound, UnknownBand, NoModel };
BandTextBinding BindBandText(RadioImage &all, const QString &bandText);
