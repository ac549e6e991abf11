#pragma once

#include "FileResult.h"
#include "Grid.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

// The three ways the pricing dialog writes the price cells (idxColourCost and
// idxBWCost) of the scan grids. Data rows are rows 1 on; the caption row is
// never touched. Needs BuildColumnIndexTable().

// The grids to price, current scan first; null entries are skipped.
using PricingTargets = std::vector<Grid*>;

// File mode: every rule of the pricing file at `path`, in file order, into
// every row it matches, so that a later matching rule wins. A row matches when
// the rule's manufacturer, upper-cased (letters a to z only), occurs in the
// row's upper-cased manufacturer cell (an empty field or cell never matches)
// and the rule's model is empty or occurs likewise in the model cell. Prices
// are written as the file holds them, "." replaced by `decimalSeparator`
// (see PriceRuleFromLine).
// A file that cannot be opened or read, or that is no text file, stops with
// its error; the rules read before it stay written.
FileResult ApplyPricingFile(const PricingTargets& targets, const QString& path, const QString& decimalSeparator);
// The same from an open device; `name` names it in error texts.
FileResult ApplyPricingFile(const PricingTargets& targets, QIODevice& device, const QString& name,
                            const QString& decimalSeparator);

// Manufacturer/model mode: rows whose manufacturer cell equals `manufacturer`
// and, unless `model` is empty, whose model cell equals `model`, both exactly,
// get the two price texts. Returns the number of rows written.
int ApplyPriceToModel(const PricingTargets& targets, const QString& manufacturer, const QString& model,
                      const QString& colourCost, const QString& bwCost);

// All-devices mode: every data row gets the two price texts. Returns the
// number of rows written.
int ApplyPriceToAll(const PricingTargets& targets, const QString& colourCost, const QString& bwCost);

// The manufacturers of the grids' rows, non-empty, sorted without regard to
// letter case; names that differ only in case are one entry, in the form met
// first (grids in order, rows in order).
QStringList PricingManufacturers(const PricingTargets& grids);

// The models of the rows whose manufacturer cell equals `manufacturer`
// exactly, sorted and made unique the same way; an empty model is an entry.
QStringList PricingModels(const PricingTargets& grids, const QString& manufacturer);
