#pragma once

// A fresh program state for the single-point tests: English texts, the standard parameters with
// their contact computed, the built-in result list and the recording dialog interface.

#include "../../support/ModelEdit.h"
#include "ConfigFilesUnit.h"
#include "DefaultParameters.h"
#include "FileUi.h"
#include "MultilayerContact.h"
#include "Parameter.h"
#include "RessourceStringUnit.h"
#include "ResultDefinitions.h"

#include <QDir>
#include <QTemporaryDir>

namespace singlepointtest {

/// Standard parameters (sphere R 10 µm, 50 mN, 1140/0.07 on 200/0.3), contact computed.
inline void StandardModel()
{
    using namespace Parameter;
    TensoriaTest::SetUp([] { CurrentModel() = Model{}; });  // what a case before wrote is the test's
    RessourceStringUnit::SetDefaultResourceStrings(true);
    SetFormatSettings();
    Init_Parameter();
    IntVersion = 5002;
    ConfigFilesUnit::SetFileUi(nullptr);
    ConfigFilesUnit::DefaultFileUi().Clear();
    SetStressNameAndSybol(koKart);
    ConfigFilesUnit::SetStandardParameter();
    std::uint8_t code = 0;
    TensoriaTest::SetUp([&code] { Multilayer::CalcContactRadius(code); });
    ConfigFilesUnit::SetDefaultResultValues(0);
}

/// A temporary folder used as program, data and database folder.
struct TempFolders {
    QTemporaryDir dir;
    TempFolders()
    {
        using namespace Parameter;
        ProgramPath = dir.path() + u'/';
        DataPath = oldDataPath = DatabasePath = ProgramPath;
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
};

}  // namespace singlepointtest
