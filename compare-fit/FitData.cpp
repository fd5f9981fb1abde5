/*
 * Keeps a table of numbers, turns two of its columns into plottable series, fits a mean, a spline
 * or a linear combination of terms to them and reports the result as text. Loading fills data_ and
 * resets the range from..to, which counts rows from 1. BuildSeries derives the full, the shown and
 * the range-end series from data_, and BerechneFit works on the full series within from..to,
 * except for the spline, which uses all points. The interval minfitdepth..maxfitdepth decides
 * where the curve is drawn, so it has to be set before ShowFitCurve. Refusals return a failed
 * status and may leave a message name in lastMessage.
 */
#include "FitData.h"

#include "CubicSpline.h"
#include "ImportData.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace FitFormular {

namespace {

const QString Hyphens33 = QString(33, u'-');

QString G(double v, int precision, QChar sep) { return NumberFormat::FormatGeneral(v, precision, 2, sep); }

// Scans for both extremes because x need not be sorted; an empty series gives 0 and 0.
std::pair<double, double> XRange(const TSeries& s)
{
    if (s.x.empty()) return {0, 0};
    const auto [mn, mx] = std::minmax_element(s.x.begin(), s.x.end());
    return {*mn, *mx};
}

}  // namespace

// Scales v according to mod and subtracts the offset x0; for example SquareRoot with v = 9, factor
// 2 and x0 = 1 gives 3 * 2 - 1 = 5. A reciprocal too close to zero returns previous, which the
// caller passes as an already transformed value. The logarithm of values up to 1e-32 is replaced
// by -74, just below ln(1e-32) = -73.7. StartAtZero ignores x0 because BuildSeries shifts the
// finished series by its minimum instead.
double TransformValue(int mod, double v, double factor, double x0, double previous)
{
    switch (mod) {
    case Square: return v * v * factor - x0;
    case SquareRoot: return v > 1e-32 ? std::sqrt(v) * factor - x0 : -x0;
    case Reciprocal: return std::fabs(v) > 1e-8 ? (1 / v) * factor - x0 : previous;
    case Ln: return v > 1e-32 ? std::log(v) * factor - x0 : -74 - x0;
    case StartAtZero: return v * factor;
    default: return v * factor - x0;
    }
}

// Selects all rows and drops the state of an earlier fit. data_ must be filled first, since to
// comes from Rows().
void FitData::NewData()
{
    from = 1;
    to = Rows();
    dataRead = true;
    fitRead = fitDone = false;
}

// Takes the points as a two-column table with factors 1 and fills the series directly, without
// BuildSeries. Surplus values of the longer vector are ignored; fewer than two pairs are refused
// before the present data is touched.
Tensoria::Status FitData::AddSeries(const std::vector<double>& x, const std::vector<double>& y)
{
    lastMessage.clear();
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2) {
        lastMessage = QStringLiteral("FitMath_NotEnoughData");
        return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    }
    data_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) data_[i] = {x[i], y[i]};
    cols_ = 2;
    xFactor = yFactor = 1;
    xColumn = 0;
    yColumn = 1;
    NewData();
    dataSeries.clear();
    dataSeriesShow.clear();
    rangeSeries.clear();
    for (std::size_t i = 0; i < n; ++i) {
        dataSeries.add(x[i], y[i]);
        dataSeriesShow.add(x[i], y[i]);
    }
    // The last point is taken at n - 1 rather than with back(), because one vector may be longer
    // than the other.
    rangeSeries.add(x.front(), y.front());
    rangeSeries.add(x[n - 1], y[n - 1]);
    std::tie(minfitdepth, maxfitdepth) = XRange(dataSeriesShow);
    return Tensoria::Status::Success();
}

