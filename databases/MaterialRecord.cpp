/*
 * Turns a record of the materials table into a Materialtyp3 and creates the materials database
 * where none exists. ToModel fetches each column through a callback, so it does not depend on
 * where the values come from, and fills the name through SetName; ElasticProblem reads that name
 * back for its check. The database is built from an SQL script held in the program's resources.
 */
#include "MaterialRecord.h"

#include "InputRanges.h"
#include "RessourceStringUnit.h"

#include "DBModulX.h"
#include "ShippedDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MaterialRecord {

const std::array<const char*, 9> ValueColumns = {"E_Modulus",      "Poisson",           "Density",
                                                 "Yield_strength", "Tensile_strength",  "KIC",
                                                 "Fatigue",        "Thermal_expansion", "Surface_En"};
// Parallel to ValueColumns: index 3 pairs Yield_strength with Ref_Yield, so both lists must keep
// the same order.
const std::array<const char*, 9> ReferenceColumns = {"Ref_E_Modulus", "Ref_Poisson", "Ref_Density",
                                                     "Ref_Yield",     "Ref_Tensile", "Ref_KIC",
                                                     "Ref_Fatigue",   "Ref_Thermal", "Ref_Surface_En"};

void SetName(Parameter::Materialtyp3& m, const QString& name)
{
    std::fill(std::begin(m.Material), std::end(m.Material), u'\0');
    qsizetype n = std::min<qsizetype>(name.size(), MaxNameLength);
    // A cut inside a surrogate pair would leave half a character, so its first half is dropped
    // too.
    if (n > 0 && n < name.size() && name[n - 1].isHighSurrogate()) --n;
    for (qsizetype i = 0; i < n; ++i) m.Material[i] = name[i].unicode();
}

Parameter::Materialtyp3 ToModel(const std::function<QVariant(const QString&)>& field)
{
    const auto num = [&](const char* column) {
        const QVariant v = field(QString::fromLatin1(column));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    Parameter::Materialtyp3 m;
    SetName(m, field(QStringLiteral("Material")).toString());
    m.E = num("E_Modulus");
    m.n = num("Poisson");
    m.rho = num("Density");
    // The two strength columns hold 1000 times the model's value: 250 in the table becomes 0.25
    // here.
    m.Y = num("Yield_strength") / 1000;
    m.T = num("Tensile_strength") / 1000;
    m.KIc = num("KIC");
    m.Fat = num("Fatigue");
    m.al = num("Thermal_expansion");
    m.g = num("Surface_En");
    m.price = num("costs");
    return m;
}

// Zero becomes a typed NULL, mirroring ToModel, which reads NULL as 0.
QVariant Stored(double value) { return value == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value); }

QString ElasticProblem(const Parameter::Materialtyp3& m)
{
    return InputRanges::ElasticProblem(m, QString::fromUtf16(m.Material));
}

}  // namespace MaterialRecord

namespace MaterialsDatabase {

QString ShippedScript()
{
    QFile f(QStringLiteral(":/databases/Materials.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool EnsureMaterialsDatabase(const QString& folder, QString& error)
{
    const QDir dir(folder);
    const QString file = dir.filePath(TDataModuleX::MaterialsFileName());
    // Either file is enough to leave the folder untouched, so the script never replaces existing
    // data.
    if (QFileInfo::exists(file) || dir.exists(QStringLiteral("Materials.mdb"))) return true;
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        error = dir.path() + QStringLiteral(" not created");
        return false;
    }
    const QString script = ShippedScript();
    // Also reached when the resource could not be opened, since ShippedScript then returns an
    // empty text.
    if (script.isEmpty()) {
        error = QStringLiteral("The delivered materials script is missing");
        return false;
    }
    return ShippedDatabases::BuildDatabaseFromScript(file, script, error);
}

}  // namespace MaterialsDatabase
