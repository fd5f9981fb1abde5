#pragma once

// Relations between Young's, bulk and shear modulus, Poisson's ratio and the reduced modulus of
// an indenter-sample pair, the yield strength estimated from a hardness, and the converter's
// state with its rules for consistent edits. All moduli in GPa.

#include "Status.h"

namespace ElasticConstants {

/// 1 / ((1 - ni^2) / Ei + (1 - ns^2) / Es).
double ReducedModulus(double Ei, double ni, double Es, double ns);
/// E / (3 (1 - 2 n)); infinite at n = 0.5.
double BulkModulus(double E, double n);
/// E / (2 (1 + n)).
double ShearModulus(double E, double n);
/// The sample modulus that gives reduced modulus Er with the indenter (Ei, ni); NaN when none does.
double SampleModulus(double Er, double Ei, double ni, double ns);

/// A yield strength estimate: Y, the ratio H / Y and how the search ended.
struct TYieldEstimate {
    double Y = 0;
    double ratio = 0;
    Tensoria::Status status;
};

/// Solves H / Y = 1.25 + 0.666667 ln(0.3580518 Er / (3 Y)) by steps of 0.01, 0.001 and 0.0001 and a
/// final bisection, at most H / Y = 3.4. H below 1e-5 is taken as 9. BadInput for a non-finite or non-positive Er or H;
/// NoConvergence when a stage reaches its step cap.
TYieldEstimate YieldCalculation(double H, double Er);

/// The converter's values; each setter returns false and changes nothing when the entry is
/// refused (its result not finite, ν outside (0, 0.5], the sample modulus outside its limits).
class TConverter {
public:
    static constexpr double MinSampleE = 0.0001, MaxSampleE = 10000;

    double Ei = 1140, ni = 0.07;   ///< indenter
    double Es = 210, ns = 0.3;     ///< sample
    double Er = 0, K = 0, G = 0;   ///< reduced, bulk (infinite at ns = 0.5) and shear modulus
    double H = 7;                  ///< hardness
    bool constantModulus = false;  ///< bulk and shear edits keep Es (else they keep ns)
    TYieldEstimate yield;

    TConverter() { Recompute(); }

    bool BulkDefined() const;            ///< false at ns = 0.5, where K has no finite value
    bool SetSample(double E, double n);  ///< the sample's constants, as on showing the window
    bool SetIndenterModulus(double E);
    bool SetIndenterPoisson(double n);
    bool SetSampleModulus(double E);
    bool SetSamplePoisson(double n);
    bool SetReducedModulus(double er);
    bool SetBulk(double k);
    bool SetShear(double g);
    bool SetHardness(double h);

private:
    bool Accept(double ei, double ni_, double es, double ns_);
    void Recompute();
};

}  // namespace ElasticConstants
