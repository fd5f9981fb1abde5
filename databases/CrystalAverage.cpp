/*
 * Turns the elastic constants of a single crystal into isotropic moduli and sound speeds of a
 * polycrystal. Average checks the input, has BuildStiffness fill the matrix from the constants the
 * class takes, inverts it and sums both matrices over the tensor indices; Moduli then turns each
 * pair of bulk and shear modulus into one result. The functions share two constant tables and no
 * changing state, and failures come back as a status.
 */
#include "CrystalAverage.h"

#include "FitMath.h"

#include <cmath>

namespace CrystalAverage {

// Row <= column in each pair, so BuildStiffness fills the upper triangle alone and can mirror it
// at the end.
const std::array<std::array<int, 2>, ConstantCount> ConstantOrder = {{
    {0, 0}, {0, 1}, {3, 3}, {0, 2}, {2, 2}, {5, 5}, {0, 5}, {0, 3}, {0, 4}, {1, 1}, {1, 2},
    {4, 4}, {1, 5}, {2, 3}, {2, 4}, {1, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}, {1, 4},
}};

const std::array<std::string_view, ClassCount> ClassNames = {"Cubic",        "Hexagonal",    "Tetragonal",
                                                             "Rhomboedric",  "Trigonal (6)", "Trigonal (7)",
                                                             "Orthorhombic", "Monoclinic",   "Triclinic"};

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Voigt index of the tensor index pair (i, j).
int VoigtIndex(int i, int j)
{
    if (i == j) return i;
    return 6 - i - j;  // (1,2) -> 3, (0,2) -> 4, (0,1) -> 5
}

// True when the symmetric matrix is positive definite (Cholesky without breakdown).
bool PositiveDefinite(const Stiffness& c)
{
    double l[6][6] = {};
    double scale = 0;
    for (int i = 0; i < 6; ++i) scale = std::max(scale, std::fabs(c[i][i]));
    // A diagonal without a positive entry ends here, as the pivot limit below is relative to the
    // largest one.
    if (!(scale > 0)) return false;
    for (int j = 0; j < 6; ++j) {
        double d = c[j][j];
        for (int k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
        // The negated comparison also rejects a NaN pivot, and the square root and the division
        // below need d > 0.
        if (!(d > 1e-12 * scale)) return false;
        l[j][j] = std::sqrt(d);
        for (int i = j + 1; i < 6; ++i) {
            double s = c[i][j];
            for (int k = 0; k < j; ++k) s -= l[i][k] * l[j][k];
            l[i][j] = s / l[j][j];
        }
    }
    return true;
}

TAverage Moduli(double K, double G, double density)
{
    TAverage a;
    a.K = K;
    a.G = G;
    a.E = 9 * K * G / (3 * K + G);
    a.nu = a.E / (2 * G) - 1;
    if (density > 0) {
        // GPa become Pa and g/cm³ become kg/m³: K = 160, G = 80 and density 8 give cl = 5774 m/s
        // and ct = sqrt(80e9 / 8000) = 3162 m/s.
        a.cl = std::sqrt((K * 1e9 + G * 4e9 / 3) / density / 1000);
        a.ct = std::sqrt(G * 1e9 / density / 1000);
        // The Rayleigh speed comes from an approximation in nu; nu = 0.286 gives cR = ct / 1.081.
        a.cR = a.ct / (1.14418 - 0.25771 * a.nu + 0.12661 * a.nu * a.nu);
        a.HasSpeeds = true;
    }
    return a;
}

}  // namespace

int ClassIndex(std::u16string_view name)
{
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    for (int k = 0; k < ClassCount; ++k) {
        const std::string_view c = ClassNames[static_cast<std::size_t>(k)];
        // Equal lengths are needed before name[i] may be read with an index of c.
        if (c.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < c.size() && same; ++i)
            same = Lower(name[i]) == Lower(static_cast<char16_t>(static_cast<unsigned char>(c[i])));
        if (same) return k;
    }
    return -1;
}

bool TakesConstant(int k, int n)
{
    if (k < 0 || k >= ClassCount || n < 1 || n > ConstantCount) return false;
    switch (n) {
    case 1:
    case 2:
    case 3: return true;  // C11, C12, C44
    case 4:
    case 5: return k > 0;                       // C13, C33
    case 6: return k == 2 || k == 3 || k >= 6;  // C66
    case 7: return k == 3 || k >= 7;            // C16
    case 8: return k == 4 || k == 5 || k == 8;  // C14
    case 9: return k == 5 || k == 8;            // C15
    case 10:
    case 11:
    case 12: return k >= 6;  // C22, C23, C55
    case 13:
    case 17:
    case 18: return k >= 7;  // C26, C36, C45
    default: return k == 8;  // C34, C35, C24, C46, C56, C25
    }
}

Stiffness BuildStiffness(const std::array<double, ConstantCount>& in, int k)
{
    // Starts at zero, so a constant the class does not take has no effect, whatever the input
    // holds.
    Stiffness c{};
    for (int n = 1; n <= ConstantCount; ++n)
        if (TakesConstant(k, n)) {
            const auto& p = ConstantOrder[static_cast<std::size_t>(n - 1)];
            c[static_cast<std::size_t>(p[0])][static_cast<std::size_t>(p[1])] = in[static_cast<std::size_t>(n - 1)];
        }
    switch (k) {
    case 0:  // cubic
        c[1][1] = c[2][2] = c[0][0];
        c[0][2] = c[1][2] = c[0][1];
        c[4][4] = c[5][5] = c[3][3];
        break;
    case 1:
    case 4:
    case 5:  // hexagonal and the trigonal classes
        c[1][1] = c[0][0];
        c[1][2] = c[0][2];
        c[4][4] = c[3][3];
        // Isotropy in the basal plane: C11 = 160 and C12 = 90 give C66 = 35.
        c[5][5] = (c[0][0] - c[0][1]) / 2;
        if (k >= 4) {
            c[1][3] = -c[0][3];
            c[4][5] = c[0][3];
        }
        if (k == 5) {
            c[1][4] = -c[0][4];
            c[3][5] = -c[0][4];
        }
        break;
    case 2:
    case 3:  // tetragonal, rhombohedral
        c[1][1] = c[0][0];
        c[1][2] = c[0][2];
        c[4][4] = c[3][3];
        if (k == 3) c[1][5] = -c[0][5];
        break;
    default: break;
    }
    // Comes last, so that the derived entries above are mirrored too.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = i + 1; j < 6; ++j) c[j][i] = c[i][j];
    return c;
}

TAverages Average(const std::array<double, ConstantCount>& constants, int classIndex, double density)
{
    TAverages r;
    if (classIndex < 0 || classIndex >= ClassCount) {
        r.status = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
        return r;
    }
    // All 21 values must be finite, even those the class does not take.
    for (double v : constants)
        if (!std::isfinite(v)) {
            r.status = Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
            return r;
        }
    const Stiffness c = BuildStiffness(constants, classIndex);
    FitMath::Matrix s = c;
    bool ok = false;
    FitMath::InvertMatrix(s, 6, ok);
    // An indefinite matrix can still be inverted, so invertibility alone does not suffice.
    if (!ok || !PositiveDefinite(c)) {
        r.status = Tensoria::Status::Failure(Tensoria::StatusCode::Singular);
        return r;
    }
    // Fourth-order sums; the compliance tensor carries 1/2 per shear index of the Voigt form.
    double A = 0, B = 0, P = 0, Q = 0;
    // A shear-shear entry gets 1/4, a mixed one 1/2 and a normal one 1.
    const auto sf = [&](int i, int j, int k, int l) {
        const int m = VoigtIndex(i, j), n = VoigtIndex(k, l);
        const double f = (m < 3 ? 1.0 : 0.5) * (n < 3 ? 1.0 : 0.5);
        return s[static_cast<std::size_t>(m)][static_cast<std::size_t>(n)] * f;
    };
    const auto cf = [&](int i, int j, int k, int l) {
        return c[static_cast<std::size_t>(VoigtIndex(i, j))][static_cast<std::size_t>(VoigtIndex(k, l))];
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A += cf(i, j, i, j);
            B += cf(i, i, j, j);
            P += sf(i, j, i, j);
            Q += sf(i, i, j, j);
        }
    // Cubic example C11 = 160, C12 = 90, C44 = 50: A = 3*160 + 6*50 = 780 and B = 3*160 + 6*90 =
    // 1020, so GV = 78 - 34 = 44 and KV = 113.3.
    const double GV = A / 10 - B / 30, KV = B / 9;
    const double GR = 15 / (6 * P - 2 * Q), KR = 1 / Q;
    r.Voigt = Moduli(KV, GV, density);
    r.Reuss = Moduli(KR, GR, density);
    // K and G are averaged; E, nu and the speeds are derived anew from these means.
    r.Hill = Moduli((KV + KR) / 2, (GV + GR) / 2, density);
    r.status = Tensoria::Status::Success();
    return r;
}

}  // namespace CrystalAverage