// Accepts at least two rows, all of exactly cols values; otherwise the present table stays as it
// was. BuildSeries indexes the rows without a check and relies on this.
Tensoria::Status FitData::LoadMatrix(std::vector<std::vector<double>> rows, int cols)
{
    const bool square = std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return int(r.size()) == cols; });
    if (rows.size() < 2 || cols < 1 || !square) {
        lastMessage = QStringLiteral("FitMath_NotEnoughData");
        return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    }
    data_ = std::move(rows);
    cols_ = cols;
    // A column choice that still exists in the new table is kept. Otherwise x falls back to column
    // 0 and y to column 1, or to 0 when there is only one column.
    if (xColumn < 0 || xColumn >= cols_) xColumn = 0;
    if (yColumn < 0 || yColumn >= cols_) yColumn = std::min(1, cols_ - 1);
    NewData();
    // The series follow the controls as they are reset for the new file.
    xMod = yMod = NoAction;
    xFactor = yFactor = 1;
    nullStart = showRangeOnly = false;
    BuildSeries();
    std::tie(minfitdepth, maxfitdepth) = XRange(dataSeriesShow);
    return Tensoria::Status::Success();
}

// Reads the file into plain rows and hands them to LoadMatrix. titles is replaced only once the
// matrix has been accepted, so after a failure the caller keeps its old ones. A failed read also
// clears dataRead, which stops BuildSeries.
Tensoria::Status FitData::ReadDataFile(const QString& fileName, std::uint8_t art,
                                       const Parameter::TImportStructure& aImport, QStringList& titles)
{
    lastMessage.clear();  // the reader shows its own messages; a refused matrix names its own
    ConfigFilesUnit::TDataMatrix matrix;
    int rows = 0, cols = 0;
    QStringList read;
    if (!ConfigFilesUnit::DataMatrixLesen(fileName, art, aImport, matrix, rows, cols, read)) {
        dataRead = false;
        return Tensoria::Status::Failure(Tensoria::StatusCode::IoError);
    }
    std::vector<std::vector<double>> data(std::size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        const auto row = matrix[std::size_t(r)];
        data[std::size_t(r)].assign(row.begin(), row.end());
    }
    const Tensoria::Status s = LoadMatrix(std::move(data), cols);
    if (s) titles = read;
    return s;
}

// Rebuilds the series from data_ with the current columns, modes and factors, and empties the fit
// curve, which belonged to the old values. Does nothing until data has been read.
void FitData::BuildSeries()
{
    if (!dataRead) return;
    dataSeries.clear();
    dataSeriesShow.clear();
    rangeSeries.clear();
    fitSeriesShow.clear();
    double x0 = 0, y0 = 0;
    if (nullStart && !data_.empty()) {
        // The reference row becomes the origin: x values 2, 5, 9 with factor 1 turn into 0, 3, 7.
        // It is transformed with offset 0 first, so that x0 and y0 are in the same scale as the
        // values they are subtracted from.
        const auto& ref = data_[std::size_t(showRangeOnly ? std::clamp(from - 1, 0, Rows() - 1) : 0)];
        x0 = TransformValue(xMod, ref[std::size_t(xColumn)], xFactor, 0, 0);
        y0 = TransformValue(yMod, ref[std::size_t(yColumn)], yFactor, 0, 0);
    }
    // Starting value for a reciprocal that cannot be formed in the first row: a transformed 0 less
    // the offset. Later rows repeat the value of the row before.
    double px = -x0, py = -y0;
    for (int i = 0; i < Rows(); ++i) {
        const auto& row = data_[std::size_t(i)];
        const double x = px = TransformValue(xMod, row[std::size_t(xColumn)], xFactor, x0, px);
        const double y = py = TransformValue(yMod, row[std::size_t(yColumn)], yFactor, y0, py);
        dataSeries.add(x, y);
        if (!showRangeOnly || (i + 1 >= from && i + 1 <= to)) dataSeriesShow.add(x, y);
        if (i + 1 == from || i + 1 == to) rangeSeries.add(x, y);
    }
    // The amount is passed by value, as the minimum comes from a series that the loop itself
    // changes.
    const auto shift = [](std::vector<double> TSeries::*axis, double by, std::initializer_list<TSeries*> all) {
        for (TSeries* s : all)
            for (double& v : s->*axis) v -= by;
    };
    // All three series move by the minimum of the full one, so that shown points and range ends
    // stay on the same scale even if the smallest x lies outside the range.
    if (xMod == StartAtZero && dataSeries.size() > 0)
        shift(&TSeries::x, *std::min_element(dataSeries.x.begin(), dataSeries.x.end()),
              {&dataSeries, &dataSeriesShow, &rangeSeries});
    if (yMod == StartAtZero && dataSeries.size() > 0)
        shift(&TSeries::y, *std::min_element(dataSeries.y.begin(), dataSeries.y.end()),
              {&dataSeries, &dataSeriesShow, &rangeSeries});
    // With descending x the row of from has the larger x; swapping puts the left end at index 0.
    if (rangeSeries.size() == 2 && rangeSeries.x[1] < rangeSeries.x[0]) {
        std::swap(rangeSeries.x[0], rangeSeries.x[1]);
        std::swap(rangeSeries.y[0], rangeSeries.y[1]);
    }
    std::tie(minfitdepth, maxfitdepth) = XRange(dataSeriesShow);
    if (nullStart) minfitdepth = 0;
}

