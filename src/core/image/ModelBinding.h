#pragma once
// Binding a model and band of the catalogue to the working state.

#include "core/models/Catalogue.h"

#include <QString>
#include <cstdint>

class TALL;

// The catalogue of the two models, with the product name in the working state.
void BuildCatalogue(TALL &all, TMacList &models);

// Binds the model that owns the band of the code. Returns false and keeps the
// current binding when no model holds that band (code 0xFD), so the working
// state never stays without a model.
bool BindModel(TALL &all, uint8_t bandCode, bool takeBand);

// Binds the model that owns a band given by its text, as a user types it.
enum class BandTextBinding { Bound, UnknownBand, NoModel };
BandTextBinding BindBandText(TALL &all, const QString &bandText);
