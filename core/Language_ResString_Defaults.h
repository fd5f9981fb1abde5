#pragma once

// The message strings of the program: one row per variable, in declaration order.
//   X(name, English text)  a text the program shows;
//   K(name)                a key kept for the language database, read by no code; its
//                          English default is its own name.
// The variable's name is the key by which translations are matched, spelled exactly
// (MaxtrixCol_, Summay_ and Summry_ included). Texts are used as they stand: leading and
// trailing blanks belong to them, "´" is U+00B4.

// clang-format off
#define TENSORIA_RESSTRINGS(X, K) \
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
    K(AllResults_F_D) \
    X(AllCResults_Length_D, u"Cantilever length") \
    X(AllCResults_Length, u"Length") \
    X(AllCResults_Width_D, u"Cantilever width") \
    X(AllCResults_Width, u"Width") \
    X(AllCResults_Thick, u"Cantilever thickness") \
    X(AllCResults_Density, u"Density") \
    X(AllCResults_fRes, u"Resonance frequency") \
    X(ScanResults_L, u"Distance") \
    K(ScanResults_L_D) \
    K(ScanResults_Slope_D) \
    K(ScanResults_Slope) \
    K(ScanResults_Ra_D) \
    K(ScanResults_Ra) \
    K(ScanResults_Rq_D) \
    K(ScanResults_Rq) \
    K(ScanResults_Rt_D) \
    K(ScanResults_Rt) \
    K(ScanResults_Rp_D) \
    K(ScanResults_Rp) \
    K(ScanResults_Rv_D) \
    K(ScanResults_Rv) \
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
    K(General_PleaseWait) \
    K(General_default) \
    K(General_no) \
    K(General_Distance) \
    X(General_Force, u"Force") \
    K(General_Displacement) \
    K(General_Weg) \
    K(General_Page) \
    K(General_FullExpand) \
    K(General_FullCollapse) \
    K(General_Warning) \
    K(General_ReadingData) \
    K(General_RadiusFunction) \
    K(General_NoCalculation) \
    K(General_NotEnoughSets) \
    K(General_AreaFunction) \
    K(General_StiffnessFunction) \
    K(General_ActiveGraph) \
    K(General_IStiffness) \
    K(General_AvStiffness) \
    K(General_ICompliance) \
    K(General_AvCompliance) \
    K(General_SStiffness) \
    K(General_SquareRoot) \
    K(General_EffDepth) \
    K(General_CalcRunning) \
    K(General_ZeroCorrection) \
    K(General_DriftCorrection) \
    K(General_AllDelete) \
    K(General_Record) \
    K(General_NFU) \
    K(General_LFU) \
    K(General_LateralDisp) \
    K(General_NotEnabled) \
    K(General_MovingStages) \
    K(General_InitFirst) \
    K(General_Heater) \
    K(General_Cooler) \
    K(General_installed) \
    K(General_RemoveBackground) \
    K(General_ReadBackground) \
    K(General_NormalHead) \
    K(General_LateralHead) \
    K(General_Points) \
    K(General_To) \
    K(General_From) \
    K(General_Coefficients) \
    K(General_Unknown) \
    K(General_NotUsed) \
    K(General_Stopped) \
    K(General_Done) \
    K(General_NotDone) \
    K(General_Finished) \
    K(General_Line) \
    K(General_Time) \
    K(General_Idle) \
    K(General_StdDev) \
    K(General_Date) \
    K(General_Useable) \
    X(Cantilever_direction, u"Direction") \
    X(Cantilever_frequencies, u"Resonance frequencies") \
    X(Cantilever_layer, u"layers") \
    X(Cantilever_on, u"on") \
    K(Cantilever_AbsThickness) \
    X(Compare_NoAxisAgree, u"X or Y axis does not agree with previous one! Do you nevertheless want to add the graph?") \
    X(Compare_DifferentXStyle, u"Different X axis style - graph can not be added!") \
    X(Compare_DifferentYStyle, u"Different Y axis style - graph can not be added!") \
    X(Compare_MaxNumber, u"Maximum curve number exceeded!") \
    X(Compare_RemoveGraph, u"Remove Graph ") \
    X(Compare_Scaled, u"Scaled ") \
    K(Compare_Signal) \
    X(ConfigFiles_DefaultUsed, u" - Default parameters used!") \
    X(ConfigFiles_ConfigFileError, u"Error reading configuration file!") \
    X(ConfigFiles_NewerVersion, u"Configuration file is from a newer program version! - Some features may not work!") \
    X(ConfigFiles_Rm, u"Tensile strength") \
    X(ConfigFiles_Y, u"Yield strength") \
    X(ConfigFiles_DefaultPar, u"Default parameters set!") \
    X(ConfigFiles_LanguageConflict, u"Conflict between program language and language of results format (RST file)") \
    X(ConfigFiles_RSTerror, u"Error reading results format file") \
    K(ConfigFiles_WrongNumber) \
    K(ConfigFiles_WrongRST) \
    K(ConfigFiles_WrongApp) \
    K(ConfigFiles_NoAgreement) \
    X(Config_Stiffness, u"Stiffness") \
    K(Config_Compliance) \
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
    K(General_CheckInstrument) \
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
    X(Filter_Pdf, u"Portabel document format") \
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
    K(Main_DatabaseFile) \
    K(Main_Measure) \
    K(Main_Compare) \
    K(Main_Select) \
    K(Main_Status) \
    K(Main_Results) \
    K(Main_Info) \
    K(Main_Table) \
    K(Main_3DGraph) \
    K(Main_DataPath) \
    K(Main_ReadFile) \
    X(MatDB_HeaderSort, u"Click to change the sort direction") \
    K(MatDB_ClickRef) \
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
    K(PreviewPrint_Report) \
    K(PreviewPrint_Data) \
    K(PreviewPrint_Customer) \
    K(PreviewPrint_FileName) \
    K(PreviewPrint_SampleName) \
    K(PreviewPrint_Average) \
    K(PreviewPrint_StandardDev) \
    K(PreviewPrint_Minimum) \
    K(PreviewPrint_Maximum) \
    K(PreviewPrint_Curves) \
    K(PreviewPrint_ResOverDepth) \
    K(PreviewPrint_Produced) \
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
    K(ReportDlg_SeeBelow) \
    X(Results_Ratio, u" ratio") \
    K(Results_ContactDepth) \
    K(Results_Resistance) \
    K(Results_Height) \
    K(Results_NormalStiffness) \
    K(Results_EModulus) \
    K(Results_FrictionCoeff) \
    K(Results_AverageOf) \
    K(Results_Amplitude) \
    K(Results_Unit) \
    K(Results_EModule) \
    K(Results_FitRange) \
    K(Results_LoadExponent) \
    K(Results_UnLoadingResults) \
    K(Results_Strain) \
    K(Results_Rate) \
    K(Results_Friction) \
    K(Results_Stiffness) \
    K(Results_ContactStiffness) \
    K(Results_Stress) \
    K(Results_StressStrainCurve) \
    K(Results_True) \
    K(Results_Technical) \
    K(Results_Data) \
    K(Results_Maximum) \
    K(Results_Average) \
    X(SCrystalDB_Reference, u"Reference for Single Crystal") \
    X(SCrystalDB_NumError, u"Numerical error!") \
    K(SCrystalDB_Emodulus) \
    K(SCrystalDB_ShearModulus) \
    K(SCrystalDB_BulkModulus) \
    K(SCrystalDB_transversal) \
    K(SCrystalDB_longitudinal) \
    K(SCrystalDB_Rayleigh) \
    X(SingleData_Point, u"Point position") \
    X(SingleData_No, u"No.") \
    X(SingleData_CoType, u"The coordinate system type differs from that in the table! - Addition not possible!") \
    X(Summary_ResultsLost, u"All existing results will be lost.") \
    K(Summary_No) \
    K(Summary_File) \
    K(Summary_Sample) \
    K(Summary_SampleNo) \
    K(Summary_Av) \
    K(Summary_Mean) \
    K(Summary_Sigma) \
    K(Summary_V) \
    K(Summary_Min) \
    K(Summary_Max) \
    K(Summary_NoStat) \
    K(Summary_Statistics) \
    K(Summary_ResultsDifferent) \
    K(Summary_DifferentLanguage) \
    K(Summary_Accept) \
    K(Summary_Row) \
    K(Summary_NoValidNumber) \
    K(Summary_Col) \
    K(Summary_Delete) \
    K(Summary_CopyRange) \
    K(Summary_CopyCell) \
    K(Summary_Rows) \
    K(Summary_Columns) \
    K(Summary_NoStatistics) \
    K(Summary_IncorrectColumnSel) \
    K(Summay_XYNoAgree) \
    K(Summry_DifferentStyle) \
    K(Summary_SaveFilter1) \
    K(Summary_SaveFilter2) \
    K(Summary_SaveFilter3) \
    K(Summary_OpenFilter1) \
    K(Summary_OpenFilter2) \
    X(TermInfo_FunctionNo, u"Function number") \
    X(TermInfo_Terms, u"Terms") \
    X(TermInfo_Value, u"Value") \
    K(ApplicationMode0) \
    K(ApplicationMode1) \
    K(ApplicationMode2) \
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
    X(ArrangementCrack, u"Penny shaped crack at interface under homogen tension") \
    X(ArrangementPoint, u"Concentrated force on uncoated substrate")
// clang-format on
