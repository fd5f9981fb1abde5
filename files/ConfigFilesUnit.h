#pragma once

// The program's own files and starting values: default parameters, project files, the settings
// ini, built-in result lists, result definition files and results files, measured data in text
// files and the instrument's test-data files.

#include "DefaultParameters.h"
#include "FileUi.h"
#include "ImportData.h"
#include "ImportSettings.h"
#include "InstrumentCalibration.h"
#include "InstrumentFile.h"
#include "ProjectFile.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"
#include "ResultsFile.h"
#include "SettingsIni.h"
