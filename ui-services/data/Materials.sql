-- The materials database shipped with the program: literature references, materials and single
-- crystals. Strengths in MPa, moduli and stiffness constants in GPa, density in g/cm³.
-- A reference column of 0 means that the value cites no publication (program defaults and
-- handbook values).

CREATE TABLE Referencesdb (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Title TEXT COLLATE NOCASE,
  Author TEXT COLLATE NOCASE,
  Journal TEXT COLLATE NOCASE,
  PubYear TEXT COLLATE NOCASE,
  Volume TEXT COLLATE NOCASE,
  PagesFromTo TEXT COLLATE NOCASE,
  Comments TEXT COLLATE NOCASE
);

CREATE TABLE Materials (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Material TEXT COLLATE NOCASE,
  E_Modulus REAL,
  Poisson REAL,
  Density REAL,
  Yield_strength REAL,
  Tensile_strength REAL,
  KIC REAL,
  Fatigue REAL,
  Thermal_expansion REAL,
  Surface_En REAL,
  remarks TEXT COLLATE NOCASE,
  selection INTEGER,
  costs REAL,
  Ref_E_Modulus INTEGER,
  Ref_Poisson INTEGER,
  Ref_Density INTEGER,
  Ref_Yield INTEGER,
  Ref_Tensile INTEGER,
  Ref_KIC INTEGER,
  Ref_Fatigue INTEGER,
  Ref_Thermal INTEGER,
  Ref_Surface_En INTEGER
);

CREATE TABLE SingleCrystals (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Material TEXT COLLATE NOCASE,
  Class TEXT COLLATE NOCASE,
  Density REAL,
  ElaConst01 REAL, ElaConst02 REAL, ElaConst03 REAL, ElaConst04 REAL, ElaConst05 REAL, ElaConst06 REAL,
  ElaConst07 REAL, ElaConst08 REAL, ElaConst09 REAL, ElaConst10 REAL, ElaConst11 REAL, ElaConst12 REAL,
  ElaConst13 REAL, ElaConst14 REAL, ElaConst15 REAL, ElaConst16 REAL, ElaConst17 REAL, ElaConst18 REAL,
  ElaConst19 REAL, ElaConst20 REAL, ElaConst21 REAL,
  Reference INTEGER
);

INSERT INTO Referencesdb (ID, Title, Author, Journal, PubYear, Volume, PagesFromTo, Comments) VALUES
  (1, 'An improved technique for determining hardness and elastic modulus using load and displacement sensing indentation experiments',
      'W.C. Oliver, G.M. Pharr', 'J. Mater. Res.', '1992', '7', '1564-1583', 'Table of moduli and Poisson ratios of the test materials'),
  (2, 'Temperature Variation of the Elastic Constants of Cubic Elements. I. Copper',
      'W.C. Overton, J. Gaffney', 'Phys. Rev.', '1955', '98', '969-977', 'Room temperature values'),
  (3, 'Elastic Moduli of Diamond as a Function of Pressure and Temperature',
      'H.J. McSkimin, P. Andreatch', 'J. Appl. Phys.', '1972', '43', '2944-2948', NULL),
  (4, 'What is the Young''s Modulus of Silicon?',
      'M.A. Hopcroft, W.D. Nix, T.W. Kenny', 'J. Microelectromech. Syst.', '2010', '19', '229-238', 'Stiffness constants of silicon');

-- The default indenter and sample materials of a new project come first.
INSERT INTO Materials (ID, Material, E_Modulus, Poisson, Density, Yield_strength, Tensile_strength,
                       remarks, selection, Ref_E_Modulus, Ref_Poisson, Ref_Density, Ref_Yield, Ref_Tensile) VALUES
  (1, 'Diamond', 1140, 0.07, 3.51, 50000, 20000, 'Default indenter', 1, 0, 0, 0, 0, 0),
  (2, 'Steel', 200, 0.3, 7.8, 2000, 2000, 'Default substrate', 1, 0, 0, 0, 0, 0),
  (3, 'TiN', 400, 0.25, 3.5, 12000, 6000, 'Default first coating', 1, 0, 0, 0, 0, 0),
  (4, 'CrN', 300, 0.25, 2.8, 9000, 4000, 'Default second coating', 1, 0, 0, 0, 0, 0),
  (5, 'AlN', 380, 0.25, 3.0, 10000, 5000, 'Default third coating', 1, 0, 0, 0, 0, 0),
  (6, 'Fused silica', 72.0, 0.17, 2.2, NULL, NULL, NULL, 1, 1, 1, 0, 0, 0),
  (7, 'Aluminium', 70.4, 0.347, 2.7, NULL, NULL, NULL, 1, 1, 1, 0, 0, 0),
  (8, 'Tungsten', 409.8, 0.28, 19.3, NULL, NULL, NULL, 1, 1, 1, 0, 0, 0);

