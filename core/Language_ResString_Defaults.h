#pragma once

// The message strings of the program: one row per variable, in declaration order,
//   X(name, English text)
// each a text of its own (never its key's name), whether the program shows it today or keeps it
// for the language database.
// The variable's name is the key by which translations are matched, spelled exactly
// (MaxtrixCol_, Summay_ and Summry_ included). Texts are used as they stand: leading and
// trailing blanks belong to them, "´" is U+00B4.

// clang-format off
#define TENSORIA_RESSTRINGS(X) \
    X(AllResults_Type, u"Type") \
    X(AllResults_X, u"X position") \
    X(AllResults_Y, u"Y position") \
    X(AllResults_Z, u"Z position") \
    X(AllResults_F, u"Force") \
    X(AllResults_Fn, u"Normal force") \
    X(AllResults_Fl, u"Lateral force") \
    X(AllResults_my, u"Friction") \
    X(AllResults_my_D, u"Friction coefficient") \
    X(AllResults_R, u"Radius") \
    X(AllResults_R_D, u"Indenter radius") \
    X(AllResults_al, u"Angle") \
    X(AllResults_al_D, u"Indenter angle") \
    X(AllResults_a, u"Contact radius") \
    X(AllResults_Rcrack, u"Crack radius") \
    X(AllResults_m, u"Mass") \
    X(AllResults_m_D, u"Impact mass") \
    X(AllResults_v, u"Speed") \
    X(AllResults_v_D, u"Impact speed") \
    X(AllResults_E, u"Energy") \
    X(AllResults_E_D, u"Impact energy") \
    X(AllResults_p, u"Contact pressure") \
    X(AllResults_p_D, u"Mean contact pressure") \
    X(AllResults_pm, u"Max. contact pressure") \
    X(AllResults_pm_D, u"Maximum contact pressure") \
    X(AllResults_h, u"Depth") \
    X(AllResults_hc, u"Contact depth") \
    X(AllResults_hi, u"Indenter deformation") \
    X(AllResults_Stress, u"Stress") \
    X(AllResults_XX, u"Stress XX") \
    X(AllResults_YY, u"Stress YY") \
    X(AllResults_ZZ, u"Stress ZZ") \
    X(AllResults_XY, u"Stress XY") \
    X(AllResults_XZ, u"Stress XZ") \
    X(AllResults_YZ, u"Stress YZ") \
    X(AllResults_Def, u"Deformation") \
    X(AllResults_UU, u"Deformation U") \
    X(AllResults_VV, u"Deformation V") \
    X(AllResults_WW, u"Deformation W") \
    X(AllResults_S1, u"Principal stress S1") \
    X(AllResults_S2, u"Principal stress S2") \
    X(AllResults_S3, u"Principal stress S3") \
    X(AllResults_vM, u"von Mises stress") \
    X(AllResults_Hyd, u"Hydrostatic stress") \
    X(AllResults_tmax, u"Maximum shear stress") \
    X(AllResults_wmax, u"Absolute deformation") \
    X(AllResults_Tre, u"Tresca stress") \
    X(AllResults_Strain, u"Strain") \
    X(AllResults_ex, u"Strain ex") \
    X(AllResults_ey, u"Strain ey") \
    X(AllResults_ez, u"Strain ez") \
    X(AllResults_exy, u"Strain exy") \
    X(AllResults_exz, u"Strain exz") \
    X(AllResults_eyz, u"Strain eyz") \
    X(AllResults_eabs, u"Absolute") \
    X(AllResults_norm, u"norm.") \
    X(AllResults_norm_D, u"Normalized") \
    X(AllResults_Hsub, u"Hydrostatic stress subtracted") \
    X(AllResults_d, u"Thickness") \
    X(AllResults_d_D, u"Thickness layer") \
    X(AllResults_Es, u"Substrate modulus") \
    X(AllResults_Es_D, u"Young´s modulus") \
    X(AllResults_Ed, u"Modulus") \
    X(AllResults_nys, u"Poisson´s ratio") \
    X(AllResults_Schicht, u"Layer") \
    X(AllResults_Schichten, u"Layers") \
    X(AllResults_Sub, u"Substrate") \
    X(AllResults_Ind, u"Indenter") \
    X(AllResults_Edens, u"Energy density") \
    X(AllResults_FallHeight, u"Fall height") \
    X(AllResults_F_D, u"Applied force") \
    X(AllCResults_Length_D, u"Cantilever length") \
    X(AllCResults_Length, u"Length") \
    X(AllCResults_Width_D, u"Cantilever width") \
    X(AllCResults_Width, u"Width") \
    X(AllCResults_Thick, u"Cantilever thickness") \
    X(AllCResults_Density, u"Density") \
    X(AllCResults_fRes, u"Resonance frequency") \
    X(ScanResults_L, u"Distance") \
    X(ScanResults_L_D, u"Scan length") \
    X(ScanResults_Slope_D, u"Mean slope of the profile") \
    X(ScanResults_Slope, u"Slope") \
    X(ScanResults_Ra_D, u"Arithmetic mean roughness") \
    X(ScanResults_Ra, u"Ra") \
    X(ScanResults_Rq_D, u"Root mean square roughness") \
    X(ScanResults_Rq, u"Rq") \
    X(ScanResults_Rt_D, u"Total height of the profile") \
    X(ScanResults_Rt, u"Rt") \
    X(ScanResults_Rp_D, u"Maximum peak height") \
    X(ScanResults_Rp, u"Rp") \
    X(ScanResults_Rv_D, u"Maximum valley depth") \
    X(ScanResults_Rv, u"Rv") \
    X(General_PleaseConfirm, u"Please confirm") \
    X(General_undefined, u"undefined") \
    X(General_NameTooLong, u"Names are limited to 50 characters.") \
    X(General_none, u"none") \
    X(General_Normal, u"Normal") \
    X(General_Lateral, u"Lateral") \
    X(General_von, u" of ") \
    X(General_is, u"is") \
    X(General_ErrorReading, u"Error reading ") \
    X(General_ErrorWriting, u"Error writing ") \
    X(General_Error, u"Error") \
    X(General_File, u"File ") \
    X(General_NotFound, u"not found!") \
    X(General_IsOpen, u" is open.") \
    X(General_TryAgain, u"Close it and try again!") \
    X(General_EffRadius, u"Effective radius") \
    X(General_EffRadiusConcave, u"A concave partner (negative radius) must be wider than the other body, and no radius may be 0: the bodies would not touch at a point!") \
    X(General_Exponent, u"Exponent") \
    X(General_Table, u"Table") \
    X(General_NotAvailable, u"not available") \
    X(General_SaveChanges, u"Save changes?") \
    X(General_Information, u"Information") \
    X(General_InvalidFormat, u"Invalid file format at ") \
    X(General_NormalDisp, u"Normal displacement") \
    X(General_NormalForce, u"Normal force") \
    X(General_NormalTension, u"Normal tension") \
    X(General_LateralForce, u"Lateral force") \
    X(General_LateralTension, u"Lateral tension") \
    X(General_Enabled, u"enabled") \
    X(General_OverwriteFile, u"Overwrite  %s") \
    X(General_Overwrite, u"Overwrite?") \
    X(General_NoValidFkt, u"No valid value for fit function") \
    X(General_PleaseWait, u"Please wait ...") \
    X(General_default, u"default") \
    X(General_no, u"no") \
    X(General_Distance, u"Distance") \
    X(General_Force, u"Force") \
    X(General_Displacement, u"Displacement") \
    X(General_Weg, u"Path") \
    X(General_Page, u"Page") \
    X(General_FullExpand, u"Expand all") \
    X(General_FullCollapse, u"Collapse all") \
    X(General_Warning, u"Warning") \
    X(General_ReadingData, u"Reading data ...") \
    X(General_RadiusFunction, u"Radius function") \
    X(General_NoCalculation, u"No calculation done") \
    X(General_NotEnoughSets, u"Not enough data sets!") \
    X(General_AreaFunction, u"Area function") \
    X(General_StiffnessFunction, u"Stiffness function") \
    X(General_ActiveGraph, u"Active graph") \
    X(General_IStiffness, u"Instrument stiffness") \
    X(General_AvStiffness, u"Average stiffness") \
    X(General_ICompliance, u"Instrument compliance") \
    X(General_AvCompliance, u"Average compliance") \
    X(General_SStiffness, u"Sample stiffness") \
    X(General_SquareRoot, u"Square root") \
    X(General_EffDepth, u"Effective depth") \
    X(General_CalcRunning, u"A calculation is running - please wait until it has finished!") \
    X(General_ZeroCorrection, u"Zero point correction") \
    X(General_DriftCorrection, u"Drift correction") \
    X(General_AllDelete, u"Delete all?") \
    X(General_Record, u"Record") \
    X(General_NFU, u"Normal force unit") \
    X(General_LFU, u"Lateral force unit") \
    X(General_LateralDisp, u"Lateral displacement") \
    X(General_NotEnabled, u"not enabled") \
    X(General_MovingStages, u"Moving stages") \
    X(General_InitFirst, u"Please initialise first!") \
    X(General_Heater, u"Heater") \
    X(General_Cooler, u"Cooler") \
    X(General_installed, u"installed") \
    X(General_RemoveBackground, u"Remove background") \
    X(General_ReadBackground, u"Read background") \
    X(General_NormalHead, u"Normal head") \
    X(General_LateralHead, u"Lateral head") \
    X(General_Points, u"Points") \
    X(General_To, u"To") \
    X(General_From, u"From") \
    X(General_Coefficients, u"Coefficients") \
    X(General_Unknown, u"unknown") \
    X(General_NotUsed, u"not used") \
    X(General_Stopped, u"Stopped") \
    X(General_Done, u"Done") \
    X(General_NotDone, u"Not done") \
    X(General_Finished, u"Finished") \
    X(General_Line, u"Line") \
    X(General_Time, u"Time") \
    X(General_Idle, u"Idle") \
    X(General_StdDev, u"Standard deviation") \
    X(General_Date, u"Date") \
    X(General_Useable, u"Usable") \
    X(Cantilever_direction, u"Direction") \
    X(Cantilever_frequencies, u"Resonance frequencies") \
    X(Cantilever_layer, u"layers") \
    X(Cantilever_on, u"on") \
    X(Cantilever_AbsThickness, u"Absolute thickness") \
    X(Cantilever_SizeZero, u"The length and the width of the cantilever must be above 0!") \
    X(Compare_NoAxisAgree, u"X or Y axis does not agree with previous one! Do you nevertheless want to add the graph?") \
    X(Compare_DifferentXStyle, u"Different X axis style - graph can not be added!") \
    X(Compare_DifferentYStyle, u"Different Y axis style - graph can not be added!") \
    X(Compare_MaxNumber, u"Maximum curve number exceeded!") \
    X(Compare_RemoveGraph, u"Remove Graph ") \
    X(Compare_Scaled, u"Scaled ") \
    X(Compare_Signal, u"Signal") \
    X(ConfigFiles_DefaultUsed, u" - Default parameters used!") \
    X(ConfigFiles_ConfigFileError, u"Error reading configuration file!") \
    X(ConfigFiles_NewerVersion, u"Configuration file is from a newer program version! - Some features may not work!") \
    X(ConfigFiles_Rm, u"Tensile strength") \
    X(ConfigFiles_Y, u"Yield strength") \
    X(ConfigFiles_DefaultPar, u"Default parameters set!") \
    X(ConfigFiles_LanguageConflict, u"Conflict between program language and language of results format (RST file)") \
    X(ConfigFiles_RSTerror, u"Error reading results format file") \
    X(ConfigFiles_WrongNumber, u"Wrong number in the configuration file!") \
    X(ConfigFiles_WrongRST, u"Wrong results format file!") \
    X(ConfigFiles_WrongApp, u"The file belongs to another application!") \
    X(ConfigFiles_NoAgreement, u"The files do not agree!") \
    X(Config_Stiffness, u"Stiffness") \
    X(Config_Compliance, u"Compliance") \
    X(CritLoad_CritF, u"Critical load") \
    X(CritLoad_Critp, u"Critical contact pressure") \
    X(CritLoad_ResultsOutside, u"Results are far outside the elastic limit! Calculation stopped!") \
    X(CritLoad_NoLimits, u"No limit found! - Please check the internal stress!") \
    X(CritLoad_BadInput, u"The counterpart radii must be above 0 and the friction coefficient not negative!") \
    X(CritLoad_Failed, u"Calculation failed - the solver found no contact for a load of the search!") \
    X(CritLoad_Rrange, u"Counterpart radius range") \
    X(DBModul_IsEmpty, u"is empty") \
    X(DBModul_DBrecord, u"Record ") \
    X(DBModul_DelRecord, u"Delete Record?") \
    X(FitMath_NumberExceeded, u"Maximum function number exceeded!") \
    X(FitMath_NotEnoughData, u"Not enough data!") \
    X(FitForm_TooClose, u"Points are too close together!") \
    X(FitForm_Mean, u"Mean") \
    X(FitForm_NoCalculation, u"No calculation done") \
    X(GCommander_NoActive, u"No graph window active. Please click on a graph window!") \
    X(GCommander_Active, u"Active: ") \
    X(GCommander_Size, u"Size: ") \
    X(GCommander_Function, u"Function: ") \
    X(GCommander_Move, u"Move") \
    X(GCommander_Rotate, u"Rotate") \
    X(GCommander_Zoom, u"Zoom") \
    X(GCommander_PointSize, u"Point size") \
    X(GCommander_LineWidth, u"Line width") \
    X(GCommander_Width, u"Width: ") \
    X(GCommander_AxisFont, u"Axis font size: ") \
    X(GCommander_LegendFont, u"Legend font size: ") \
    X(General_IncorrectStructure, u"Incorrect file structure!") \
    X(General_CheckInstrument, u"Please check the instrument!") \
    X(GraphWindow_ShowRange, u"Show contact range") \
    X(GraphWindow_Axis, u"axis") \
    X(GraphWindow_Plane, u"plane") \
    X(GraphWindow_Tangent, u"Show tangent") \
    X(GraphWindow_normalized, u"  (normalized)") \
    X(GraphWindow_Scatter1, u"There seems to be a big scatter of the data") \
    X(GraphWindow_Scatter2, u"Please reduce the accuracy or move away from the indentation center!") \
    X(GraphWindow_Fdgraph, u"Force-Displacement Graph") \
    X(GraphWindow_MeanDiff, u"Mean difference") \
    X(GraphWindow_At, u"at ") \
    X(GraphWindow_Mean, u"Mean: ") \
    X(GraphWindow_Model, u"Model") \
    X(GraphWindow_TangentLine, u"Tangent") \
    X(GraphWindow_Measurement, u"Measurement") \
    X(GraphWindow_ContactPosition, u"Contact position") \
    X(GraphWindow_Limits, u"Limits") \
    X(GraphWindow_Results, u"Results") \
    X(IntStress_Top, u"Top") \
    X(IntStress_Bottom, u"Bottom") \
    X(Main_MainDB, u"Materials database not available!") \
    X(Main_Halfspace, u"Halfspace") \
    X(Main_Toplayer, u"Top layer") \
    X(Main_HighRatio, u"The modulus ratio between layer and/or substrate is very high - results may be inaccurate!") \
    X(Main_Limit, u"Limit") \
    X(Main_CrackLength, u"Crack length") \
    X(Main_Warning1, u"Theory only valid for small indentations! Solution may be inaccurate!") \
    X(Main_Warning2, u"Contact radius must be smaller than 50% of indenter radius - force was reduced!") \
    X(Main_Warning3, u"Value exceeds validity limit of elastic theory!") \
    X(Main_ForceSearchFailed, u"No normal force gives this contact radius - the load case was left unchanged!") \
    X(Main_HelpMissing, u"The manual was not found: %s") \
    X(Main_HelpNoViewer, u"No program to show the manual was found. The manual is the file %s - please open it in a web browser.") \
    X(Filter_AsciiMatrixHeader, u"ASCII matrix with header") \
    X(Filter_AsciiMatrixNoHeader, u"ASCII matrix without header") \
    X(Filter_AsciiMatrixKnown, u"ASCII matrix with known structure") \
    X(Filter_AsciiTextMatrix, u"ASCII text matrix") \
    X(Filter_AsciiDataHeader, u"ASCII data with header") \
    X(Filter_AsciiDataNoHeader, u"ASCII data without header") \
    X(Filter_Excel, u"EXCEL file") \
    X(Filter_Svg, u"Scalable Vector Graphics") \
    X(Filter_Png, u"Portable Network Graphics") \
    X(Filter_Pdf, u"Portable document format") \
    X(Filter_Template, u"Graph template file") \
    X(Filter_Levels, u"Level definition file") \
    X(Filter_ResultsFormat, u"Results format file") \
    X(Filter_Project, u"Tensoria project file") \
    X(Filter_Results, u"Results file") \
    X(Filter_TensoriaResults, u"Tensoria results file") \
    X(Filter_LineGraph, u"Line Graph File") \
    X(Filter_Fdop, u"Vara Daziru import file") \
    X(Filter_AllFiles, u"All files") \
    X(Filter_Avr, u"Vandrix 5 data file") \
    X(Filter_LoadDisplacement, u"Text file with load-displacement data") \
    X(Filter_VandrixText, u"Vandrix text file with header") \
    X(Main_Layers, u"Layers") \
    X(Main_Arrangement, u"Arrangement") \
    X(Main_Infinite, u"infinite") \
    X(Main_DatabaseFile, u"Database file") \
    X(Main_Measure, u"Measure") \
    X(Main_Compare, u"Compare") \
    X(Main_Select, u"Select") \
    X(Main_Status, u"Status") \
    X(Main_Results, u"Results") \
    X(Main_Info, u"Info") \
    X(Main_Table, u"Table") \
    X(Main_3DGraph, u"3D graph") \
    X(Main_DataPath, u"Data path") \
    X(Main_ReadFile, u"Read file") \
    X(MatDB_HeaderSort, u"Click to change the sort direction") \
    X(MatDB_ClickRef, u"Click Reference") \
    X(MaxtrixCol_FileContains, u"File contains data for ") \
    X(MaxtrixCol_Graphs, u" curves") \
    X(Optimization_Message1, u"Material strength exceeded by") \
    X(Optimization_Message2, u"in substrate") \
    X(Optimization_Message3, u"in layer") \
    X(Optimization_Message4, u"Materials resist the loading conditions") \
    X(Optimization_Message5, u"Stresses below materials strength by") \
    X(Optimization_Message6, u"The substrate itself is strong enough and does not require a protecting layer!") \
    X(Optimization_Message7, u"Please use another material with higher ") \
    X(Optimization_Message7y, u"yield strength") \
    X(Optimization_Message7t, u"tensile strength") \
    X(Optimization_and, u"and ") \
    X(Optimization_Message9, u"Top layer can not protect the substrate at all") \
    X(Optimization_MinThick, u"Minimum required film thickness is:") \
    X(Optimization_MinR, u"Minimum required counterpart radius is:") \
    X(Optimization_NoRadius, u"No counterpart radius up to 1 km keeps the stresses within the materials strength!") \
    X(PreviewPrint_Report, u"Report") \
    X(PreviewPrint_Data, u"Data") \
    X(PreviewPrint_Customer, u"Customer") \
    X(PreviewPrint_FileName, u"File name") \
    X(PreviewPrint_SampleName, u"Sample name") \
    X(PreviewPrint_Average, u"Average") \
    X(PreviewPrint_StandardDev, u"Standard deviation") \
    X(PreviewPrint_Minimum, u"Minimum") \
    X(PreviewPrint_Maximum, u"Maximum") \
    X(PreviewPrint_Curves, u"Curves") \
    X(PreviewPrint_ResOverDepth, u"Results over depth") \
    X(PreviewPrint_Produced, u"Produced with") \
    X(Profile_Point, u"Point: ") \
    X(Profile_Pos, u"Position: ") \
    X(Profile_Sradius, u"Surface radius: ") \
    X(Profile_Eradius, u"Effective radius: ") \
    X(Profile_Flat, u"Lateral force: ") \
    X(Profile_Fnor, u"Normal force:  ") \
    X(Profile_Ratio, u"Ratio Ft/Fn:   ") \
    X(Profile_Cradius, u"Contact radius") \
    X(Profile_SmallRadius, u"Surface radius too small. Calculation not possible!") \
    X(Profile_IncorrectDataStruc, u"Incorrect data structure") \
    X(Profile_Height, u"Height") \
    X(Profile_NoResults, u"no results") \
    X(Profile_PointNo, u"Point ") \
    X(ReportDlg_SeeBelow, u"see below") \
    X(Results_Ratio, u" ratio") \
    X(Results_ContactDepth, u"Contact depth") \
    X(Results_Resistance, u"Resistance") \
    X(Results_Height, u"Height") \
    X(Results_NormalStiffness, u"Normal stiffness") \
    X(Results_EModulus, u"E-Modulus") \
    X(Results_FrictionCoeff, u"Friction coefficient") \
    X(Results_AverageOf, u"Average of ") \
    X(Results_Amplitude, u"Amplitude") \
    X(Results_Unit, u"Unit") \
    X(Results_EModule, u"Elastic modulus") \
    X(Results_FitRange, u"Fit range") \
    X(Results_LoadExponent, u"Load exponent") \
    X(Results_UnLoadingResults, u"Unloading results") \
    X(Results_Strain, u"Strain") \
    X(Results_Rate, u"Rate") \
    X(Results_Friction, u"Friction") \
    X(Results_Stiffness, u"Stiffness") \
    X(Results_ContactStiffness, u"Contact stiffness") \
    X(Results_Stress, u"Stress") \
    X(Results_StressStrainCurve, u"Stress-strain curve") \
    X(Results_True, u"true") \
    X(Results_Technical, u"technical") \
    X(Results_Data, u"Data") \
    X(Results_Maximum, u"Maximum") \
    X(Results_Average, u"Average") \
    X(SCrystalDB_Reference, u"Reference for Single Crystal") \
    X(SCrystalDB_NumError, u"Numerical error!") \
    X(SCrystalDB_Emodulus, u"E-Modulus") \
    X(SCrystalDB_ShearModulus, u"Shear modulus") \
    X(SCrystalDB_BulkModulus, u"Bulk modulus") \
    X(SCrystalDB_transversal, u"transversal") \
    X(SCrystalDB_longitudinal, u"longitudinal") \
    X(SCrystalDB_Rayleigh, u"Rayleigh") \
    X(SingleData_Point, u"Point position") \
    X(SingleData_No, u"No.") \
    X(SingleData_CoType, u"The coordinate system type differs from that in the table! - Addition not possible!") \
    X(Summary_ResultsLost, u"All existing results will be lost.") \
    X(Summary_No, u"No.") \
    X(Summary_File, u"File") \
    X(Summary_Sample, u"Sample") \
    X(Summary_SampleNo, u"Sample No.") \
    X(Summary_Av, u"Av.") \
    X(Summary_Mean, u"Mean") \
    X(Summary_Sigma, u"Sigma") \
    X(Summary_V, u"Var. coeff. (%)") \
    X(Summary_Min, u"Min") \
    X(Summary_Max, u"Max") \
    X(Summary_NoStat, u"No statistics") \
    X(Summary_Statistics, u"Statistics") \
    X(Summary_ResultsDifferent, u"The results differ!") \
    X(Summary_DifferentLanguage, u"The results are in a different language!") \
    X(Summary_Accept, u"Accept") \
    X(Summary_Row, u"Row") \
    X(Summary_NoValidNumber, u"No valid number!") \
    X(Summary_Col, u"Column") \
    X(Summary_Delete, u"Delete") \
    X(Summary_CopyRange, u"Copy range") \
    X(Summary_CopyCell, u"Copy cell") \
    X(Summary_Rows, u"Rows") \
    X(Summary_Columns, u"Columns") \
    X(Summary_NoStatistics, u"No statistics possible!") \
    X(Summary_IncorrectColumnSel, u"Incorrect column selection!") \
    X(Summay_XYNoAgree, u"X and Y do not agree!") \
    X(Summry_DifferentStyle, u"Different style!") \
    X(Summary_SaveFilter1, u"Text file (*.TXT)") \
    X(Summary_SaveFilter2, u"Excel file (*.XLSX)") \
    X(Summary_SaveFilter3, u"All files (*.*)") \
    X(Summary_OpenFilter1, u"Text file (*.TXT)") \
    X(Summary_OpenFilter2, u"All files (*.*)") \
    X(TermInfo_FunctionNo, u"Function number") \
    X(TermInfo_Terms, u"Terms") \
    X(TermInfo_Value, u"Value") \
    X(ApplicationMode0, u"ISO hardness") \
    X(ApplicationMode1, u"Variable hardness") \
    X(ApplicationMode2, u"Modulus") \
    X(Arrangement0, u"Arrangement:") \
    X(Arrangement1, u"Hertzian pressure on uncoated substrate") \
    X(Arrangement2, u"Spherical indenter on uncoated substrate") \
    X(Arrangement3, u"Sphere impact on uncoated substrate") \
    X(Arrangement1s, u"Hertzian pressure on substrate with") \
    X(Arrangement2s, u"Spherical indenter on substrate with") \
    X(Arrangement3s, u"Sphere impact on substrate with") \
    X(Arrangement1p, u"Flat punch like pressure on uncoated substrate") \
    X(Arrangement2p, u"Circular flat punch on uncoated substrate") \
    X(Arrangement3p, u"undefined") \
    X(Arrangement1ps, u"Flat punch like pressure on substrate with 1 layer") \
    X(Arrangement2ps, u"Circular flat punch on substrate with 1 layer") \
    X(Arrangement1c, u"Conical indenter like pressure on uncoated substrate") \
    X(Arrangement2c, u"Conical indenter on uncoated substrate") \
    X(ArrangementCrack, u"Penny shaped crack at interface under homogeneous tension") \
    X(ArrangementPoint, u"Concentrated force on uncoated substrate") \
    X(Arrangement_CoatedTip, u"Cone and concentrated force act on an uncoated substrate only: coatings are calculated under a sphere or a flat punch!") \
    X(FitForm_NoValueAtZero, u"The fit formula has no value at X = 0!") \
    X(FitForm_ZeroFactor, u"A factor of 0 puts every value at 0 - please enter another factor!") \
    X(DBModul_Converting, u"Database is being converted - please wait!") \
    X(DBModul_ConversionStopped, u"Conversion stopped - the database as it was stays in use: ") \
    X(GeoShort_Sphere, u"Sphere on flat") \
    X(GeoShort_Punch, u"Punch on flat") \
    X(GeoShort_Cone, u"Cone on flat") \
    X(GeoShort_PCrack, u"Penny shaped crack") \
    X(GeoShort_Point, u"Point force") \
    X(GeoShort_Cantilever, u"Cantilever") \
    X(Main_Chart, u"Chart")
// clang-format on
