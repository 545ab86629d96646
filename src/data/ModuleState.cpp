/*
 * Defines the module-wide variables with their load-time values; resetModuleState assigns those
 * same values again, so the two lists must change together.
 */
#include "data/ModuleState.h"

namespace data {

std::int32_t HuidigeAangever = 1;
std::int32_t AangifteID = 0;
quintptr AanroeperVenster = 0;
TVensterPositie VensterPositie;
QString TotalenTabelNaam;
bool GeenWijzigingen = true;
TDataModule1* DataModule1 = nullptr;

void resetModuleState()
{
    HuidigeAangever = 1;
    AangifteID = 0;
    AanroeperVenster = 0;
    VensterPositie = {};
    TotalenTabelNaam.clear();
    GeenWijzigingen = true;
    DataModule1 = nullptr;
}

} // namespace data
