/*
 * Follows the resonance frequencies of a cantilever while its coatings grow, and turns a model's
 * frequencies and stack into text and table values. ThicknessResponse takes the thicknesses from
 * the model, has SweepStack cut them to each step and passes the result to
 * Calculations::ResonanceFrequencies, collecting three curves. FrequencyLines, StackText and
 * TableLine work on their own from finished values. In the thickness and material arrays index 0
 * is the substrate and coatings count from 1 upwards.
 */
#include "CantileverSweep.h"

#include "Cantilever.h"
#include "NumberFormat.h"
#include "ParameterUnits.h"
#include "RessourceStringUnit.h"

#include <algorithm>

namespace Cantilever {

// Needs layers >= 0 and, with coatings, at least layers + 1 thicknesses. With coatings of 2 and 3
// and 10 steps, step 6 gives d = 3: coating 1 is complete with 2 and coating 2 has grown to 1, so
// 2 is returned.
int SweepStack(const std::vector<double>& thickness, int layers, int i, int steps, std::vector<double>& out)
{
    out.assign(std::size_t(layers) + 1, 0.0);
    out[0] = thickness.empty() ? 0 : thickness[0];
    double total = 0;
    for (int k = 1; k <= layers; ++k) total += thickness[std::size_t(k)];
    if (i <= 0 || steps <= 0 || layers <= 0) return 0;
    const double d = i * (total / steps);
    // Complete coatings: those whose summed thickness stays below d.
    int k = 0;
    double below = 0;
    // Strictly below: when d just equals the sum, the coating is handled as the growing one at
    // full thickness, and no empty coating is started above it.
    while (k < layers && below + thickness[std::size_t(k) + 1] < d) {
        below += thickness[std::size_t(k) + 1];
        ++k;
        out[std::size_t(k)] = thickness[std::size_t(k)];
    }
    int taken = k;
    if (k < layers) {
        ++taken;
        out[std::size_t(taken)] = d - below;
    } else {
        // Reached when rounding puts d slightly above the full sum. The last coating takes the
        // difference, so the stack still adds up to d.
        out[std::size_t(taken)] = d - (below - thickness[std::size_t(taken)]);
    }
    // A growing coating thinner than the floor is no coating yet.
    while (taken > 0 && out[std::size_t(taken)] < kThinnest) out[std::size_t(taken--)] = 0;
    return taken;
}

TThicknessResponse ThicknessResponse(const Parameter::Model& m, std::array<int, 3> modes, int direction, int steps)
{
    TThicknessResponse r;
    // Limited by both arrays, so that each coating swept has a material and a thickness; the 1
    // taken off is the substrate.
    const int layers = std::min<int>(m.schichten, int(std::min(m.Mat.size(), m.Dicken.size())) - 1);
    std::vector<double> thick(std::size_t(std::max(layers, 0)) + 1, 0.0);
    for (std::size_t k = 0; k < thick.size(); ++k) thick[k] = m.Dicken[k];
    double total = 0;
    for (int k = 1; k <= layers; ++k) total += thick[std::size_t(k)];
    const int dir = direction == 1 ? 1 : 0;
    for (int& n : modes) n = std::clamp(n, 1, 7);
    r.ok = true;
    std::vector<double> E, rho, t;
    for (int i = 0; i <= std::max(steps, 0); ++i) {
        const int lay = SweepStack(thick, std::max(layers, 0), i, steps, t);
        E.assign(std::size_t(lay) + 1, 0.0);
        rho.assign(std::size_t(lay) + 1, 0.0);
        for (std::size_t k = 0; k <= std::size_t(lay); ++k) {
            E[k] = m.Mat[k].E;
            rho[k] = m.Mat[k].rho;
        }
        // SweepStack leaves one entry per coating of the full stack; cut to the substrate and the
        // coatings present, t matches E and rho in length.
        t.resize(std::size_t(lay) + 1);
        Calculations::CantileverModes modesOut;
        // The call stands left of &&, so it still runs after an earlier failure and each step adds
        // its point, while ok stays false once a step has failed.
        r.ok = Calculations::ResonanceFrequencies(E, rho, t, m.CantDicke, m.CantBreite, m.CantLaenge, modesOut) && r.ok;
        // The bare strip is set to 0 directly, which also avoids 0 * (total / 0), a NaN, when
        // steps is 0.
        r.d.push_back(i == 0 ? 0 : i * (total / steps));
        for (int s = 0; s < 3; ++s) r.f[std::size_t(s)].push_back(modesOut.f[modes[std::size_t(s)] - 1][dir]);
    }
    return r;
}

namespace {

// The pointer refers into headers and is valid as long as that array is unchanged.
const Parameter::TResultHeader* RowWithId(const Parameter::TResultHeaderArray& headers, int id)
{
    for (std::size_t k = 1; k < headers.size(); ++k)
        if (headers[k].ID == id) return &headers[k];
    return nullptr;
}

}  // namespace

QStringList FrequencyLines(const Parameter::TResultHeaderArray& headers, const double fres[8][3], QChar separator)
{
    using namespace RessourceStringUnit;
    QStringList lines{Cantilever_frequencies, QString()};
    for (int dir = 1; dir <= 2; ++dir) {
        if (dir == 2) lines << QString();
        lines << (dir == 1 ? QStringLiteral("X ") : QStringLiteral("Y ")) + Cantilever_direction;
        for (int i = 1; i <= 7; ++i) {
            // Both indices count from 1; row 0 and column 0 of fres are not read.
            const double f = fres[i][dir];
            const Parameter::TResultHeader* row = RowWithId(headers, (dir == 1 ? 27 : 34) + i);
            const QString value =
                row ? NumberFormat::FormatFixed(f * row->ufak, std::clamp(row->Digits, 0, 10), separator) + u' ' +
                          Parameter::WideCharsToString(row->sUnit)
                    : NumberFormat::FormatGeneral(f, 10, 0, separator);
            lines << (dir == 1 ? QStringLiteral("fx[") : QStringLiteral("fy[")) + QString::number(i) +
                         QStringLiteral("]:\t") + value;
        }
    }
    return lines;
}

QString StackText(const Parameter::Model& m)
{
    const int n = m.schichten;
    // A unit index beyond the list falls back to the last unit.
    const std::size_t li = std::min<std::size_t>(m.BasicUnits.iLength, Parameter::LengthUnit.size() - 1);
    auto name = [&](int k) {
        return std::size_t(k) < m.Mat.size() ? Parameter::WideCharsToString(m.Mat[std::size_t(k)].Material) : QString();
    };
    QString line;
    if (n > 3) {
        line = QString::number(n) + u' ' + RessourceStringUnit::Cantilever_layer + u' ';
    } else if (n >= 1) {
        const double d = std::size_t(n) < m.Dicken.size() ? m.Dicken[std::size_t(n)] : 0;
        line = NumberFormat::FormatGeneral(d * Parameter::LengthFak[li], 6, 0, Parameter::LocalFormat.DecimalSeparator) +
               Parameter::LengthUnit[li] + u' ';
        if (n >= 3) line += name(3) + u'/';
        if (n >= 2) line += name(2) + u'/';
        line += name(1) + u' ' + RessourceStringUnit::Cantilever_on + u' ';
    }
    return line + name(0);
}

std::vector<double> TableLine(const Parameter::TResultHeaderArray& headers, const Parameter::Model& m)
{
    const int n = m.schichten;
    // Coatings above the current count give null and so 0 in the table, even if the model still
    // holds entries for them.
    auto mat = [&](int k) -> const Parameter::Materialtyp3* {
        return k <= n && std::size_t(k) < m.Mat.size() ? &m.Mat[std::size_t(k)] : nullptr;
    };
    auto thick = [&](int k) { return k <= n && std::size_t(k) < m.Dicken.size() ? m.Dicken[std::size_t(k)] : 0.0; };
    std::vector<double> line(headers.size(), 0.0);
    for (std::size_t r = 0; r < headers.size(); ++r) {
        const int id = headers[r].ID;
        double v = 0;
        if (id == 1)
            v = double(m.geo);
        else if (id == 2)
            v = m.CantLaenge;
        else if (id == 3)
            v = m.CantBreite;
        else if (id == 4)
            v = m.CantDicke;
        else if (id == 5)
            v = mat(0) ? mat(0)->E : 0;
        else if (id >= 6 && id <= 12)
            v = thick(id - 5);
        else if (id >= 13 && id <= 19)
            v = mat(id - 12) ? mat(id - 12)->E : 0;
        else if (id == 20)
            v = mat(0) ? mat(0)->rho : 0;
        else if (id >= 21 && id <= 27)
            v = mat(id - 20) ? mat(id - 20)->rho : 0;
        else if (id >= 28 && id <= 34)
            v = m.Fres[id - 27][1];
        else if (id >= 35 && id <= 41)
            v = m.Fres[id - 34][2];
        // Values go by the row's ID, not its position, so the rows may stand in any order. ID 14,
        // for example, takes the modulus of coating 14 - 12 = 2.
        line[r] = v;
    }
    return line;
}

}  // namespace Cantilever
