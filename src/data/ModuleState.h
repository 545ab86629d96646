// The module-wide state of one loaded library. The host's arguments fill it
// at each call (see the export), the window and the data module change it,
// and values left by one call are still there at the next.
//
// It lives in the data layer rather than beside the export because the data
// module's handlers and the totals read it, and no layer reaches upwards.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace data {

class TDataModule1;

struct TVensterPositie
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
};

// 1 = belastingplichtige, 2 = fiscal partner; handed back to the host.
extern std::int32_t HuidigeAangever;
// The ID of the declaration's row in Belplichtige.
extern std::int32_t AangifteID;
// The host's window, hidden while the module's window is shown.
extern quintptr AanroeperVenster;
// Where the module's window is held.
extern TVensterPositie VensterPositie;
// " TotOntvangen " or " P_TotOntvangen ", spaces included, as the totals
// statement splices it in.
extern QString TotalenTabelNaam;
// True until the first change of a line since the library was loaded.
extern bool GeenWijzigingen;
// The data module, from load to unload.
extern TDataModule1* DataModule1;

// Puts everything back as a freshly loaded library has it.
void resetModuleState();

} // namespace data
