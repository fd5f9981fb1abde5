#include "Parameter.h"

namespace Parameter {

Paramtyp Par;
Materialtyp3 Ind;
std::uint8_t schichten = 0;
MatArray Mat;
DickenArray Dicken;
DickenArray hh;
TIntStressArray IntStress;
bool InternalStressesDefined = false;
double MaxIntStressDepth = 0;
TGeometrie geo = geSphere;
std::uint8_t spitze = 0;
TContactmode ContactMode = cmPressure;
TKoordinateType KoordinateType = koKart;
std::uint8_t stress = 0;
std::uint8_t accuracy = 0;
bool SubtractHyd = false;
double wwi0 = 0, ww0 = 0, wwa = 0, uu0 = 0, wmax = 0;

QString ProgramVersion;

QString GetFileVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TENSORIA_VERSION_MAJOR).arg(TENSORIA_VERSION_MINOR).arg(TENSORIA_VERSION_PATCH);
}

}  // namespace Parameter