// Keeps from below to where the table allows it; the inner max stops the upper clamp bound from
// falling under 1. Only the range mark is moved, the shown series is not rebuilt.
void FitData::SetFrom(int value)
{
    from = std::clamp(value, 1, std::max(1, to - 1));
    const std::size_t i = std::size_t(from - 1);
    if (rangeSeries.size() >= 2 && i < dataSeries.size()) {
        rangeSeries.x[0] = dataSeries.x[i];
        rangeSeries.y[0] = dataSeries.y[i];
    }
}

// Counterpart of SetFrom: with 10 rows and from = 4, to is held within 5..10. The bounds are built
// so that the lower one cannot exceed the upper one, even for a tiny table.
void FitData::SetTo(int value)
{
    to = std::clamp(value, std::min(from + 1, Rows()), std::max(Rows(), 2));
    const std::size_t i = std::size_t(to - 1);
    if (rangeSeries.size() >= 2 && i < dataSeries.size()) {
        rangeSeries.x[1] = dataSeries.x[i];
        rangeSeries.y[1] = dataSeries.y[i];
    }
}

// Sets a range end from p, a zero-based index into the shown series; an index outside it counts as
// 0. Ends too close together are refused: with to = 10 the left end can be at most p = 6, which is
// point 7.
Tensoria::Status FitData::PickRangeEnd(int p, bool leftEnd)
{
    lastMessage.clear();
    if (p < 0 || std::size_t(p) >= dataSeriesShow.size()) p = 0;
    if (leftEnd ? p >= to - 3 : p <= from + 3) {
        lastMessage = QStringLiteral("FitForm_TooClose");
        return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
    }
    const double cx = dataSeriesShow.size() > 0 ? dataSeriesShow.x[std::size_t(p)] : 0;
    int point = p + 1;
    // Here p counts only shown points, so the row is found again by its x in the full series,
    // which must ascend for this search. For x = 1, 2, 2, 3 and cx = 2 the left end becomes point
    // 2 and the right end point 3, so equal x values stay inside the range.
    if (showRangeOnly) {
        const int n = int(dataSeries.size());
        if (leftEnd) {
            int i = 0;
            while (i < n - 1 && dataSeries.x[std::size_t(i)] < cx) ++i;
            point = i + 1;
        } else {
            int i = n - 1;
            while (i > 0 && dataSeries.x[std::size_t(i)] > cx) --i;
            point = i + 1;
        }
    }
    if (leftEnd)
        SetFrom(point);
    else
        SetTo(point);
    return Tensoria::Status::Success();
}