-- Typical engineering materials: handbook values at room temperature (no single publication).
INSERT INTO Materials (ID, Material, E_Modulus, Poisson, Density, Yield_strength, Tensile_strength, KIC, Fatigue,
                       Thermal_expansion, remarks, selection, Ref_E_Modulus, Ref_Poisson, Ref_Density, Ref_Yield,
                       Ref_Tensile, Ref_KIC, Ref_Fatigue, Ref_Thermal) VALUES
  (9, 'Structural steel S355', 210, 0.3, 7.85, 355, 510, NULL, NULL, 12, 'Hot-rolled structural steel', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (10, 'Stainless steel 304', 193, 0.29, 8.0, 215, 505, NULL, NULL, 17.3, 'Austenitic, annealed', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (11, 'Aluminium alloy 6061-T6', 68.9, 0.33, 2.70, 276, 310, 29, 96.5, 23.6, NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (12, 'Titanium alloy Ti-6Al-4V', 113.8, 0.342, 4.43, 880, 950, 75, 510, 8.6, 'Annealed', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (13, 'Copper (annealed)', 117, 0.34, 8.96, 70, 220, NULL, NULL, 16.5, NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (14, 'Alumina (99.5 %)', 370, 0.22, 3.89, NULL, NULL, 4, NULL, 8.1, 'Sintered', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (15, 'Silicon nitride', 310, 0.27, 3.2, NULL, NULL, 6, NULL, 3.3, 'Hot-pressed', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (16, 'Tungsten carbide WC-6Co', 620, 0.22, 14.9, NULL, NULL, 10, NULL, 5.5, 'Cemented carbide', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (17, 'Soda-lime glass', 72, 0.23, 2.5, NULL, NULL, 0.75, NULL, 9, NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (18, 'PMMA', 3.0, 0.37, 1.19, 70, 72, 1.5, NULL, 70, 'Polymethyl methacrylate', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (19, 'Nickel', 200, 0.31, 8.9, 148, 462, NULL, NULL, 13.1, 'Annealed', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  (20, 'Silicon (100)', 130, 0.28, 2.33, NULL, NULL, 0.9, NULL, 2.6, 'Modulus in a <100> direction', 1, 4, 0, 0, 0, 0, 0, 0, 0);

-- Constants in the window's order: C11, C12, C44, C13, C33, C66, ...
INSERT INTO SingleCrystals (ID, Material, Class, Density, ElaConst01, ElaConst02, ElaConst03, Reference) VALUES
  (1, 'Copper', 'Cubic', 8.96, 168.4, 121.4, 75.4, 2),
  (2, 'Diamond', 'Cubic', 3.51, 1079, 124, 578, 3),
  (3, 'Silicon', 'Cubic', 2.33, 165.7, 63.9, 79.6, 4);

-- Further crystals: handbook values at room temperature (no single publication).
INSERT INTO SingleCrystals (ID, Material, Class, Density, ElaConst01, ElaConst02, ElaConst03, Reference) VALUES
  (4, 'Aluminium', 'Cubic', 2.70, 107.3, 60.9, 28.3, 0),
  (5, 'Iron (alpha)', 'Cubic', 7.87, 231.4, 134.7, 116.4, 0),
  (6, 'Tungsten', 'Cubic', 19.25, 522.4, 204.4, 160.6, 0);
-- C11, C12, C44, C13, C33
INSERT INTO SingleCrystals (ID, Material, Class, Density, ElaConst01, ElaConst02, ElaConst03, ElaConst04,
                            ElaConst05, Reference) VALUES
  (7, 'Titanium (alpha)', 'Hexagonal', 4.51, 162.4, 92.0, 46.7, 69.0, 180.7, 0),
  (8, 'Magnesium', 'Hexagonal', 1.74, 59.4, 25.6, 16.4, 21.4, 61.6, 0),
  (9, 'Zinc', 'Hexagonal', 7.14, 163.7, 36.4, 38.8, 53.0, 63.5, 0);
-- C11, C12, C44, C13, C33, C66
INSERT INTO SingleCrystals (ID, Material, Class, Density, ElaConst01, ElaConst02, ElaConst03, ElaConst04,
                            ElaConst05, ElaConst06, Reference) VALUES
  (10, 'Rutile (TiO2)', 'Tetragonal', 4.25, 268.0, 175.0, 123.8, 147.0, 484.0, 190.0, 0);
-- C11, C12, C44, C13, C33 and C14 (ElaConst08)
INSERT INTO SingleCrystals (ID, Material, Class, Density, ElaConst01, ElaConst02, ElaConst03, ElaConst04,
                            ElaConst05, ElaConst08, Reference) VALUES
  (11, 'Quartz (alpha)', 'Trigonal (6)', 2.65, 86.6, 6.7, 57.8, 12.6, 106.1, -17.8, 0),
  (12, 'Sapphire (Al2O3)', 'Trigonal (6)', 3.98, 497.6, 162.6, 147.2, 117.2, 501.8, -22.9, 0);
