// The model document: an edit announces exactly what it changed, once, at the end of the
// outermost edit; a write outside an edit or of a part the edit did not name is a fault.

#include "ModelDocument.h"
#include "Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace Parameter;

namespace {

// Hears the document while it lives; the faults of the write check are collected, not fatal.
class Listener {
public:
    Listener() : doc_(ModelDocument::Instance())
    {
        doc_.setChecksWrites(true);
        doc_.setFaultHandler([this](const QString& f) { faults << f; });
        a_ = QObject::connect(&doc_, &ModelDocument::changed, [this](Changes what, quint64) { heard.push_back(what); });
        b_ = QObject::connect(&doc_, &ModelDocument::settled, [this](Changes what) { settled.push_back(what); });
    }
    ~Listener()
    {
        QObject::disconnect(a_);
        QObject::disconnect(b_);
        doc_.setFaultHandler({});
        doc_.replace(Model{});
    }
    std::vector<Changes> heard, settled;
    QStringList faults;

private:
    ModelDocument& doc_;
    QMetaObject::Connection a_, b_;
};

}  // namespace

TEST(ModelDocument, AnEditAnnouncesWhatChangedOnceAtTheEndOfTheOutermostEdit)
{
    ModelDocument& doc = ModelDocument::Instance();
    Listener l;
    const quint64 start = doc.revision();
    const quint64 loads = doc.revision(Change::LoadCase);
    {
        const ModelDocument::Edit outer(Change::LoadCase);
        Par.Fn = 12;
        {
            const ModelDocument::Edit inner(Change::Materials);
            Ind.E = 300;
            Ind.Y = 7;  // a strength: announced only under a kind the edit named
            ModelDocument::Instance().declare(Change::Strengths);
        }
        EXPECT_TRUE(l.heard.empty());  // the inner edit ends inside the outer one
        Par.radius = 4;
    }
    ASSERT_EQ(l.heard.size(), 1u);
    EXPECT_EQ(l.heard[0], Changes(Change::LoadCase) | Change::Materials | Change::Strengths);
    EXPECT_EQ(doc.revision(), start + 1);
    EXPECT_EQ(doc.revision(Change::LoadCase), loads + 1);
    EXPECT_TRUE(l.faults.isEmpty()) << l.faults.join(u'\n').toStdString();

    // A value written again as it was, and a named kind whose parts stay, announce nothing.
    EditModel(Changes(Change::LoadCase) | Change::Units, [] { Par.Fn = 12; });
    EditModel(Change::Geometry, [] {});
    EXPECT_EQ(l.heard.size(), 1u);
    // A NaN written over a NaN is no change; over a number it is one.
    EditModel(Change::LoadCase, [] { Par.my = std::numeric_limits<double>::quiet_NaN(); });
    EditModel(Change::LoadCase, [] { Par.my = std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_EQ(l.heard.size(), 2u);
    EXPECT_TRUE(l.faults.isEmpty());
}

TEST(ModelDocument, APartIsAnnouncedUnderTheKindsTheEditNamed)
{
    // The series order is the user's choice, follows the layer stack with the load case and is
    // written back by a map.
    const struct {
        Changes named;
        Changes heard;
    } cases[] = {
        {Change::SeriesOrder, Change::SeriesOrder},
        {Change::LoadCase, Change::LoadCase},
        {Change::SolverResult, Change::SolverResult},
        {Changes(Change::SeriesOrder) | Change::LoadCase | Change::Units, Changes(Change::SeriesOrder) | Change::LoadCase},
    };
    Listener l;
    std::uint8_t order = 3;
    for (const auto& c : cases) {
        ++order;
        EditModel(c.named, [order] { accuracy = order; });
        ASSERT_FALSE(l.heard.empty());
        EXPECT_EQ(l.heard.back(), c.heard) << c.named.toInt();
    }
    // A whole replacement names every part: what changed is announced with Replaced.
    Model m = CurrentModel();
    m.stress = 13;
    m.Par.ak = 2;
    ModelDocument::Instance().replace(m);
    EXPECT_EQ(l.heard.back(), Changes(Change::Replaced) | Change::Quantity | Change::LoadCase | Change::SolverResult);
    EXPECT_TRUE(l.faults.isEmpty());
}

TEST(ModelDocument, WritesNoEditNamedAreFaults)
{
    Listener l;
    Par.Fn = 99;  // outside an edit: nobody hears it
    stress = 4;
    EXPECT_TRUE(l.heard.empty());
    EditModel(Change::Units, [] { BasicUnits.iLength = 3; });
    ASSERT_EQ(l.faults.size(), 1);
    EXPECT_TRUE(l.faults[0].contains(QStringLiteral("normal force"))) << l.faults[0].toStdString();
    EXPECT_TRUE(l.faults[0].contains(QStringLiteral("quantity")));
    EXPECT_EQ(l.heard.back(), Changes(Change::Units));

    // Inside an edit, a part of a kind the edit did not name: a fault, and announced all the same.
    EditModel(Change::Units, [] { Mat.resize(2); });
    ASSERT_EQ(l.faults.size(), 2);
    EXPECT_TRUE(l.faults[1].contains(QStringLiteral("elastic constants"))) << l.faults[1].toStdString();
    EXPECT_TRUE(l.heard.back() & Change::Materials);

    // Without the check, the same writes pass unremarked.
    ModelDocument::Instance().setChecksWrites(false);
    Par.Fn = 3;
    EditModel(Change::Units, [] { BasicUnits.iLength = 2; });
    ModelDocument::Instance().setChecksWrites(true);
    EXPECT_EQ(l.faults.size(), 2);
}

TEST(ModelDocument, EveryValueOfTheModelIsAPartOfIt)
{
    // Each row changes one value of the model (and the result definitions it names) outside an
    // edit: the next edit must find it. A value the document does not compare would reach no window.
    using Write = std::function<void(Model&)>;
    const std::vector<std::pair<const char*, Write>> writes = {
        {"Par.radius", [](Model& m) { m.Par.radius = 1; }},
        {"Par.winkel", [](Model& m) { m.Par.winkel = 1; }},
        {"Par.Fn", [](Model& m) { m.Par.Fn = 1; }},
        {"Par.Ft", [](Model& m) { m.Par.Ft = 1; }},
        {"Par.my", [](Model& m) { m.Par.my = 1; }},
        {"Par.ak", [](Model& m) { m.Par.ak = 1; }},
        {"Par.m", [](Model& m) { m.Par.m = 1; }},
        {"Par.v", [](Model& m) { m.Par.v = 1; }},
        {"Par.Ui", [](Model& m) { m.Par.Ui = 1; }},
        {"Par.pm", [](Model& m) { m.Par.pm = 1; }},
        {"Par.pmax", [](Model& m) { m.Par.pmax = 1; }},
        {"Par.height", [](Model& m) { m.Par.height = 1; }},
        {"Par.free10", [](Model& m) { m.Par.free10 = 1; }},
        {"Ind.E", [](Model& m) { m.Ind.E = 1; }},
        {"Ind.n", [](Model& m) { m.Ind.n = 0.2; }},
        {"Ind.Material", [](Model& m) { m.Ind.Material[50] = u'x'; }},
        {"Ind.free4", [](Model& m) { m.Ind.free4 = 1; }},
        {"schichten", [](Model& m) { m.schichten = 2; }},
        {"Mat", [](Model& m) { m.Mat.resize(2); }},
        {"Mat.E", [](Model& m) { m.Mat[0].E = 1; }},
        {"Mat.Y", [](Model& m) { m.Mat[0].Y = 1; }},
        {"Dicken", [](Model& m) { m.Dicken.push_back(1); }},
        {"hh", [](Model& m) { m.hh.push_back(1); }},
        {"LastMat", [](Model& m) { m.LastMat[0].g = 1; }},
        {"Lastdi", [](Model& m) { m.Lastdi.push_back(1); }},
        {"IntStress", [](Model& m) { m.IntStress[0].free4[4] = 1; }},
        {"InternalStressesDefined", [](Model& m) { m.InternalStressesDefined = true; }},
        {"MaxIntStressDepth", [](Model& m) { m.MaxIntStressDepth = 1; }},
        {"geo", [](Model& m) { m.geo = geCone; }},
        {"spitze", [](Model& m) { m.spitze = 3; }},
        {"ContactMode", [](Model& m) { m.ContactMode = cmImpact; }},
        {"KoordinateType", [](Model& m) { m.KoordinateType = koZyl; }},
        {"stress", [](Model& m) { m.stress = 9; }},
        {"accuracy", [](Model& m) { m.accuracy = 9; }},
        {"SubtractHyd", [](Model& m) { m.SubtractHyd = true; }},
        {"Normalized", [](Model& m) { m.Normalized = true; }},
        {"PromptCalc", [](Model& m) { m.PromptCalc = true; }},
        {"AppNo", [](Model& m) { m.AppNo = 1; }},
        {"wwi0", [](Model& m) { m.wwi0 = 1; }},
        {"wmax", [](Model& m) { m.wmax = 1; }},
        {"GraphMode", [](Model& m) { m.GraphMode = 2; }},
        {"schnitt", [](Model& m) { m.schnitt = RF; }},
        {"Pmin", [](Model& m) { m.Pmin.F = 1; }},
        {"Pmax", [](Model& m) { m.Pmax.X = 1; }},
        {"Delta", [](Model& m) { m.Delta.Z = 1; }},
        {"Points", [](Model& m) { m.Points.nF = 3; }},
        {"LinePoints", [](Model& m) { m.LinePoints = 3; }},
        {"aPos", [](Model& m) { m.aPos.R = 1; }},
        {"AutoRange", [](Model& m) { m.AutoRange = true; }},
        {"TimesContact", [](Model& m) { m.TimesContact = 1; }},
        {"AnzLevels", [](Model& m) { m.AnzLevels = 3; }},
        {"myLevels", [](Model& m) { m.myLevels.push_back(1); }},
        {"AutoLevels", [](Model& m) { m.AutoLevels = true; }},
        {"Rmin", [](Model& m) { m.Rmin = 1; }},
        {"Rmax", [](Model& m) { m.Rmax = 1; }},
        {"Rsteps", [](Model& m) { m.Rsteps = 1; }},
        {"myCrit", [](Model& m) { m.myCrit = 1; }},
        {"CantBreite", [](Model& m) { m.CantBreite = 1; }},
        {"CantLaenge", [](Model& m) { m.CantLaenge = 1; }},
        {"CantDicke", [](Model& m) { m.CantDicke = 1; }},
        {"Ns", [](Model& m) { m.Ns[7].Y = 1; }},
        {"Fres", [](Model& m) { m.Fres[7][2] = 1; }},
        {"BasicUnits", [](Model& m) { m.BasicUnits.iFree5 = 1; }},
        {"AppResultsFile", [](Model& m) { m.AppResultsFile[0][250] = u'x'; }},
        {"ResultHeader", [](Model&) { ResultHeader.resize(1), ResultHeader[0].bfree2 = true; }},
        {"MaxResultNo", [](Model&) { MaxResultNo = 7; }},
    };
    Model base;
    base.Mat.resize(1);
    base.LastMat.resize(1);
    base.IntStress.resize(1);
    base.AppResultsFile.resize(1);
    Listener l;
    for (const auto& [name, write] : writes) {
        ModelDocument::Instance().replace(base);
        EditModel(Change::Replaced, [] {
            ResultHeader.clear();
            MaxResultNo = 0;
        });
        l.faults.clear();
        write(CurrentModel());
        EditModel(Change::None, [] {});
        EXPECT_EQ(l.faults.size(), 1) << name;
    }
}

TEST(ModelDocument, EditsWhileAChangeIsHeardAreAnnouncedAfterItAndSettleOnce)
{
    ModelDocument& doc = ModelDocument::Instance();
    Listener l;
    // A subscriber that answers a change of the load case with a change of the range.
    const auto c = QObject::connect(&doc, &ModelDocument::changed, [](Changes what, quint64) {
        if (what & Change::LoadCase) EditModel(Change::PlotRange, [] { Pmax.X += 1; });
    });
    std::vector<Changes> second;  // what a later subscriber hears, in order
    const auto d = QObject::connect(&doc, &ModelDocument::changed, [&](Changes what, quint64) { second.push_back(what); });
    EditModel(Change::LoadCase, [] { Par.Fn += 1; });
    QObject::disconnect(c);
    QObject::disconnect(d);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], Changes(Change::LoadCase));
    EXPECT_EQ(second[1], Changes(Change::PlotRange));
    ASSERT_EQ(l.settled.size(), 1u);
    EXPECT_EQ(l.settled[0], Changes(Change::LoadCase) | Change::PlotRange);
    EXPECT_TRUE(l.faults.isEmpty());
}