// Switching on cancels nullStart. The interval is then taken from the shown points, replacing what
// BuildSeries set, and the curve is redrawn with the existing coefficients, without a new fit.
void FitData::SetShowRangeOnly(bool on)
{
    showRangeOnly = on;
    if (on) nullStart = false;
    BuildSeries();
    std::tie(minfitdepth, maxfitdepth) = XRange(dataSeriesShow);
    ShowFitCurve(minfitdepth, maxfitdepth);
}

void FitData::SetChoice(int index)
{
    // Formula entries lie one above their function number, so entry 5 gives fitFunct 4. Mean and
    // spline leave fitFunct at 1.
    choice = std::clamp(index, 0, ChoiceFormula1 + FitMath::MaxFormula - 1);
    fitFunct = choice >= ChoiceFormula1 ? choice - 1 : 1;
}

void FitData::ResetFormula()
{
    SetChoice(ChoiceFormula1);
    params = 2;
    c1 = {0, 1};
    minfitdepth = 0;
    maxfitdepth = 1;
    // A fit curve left beside formula 1 would show another formula than the list and the summary.
    fitSeriesShow.clear();
    residualsSeries.clear();
    yf.clear();
    fitDone = fitRead = false;
}

// Uses the whole data series, not just from..to. Points (1,2), (1,4), (3,5) give knots (1,3) and
// (3,5). On false the arrays still hold the single knot, if there is one, and FitValue uses it.
bool FitData::SplineSamples(std::vector<double>& sx, std::vector<double>& sy) const
{
    // Knots sorted by X; points of equal X become one knot at their mean Y.
    std::map<double, std::pair<double, int>> knots;
    for (std::size_t i = 0; i < dataSeries.size(); ++i) {
        auto& k = knots[dataSeries.x[i]];
        k.first += dataSeries.y[i];
        ++k.second;
    }
    sx.clear();
    sy.clear();
    for (const auto& [x, sum] : knots) {
        sx.push_back(x);
        sy.push_back(sum.first / sum.second);
    }
    return sx.size() >= 2;
}

// Evaluates the current choice at x, also outside the data. The spline is recomputed from the data
// on each call, whereas mean and formula need the values BerechneFit stored.
double FitData::FitValue(double x) const
{
    if (choice == ChoiceMean) return mean;
    if (choice == ChoiceSpline) {
        std::vector<double> kx, ky;
        if (!SplineSamples(kx, ky)) return ky.empty() ? 0.0 : ky.front();
        const int n = int(kx.size());
        if (n == 2) return ky[0] + (ky[1] - ky[0]) * (x - kx[0]) / (kx[1] - kx[0]);
        // The leading 0 fills index 0, so that the knots sit at 1..n.
        std::vector<double> x1(1, 0.0), y1(1, 0.0), A, B, C, D;
        x1.insert(x1.end(), kx.begin(), kx.end());
        y1.insert(y1.end(), ky.begin(), ky.end());
        if (!FitMath::Cub_coeff(n, x1, y1, A, B, C, D)) return 0;
        return FitMath::Cub_Spline(n, A, B, C, D, x1, x);
    }
    int npar = 0;
    FitMath::TCoefficientArray phi;
    FitMath::GetResultArray(std::uint8_t(fitFunct), x, npar, phi);
    double sum = 0;
    // A term without a stored coefficient counts as 0. With c1 = {2, 3} and phi = {1, 4} the sum
    // is 2 + 12 = 14.
    for (int j = 0; j < npar && j < int(phi.size()); ++j)
        sum += (std::size_t(j) < c1.size() ? c1[std::size_t(j)] : 0.0) * phi[std::size_t(j)];
    return sum;
}

