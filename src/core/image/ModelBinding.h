#pragma once
// Binding a model and band of the catalogue to the working state.

#include "core/models/Catalogue.h"

#include <QString>
#include <cstdint>

class RadioImage;

// The catalogue of the two models.
void BuildCatalogue(ModelCatalogue &models);

// Binds the model that owns the band of the code. Returns false and keeps the
// current binding when no model holds that band (code 0xFD), so the working
// state never stays without a model.
bool BindModel(RadioImage &all, uint8_t bandCode, bool takeBand);

// Binds the model that owns a band given by its text, as a user types it.
enum class BandTextBinding { Bound, UnknownBand, NoModel };
BandTextBinding BindBandText(RadioImage &all, const QString &bandText);
