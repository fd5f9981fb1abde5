#pragma once

// Calibrations stored in the instrument's test-data files: the frame compliance as a function of
// force and the indenter's effective radius as a function of depth.

#include "InstrumentRecords.h"

#include <array>
#include <vector>

namespace ConfigFilesUnit {

/// The frame compliance C(F) of one calibration (normal or lateral), µm/mN. Built once (spline
/// coefficients included) and then evaluated without allocating.
class TFrameCompliance {
public:
    TFrameCompliance(const TInstrumentType5& instrument, bool lateral);
    /// C(F); the single value C0 wherever a fit or spline cannot give a usable value.
    double operator()(double F) const;

private:
    double FitValue(double F) const;

    double c0_ = 0;
    int type_ = 0;
    int formula_ = 0;
    double start_ = 0, end_ = 0;
    std::array<double, 10> coeff_{};
    bool splineOk_ = false;
    int points_ = 0;
    std::vector<double> x_, A_, B_, C_, D_;  // 1-based knots and coefficients
};

/// Compliance of the instrument frame at force F (mN), µm/mN: normal, or lateral when `lateral`.
double Compliance(const TInstrumentType5& Instrument, double F, bool lateral);

/// Effective radius of the spherical indenter at depth h (µm): the radius fit over depth, or the
/// measured radius, or the nominal one when none was measured.
double EffRadius(const TIndenterType5& indenter, double h);

}  // namespace ConfigFilesUnit
