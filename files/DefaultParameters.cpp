/*
 * Supplies the starting state of the model and keeps its layer arrays consistent when the number
 * of coatings changes. SetStandardParameter sets units and geometry first, then defines the sample
 * materials, sizes the layer stack and derives ranges, steps and pressures from the result. In the
 * layer arrays index 0 is the substrate and the highest index the top coating. LastMat and Lastdi
 * remember layers beyond the present stack, so that removed coatings can return.
 */
#include "DefaultParameters.h"

#include "AutoRange.h"
#include "ModelDocument.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ConfigFilesUnit {

using namespace Parameter;

namespace {

Materialtyp3 DemoMaterial(const char16_t* name, double E, double n, double rho, double Y, double T)
{
    Materialtyp3 m;
    SetWideChars(m.Material, QString::fromUtf16(name));
    m.E = E;
    m.n = n;
    m.rho = rho;
    m.Y = Y;
    m.T = T;
    return m;
}

// The default sample materials and thicknesses, leaving the indenter alone.
void DefineDemoLayers()
{
    // Positions match those in Mat: 0 is the substrate, 1 to 3 the default coatings that
    // SetFilmDimensions copies by the same index.
    DemoMat = {DemoMaterial(u"Steel", 200, 0.3, 7.8, 2, 2), DemoMaterial(u"TiN", 400, 0.25, 3.5, 12, 6),
               DemoMaterial(u"CrN", 300, 0.25, 2.8, 9, 4), DemoMaterial(u"AlN", 380, 0.25, 3.0, 10, 5)};
    // x display length units stored in µm.
    const double fak = LengthFak[std::min<std::size_t>(BasicUnits.iLength, LengthFak.size() - 1)];
    // Dividing by the factor turns display units into the stored unit: with a factor of 1000 a
    // coating of 1 is stored as 0.001.
    DemoThickness = {1000000 / fak, 1 / fak, 1 / fak, 1 / fak};
}

}  // namespace

void EnsureDemoLayers()
{
    if (DemoMat.size() < 4 || DemoThickness.size() < 4) DefineDemoLayers();
}

void DefineDemoMaterial()
{
    const ModelDocument::Edit edit(MaterialChanges());
    Ind = DemoMaterial(u"Diamond", 1140, 0.07, 3.51, 50, 20);
    DefineDemoLayers();
}

void SetFilmDimensions(int nschichten, int aschichten)
{
    const ModelDocument::Edit edit(MaterialChanges() | Change::Layers);
    const int n = std::clamp(nschichten, 0, MaxCantileverCoatings);
    EnsureDemoLayers();
    ResizeLayerArrays(n);

    // A substrate with practically no modulus or thickness counts as not set. For a cantilever its
    // thickness is that of the beam.
    if (Mat[0].E < 1e-4 || Dicken[0] < 1e-5) {
        Mat[0] = DemoMat[0];
        Dicken[0] = geo == geCantilever ? CantDicke : DemoThickness[0];
    }
    for (int k = 1; k <= n; ++k) {
        // A coating is taken from memory if it has a modulus; one that was already in the stack
        // also needs a usable thickness. Going from 1 to 3 coatings, number 1 is tested for both,
        // numbers 2 and 3 for the modulus alone.
        const bool kept = LastMat[k].E != 0 && (k > aschichten || Lastdi[k] >= 1e-5);
        if (kept) {
            Mat[k] = LastMat[k];
            Dicken[k] = Lastdi[k];
        } else if (k <= MaxContactCoatings) {
            Mat[k] = DemoMat[k];
            Dicken[k] = DemoThickness[k];
        } else {
            // Coatings above the third default to a copy of the third.
            Mat[k] = Mat[MaxContactCoatings];
            Dicken[k] = Dicken[MaxContactCoatings];
        }
    }
    // Entries above n are left untouched, which is what lets a removed coating come back later.
    for (int i = 0; i <= n; ++i) {
        LastMat[i] = Mat[i];
        Lastdi[i] = Dicken[i];
    }

    hh.assign(std::size_t(n) + 2, 0.0);
    hh[0] = geo == geCantilever ? CantDicke : HalfSpaceDepth;
    double depth = 0;
    // Sums from the top coating down, so hh[k] is the depth of the lower face of coating k. Two
    // coatings of thickness 1 give hh[2] = 1 and hh[1] = 2, while hh[3] stays 0 for the surface.
    for (int k = n; k >= 1; --k) {
        depth += Dicken[k];
        hh[k] = depth;
    }
}