void FitData::ShowFitCurve(double x1, double x2)
{
    fitSeriesShow.clear();
    if (choice == ChoiceSpline) return;
    // At least 10 points also keeps the divisor n - 1 away from zero.
    const int n = std::clamp(fitPoints, 10, 10000);
    for (int i = 0; i < n; ++i) {
        const double x = x1 + (x2 - x1) / (n - 1) * i;
        fitSeriesShow.add(x, FitValue(x));
    }
}

// Fits the chosen function to rows from..to and draws it. fitDone turns true only at the end, so
// each early return leaves it false. Without data there is nothing to fit, and only a curve from
// read coefficients is drawn.
Tensoria::Status FitData::BerechneFit()
{
    lastMessage.clear();  // a refusal of an earlier calculation is not this one's
    fitDone = false;
    fitSeriesShow.clear();
    mean = sigmaDiff = meandiffA = 0;
    if (dataRead) {
        const int n = to - from + 1;
        if (from < 1 || to > int(dataSeries.size()) || n < 2) {
            lastMessage = QStringLiteral("FitMath_NotEnoughData");
            return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
        }
        // fitted(k) counts from the start of the range, not of the series. Residuals 1, -1, 2 give
        // meandiffA = 4/3 and sigmaDiff = sqrt(6/2) = 1.73; the check for n >= 2 above keeps n - 1
        // from being zero.
        const auto residualStatistics = [&](auto fitted) {
            residualsSeries.clear();
            double sumAbs = 0, sumSq = 0;
            for (int k = 0; k < n; ++k) {
                const std::size_t i = std::size_t(from - 1 + k);
                const double r = dataSeries.y[i] - fitted(k);
                residualsSeries.add(dataSeries.x[i], r);
                sumAbs += std::fabs(r);
                sumSq += r * r;
            }
            meandiffA = sumAbs / n;
            sigmaDiff = std::sqrt(sumSq / (n - 1));
        };
        if (choice == ChoiceSpline) {
            std::vector<double> kx, ky;
            if (!SplineSamples(kx, ky)) {
                lastMessage = QStringLiteral("FitMath_NotEnoughData");
                return Tensoria::Status::Failure(Tensoria::StatusCode::BadInput);
            }
            if (kx.size() == 2) {
                fitSeriesShow.x = kx;
                fitSeriesShow.y = ky;
            } else {
                FitMath::ShowSplineCurve(fitPoints, kx, ky, fitSeriesShow.x, fitSeriesShow.y);
            }
        } else {
            // Formula fits need the mean too, because RefreshMemo prints it with their statistics.
            for (int k = 0; k < n; ++k) mean += dataSeries.y[std::size_t(from - 1 + k)];
            mean /= n;
            if (choice == ChoiceMean) {
                residualStatistics([&](int) { return mean; });
            } else {
                FitMath::TMyDoubleArray fitted;
                // The fit works on a copy, so a failed one leaves the previous coefficients in
                // place.
                FitMath::TCoefficientArray ci = c1;
                FitMath::TTermArray names;
                double adif = 0, mdif = 0;
                int imdif = 0, npar = 0;
                bool io = false;
                bool tooFew = false;
                // Fit takes zero-based, inclusive row bounds, hence the - 1 on both. Its warning
                // is caught here to tell too little data from a system that could not be solved.
                FitMath::Fit(dataSeries.x, dataSeries.y, from - 1, to - 1, std::uint8_t(fitFunct), fitted, adif, mdif,
                             imdif, npar, ci, names, true, io,
                             [&](FitMath::TFitWarning w) { tooFew |= w == FitMath::TFitWarning::NotEnoughData; });
                if (!io || int(fitted.size()) < n) {
                    lastMessage = tooFew ? QStringLiteral("FitMath_NotEnoughData") : QString();
                    return Tensoria::Status::Failure(tooFew ? Tensoria::StatusCode::BadInput
                                                            : Tensoria::StatusCode::Singular);
                }
                yf = std::move(fitted);
                meandiffR = adif;
                maxdiff = mdif;
                maxPoint = imdif;
                params = npar;
                c1 = std::move(ci);
                term = std::move(names);
                residualStatistics([&](int k) { return yf[std::size_t(k)]; });
            }
            ShowFitCurve(minfitdepth, maxfitdepth);
        }
    }
    if (fitRead) ShowFitCurve(minfitdepth, maxfitdepth);
    fitDone = true;
    return Tensoria::Status::Success();
}

