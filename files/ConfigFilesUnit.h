#pragma once

// The program's own files and starting values: default parameters, project files, the settings
// ini, built-in result lists, result definition files and results files.

#include "DefaultParameters.h"
#include "FileUi.h"
#include "ProjectFile.h"
#include "ResultDefinitionFile.h"
#include "ResultDefinitions.h"
#include "ResultsFile.h"
#include "SettingsIni.h"