LimitTexts TopLayerLimit()
{
    using namespace RessourceStringUnit;
    LimitTexts t;
    t.limitLabel = Main_Limit;
    // Limited to the last entry, in case schichten is ahead of the size of Mat.
    const std::size_t top = std::min<std::size_t>(schichten, Mat.empty() ? 0 : Mat.size() - 1);
    const Materialtyp3 m = Mat.empty() ? Materialtyp3{} : Mat[top];
    bool withUnit = true;
    if (stress == 1 || stress == 2) {
        t.limitTypeLabel = ConfigFiles_Rm;
        t.value = m.T * UnitFak;
    } else if (stress == 13 || stress == 17) {
        t.limitTypeLabel = ConfigFiles_Y;
        t.value = m.Y * UnitFak;
    } else {
        t.limitTypeLabel = General_undefined;
        withUnit = !UnitString.isEmpty();
    }
    if (withUnit) t.limitLabel += u'(' + UnitString + u')';
    return t;
}

void SetStandardParameter()
{
    const ModelDocument::Edit edit(Change::Replaced);
    // Units come first, because the demo thicknesses and Pmax.R below are divided by the length
    // factor.
    BasicUnits.iLength = 2;
    BasicUnits.iForce = 2;
    BasicUnits.iStress = 0;
    BasicUnits.iStrain = 1;
    BasicUnits.iAngle = 0;
    BasicUnits.iMass = 1;
    BasicUnits.iEnergy = 3;

    CantLaenge = 1000;
    CantBreite = 300;
    CantDicke = 50;

    geo = geSphere;
    KoordinateType = koKart;
    ContactMode = cmContact;
    accuracy = 8;
    PromptCalc = true;
    SubtractHyd = false;
    stress = 1;
    spitze = 1;
    schichten = 0;

    DefineDemoMaterial();
    SetFilmDimensions(schichten, 0);

    schnitt = XZ;
    Pmin.R = 0;
    Pmax.R = 10 / LengthFak[BasicUnits.iLength];
    Pmin.F = -std::numbers::pi;
    Pmax.F = std::numbers::pi;
    Points = {100, 100, 100, 100, 100};
    LinePoints = 1000;
    AutoRange = true;
    TimesContact = 2.5;
    Normalized = false;

    Par.radius = 10;
    Par.winkel = 70.3;
    Par.Fn = 50;
    Par.Ft = 0;
    Par.my = Par.Ft / Par.Fn;
    Par.m = 0.001;
    Par.v = 1;
    UpdateImpactEnergy(Par);  // mJ, as the model holds it

    // Needs the load and radius set above, and has to precede the steps below, which are taken
    // from Pmin and Pmax.
    Calculations::AutoRangeCalculation();

    // 100 points have 99 gaps, so a span of 10 gives a step of about 0.101.
    Delta.X = (Pmax.X - Pmin.X) / (Points.nX - 1);
    Delta.Y = (Pmax.Y - Pmin.Y) / (Points.nY - 1);
    Delta.Z = (Pmax.Z - Pmin.Z) / (Points.nZ - 1);
    Delta.R = (Pmax.R - Pmin.R) / (Points.nR - 1);
    Delta.F = (Pmax.F - Pmin.F) / (Points.nF - 1);

    SetPressures(Par);

    Par.free3 = Par.free4 = Par.free5 = 0;
    aPos = TPosition{};

    IntStress.resize(1);
    for (double* a : {IntStress[0].XX, IntStress[0].YY, IntStress[0].ZZ, IntStress[0].XY, IntStress[0].XZ,
                      IntStress[0].YZ, IntStress[0].free1, IntStress[0].free2, IntStress[0].free3, IntStress[0].free4})
        a[0] = a[1] = 0;
}

}  // namespace ConfigFilesUnit