// Builds the summary as lines of label, tab and value. It also sets the interval to what the drawn
// curve covers, so the printed limits match the plot. A spline gives an empty list.
QStringList FitData::RefreshMemo(bool clear, QChar sep)
{
    if (clear) return {RessourceStringUnit::FitForm_NoCalculation};
    if (fitSeriesShow.size() > 0) std::tie(minfitdepth, maxfitdepth) = XRange(fitSeriesShow);
    QStringList m;
    const QString points = QString::number(to - from + 1);
    if (choice == ChoiceSpline) return m;
    if (choice == ChoiceMean) {
        m << QStringLiteral("Mean            :\t") + G(mean, 7, sep) << QStringLiteral("Points          :\t") + points
          << QStringLiteral("Mean difference :\t") + G(meandiffA, 6, sep)
          << QStringLiteral("Sigma difference:\t") + G(sigmaDiff, 6, sep);
        return m;
    }
    FitMath::GetTerms(std::uint8_t(fitFunct), params, term);
    m << QStringLiteral("Function number:\t") + QString::number(fitFunct)
      << QStringLiteral("Number of terms:\t") + QString::number(params) << Hyphens33;
    for (int j = 0; j < params && j < term.size(); ++j)
        m << term[j] + QStringLiteral(":\t") + G(std::size_t(j) < c1.size() ? c1[std::size_t(j)] : 0.0, 10, sep);
    m << Hyphens33 << QStringLiteral("Fit range") << QStringLiteral("From:\t") + G(minfitdepth, 7, sep)
      << QStringLiteral("To  :\t") + G(maxfitdepth, 7, sep);
    // These figures compare the fit with measured points and are left out without data. meandiffR
    // is a fraction, so 0.025 prints as 2.5.
    if (dataRead)
        m << Hyphens33 << QStringLiteral("Points          :\t") + points
          << QStringLiteral("Mean difference :\t") + G(meandiffA, 6, sep)
          << QStringLiteral("Mean differ.(%) :\t") + G(100 * meandiffR, 6, sep)
          << QStringLiteral("Max. difference :\t") + G(maxdiff, 6, sep)
          << QStringLiteral("At point number :\t") + QString::number(maxPoint)
          << QStringLiteral("Sigma difference:\t") + G(sigmaDiff, 6, sep)
          << QStringLiteral("Mean            :\t") + G(mean, 7, sep);
    return m;
}

std::optional<double> FitData::Extrapolate()
{
    // Runs first because it clears lastMessage and renews the coefficients checked and evaluated
    // below.
    BerechneFit();
    if (choice >= ChoiceFormula1 && !FitMath::HasValueAt(std::uint8_t(fitFunct), 0, c1)) {
        lastMessage = QStringLiteral("FitForm_NoValueAtZero");
        return std::nullopt;
    }
    // The spline keeps its drawing; the other fits are drawn over the interval extended to 0.
    if (minfitdepth > 0 && maxfitdepth > 0) {
        // An interval of 2..8 becomes 0..8, and below -5..-1 becomes -5..0; one that already
        // touches or spans 0 stays unchanged.
        minfitdepth = 0;
        if (choice != ChoiceSpline) ShowFitCurve(0, maxfitdepth);
    } else if (minfitdepth < 0 && maxfitdepth < 0) {
        maxfitdepth = 0;
        if (choice != ChoiceSpline) ShowFitCurve(minfitdepth, 0);
    }
    return FitValue(0);
}

}  // namespace FitFormular
